#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "foundation/identity/BuildInfo.h"
#include "server/ServerDefines.h"
#include "server/ServerStartup.h"
#include "server/StartupSettings.h"
#include "server/local/ServerStartupLocal.h"
#include "server/match/MatchHost.h"

namespace {

constexpr const char* Usage = R"(usage: torvane-server [-port P] [-track ID] [-players N]
       torvane-server --local [-port P] [-track ID] [-players N]
       torvane-server --version
       torvane-server --help

Runs the dedicated game server: it registers with the room scheduler, joins the server
cluster, hosts the matches the metagame server creates, and drains on SIGTERM (no new
matches; running ones finish; then it reports terminated and exits).

Options (the name in any letter case, the value in the next argument):
  -port P      listen port of the gameplay server (7777); also part of the server id
  -track ID    default track id
  -players N   default number of players (2)

Room scheduler, from the environment:
  DORVIK_URL               scheduler agent address (http://dorvik-api:8080)
  DORVIK_UPDATE_INTERVAL   seconds between metadata pings (10)
  NUMBER_OF_MATCHES        match capacity reported to the scheduler (1)
  TORVANE_SERVER_REGION    region reported to the scheduler (us)

Cluster, from the environment:
  QUILLET_SERVER_STACK                              stack of metagame servers to use (default)
  QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS          etcd endpoints, comma-separated (http://localhost:2379)
  QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX             key prefix (torvane/)
  ETCD_SYNC_INTERVAL, ETCD_RETRIES, ETCD_HEARTBEAT_TTL   seconds (60), count (2), seconds (30)
  ETCD_LOG_HEARTBEAT, ETCD_LOG_SYNC, ETCD_LOG_DETAILS    true or false (false)
  QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT    NATS address (http://localhost:4222)
  RPC_REQ_TIMEOUT                                   outbound call time-out in ms (5000)
  QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_ENABLED    RPC over gRPC instead of NATS, true or false (false)
  QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_HOST, _PORT, GRPC_SHUTDOWN_DEADLINE, GRPC_MAX_RPCS, GRPC_RPC_TIMEOUT

Exit codes: 0 after a drain or a scheduler's terminate request, 1 when a component fails,
2 when an option or variable does not parse.
)";

std::string Version() {
    const auto resource = Oxbel::BuildInfo::LoadResource();
    if (!resource) return "(no BuildInfo)";
    try {
        const Oxbel::BuildInfoData info(*resource);
        return info.AppVersion + " (" + info.BuildNumber + ")";
    } catch (const std::exception&) {
        return "(unreadable BuildInfo)";
    }
}

volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int) { StopSignal = 1; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const auto& argument : arguments) {
        if (argument == "--version") {
            std::printf("torvane-server %s\n", Version().c_str());
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    if (std::find(arguments.begin(), arguments.end(), "--local") != arguments.end()) {
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
        return torvane::ServerStartupLocal::Run(arguments, [] { return StopSignal != 0; });
    }
    const auto environment = torvane::ProcessEnvironment();
    auto settings = torvane::StartupSettings::Read(arguments, environment);
    if (const auto* error = std::get_if<std::string>(&settings)) {
        std::fprintf(stderr, "torvane-server: %s\n", error->c_str());
        return 2;
    }
    auto defines = torvane::ServerDefines::Read(environment);
    if (const auto* error = std::get_if<std::string>(&defines)) {
        std::fprintf(stderr, "torvane-server: %s\n", error->c_str());
        return 2;
    }

    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    torvane::ServerStartup startup(std::get<torvane::StartupSettings>(std::move(settings)),
                                   std::get<torvane::ServerDefines>(std::move(defines)), Version(),
                                   [](std::shared_ptr<const torvane::ConfigDatabase> config) -> std::unique_ptr<torvane::IMatchHost> {
                                       return std::make_unique<torvane::MatchHost>(std::move(config));
                                   });
    if (!startup.Start()) return startup.ExitCode();

    using Clock = std::chrono::steady_clock;
    constexpr auto FramePeriod = std::chrono::microseconds(1'000'000 / 60);
    auto last = Clock::now();
    auto nextFrame = last + FramePeriod;
    while (!startup.QuitRequested()) {
        if (StopSignal != 0) startup.Drain();
        std::this_thread::sleep_until(nextFrame);
        const auto now = Clock::now();
        startup.RunFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        nextFrame = std::max(nextFrame + FramePeriod, now);
    }
    startup.Shutdown();
    return startup.ExitCode();
}
