/*
 * Runs the dedicated game server, either in the cluster or, with --local, as a local test server.
 * main picks the option table by mode, parses, restarts the process for its heap settings, and
 * then either hands over to the local server or reads the environment and drives ServerStartup
 * frame by frame. Signals only raise a flag, which both modes poll, so stopping happens at a point
 * the loop chooses. Options and variables that do not parse exit with 2; later results come from
 * the server that ran.
 */
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/core/Logger.h"
#include "foundation/core/OptionReader.h"
#include "foundation/core/UniqueId.h"
#include "foundation/identity/ProgramVersion.h"
#include "platform/engine/core/MainLoop.h"
#include "server/HugePageHeap.h"
#include "server/ServerDefines.h"
#include "server/ServerFrameClock.h"
#include "server/ServerStartup.h"
#include "server/StartupSettings.h"
#include "server/local/ServerStartupLocal.h"
#include "server/match/MatchHost.h"

namespace {

// What follows the commands' options in --help.
constexpr const char* Description = R"(
Runs the dedicated game server: it registers with the room scheduler, joins the server
cluster, hosts the matches the metagame server creates, and drains on SIGTERM (no new
matches; running ones finish; then it reports terminated and exits). With --local it serves
test matches of one person and bots instead, with none of those.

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

Memory: before it serves, the server starts itself again once with glibc.malloc.hugetlb=1
added to GLIBC_TUNABLES (its heap on transparent huge pages, for fewer misses when it wakes);
a value of that tunable that is already set is kept, and the log names what it runs with.

Exit codes: 0 after a drain or a scheduler's terminate request, 1 when a component fails,
2 when an option or variable does not parse.
)";

// `--local`'s options; the values are read again by the local server itself.
struct LocalOptions {
    bool local = false;
    int port = 7777;
    std::string trackId;
    // Zero means the option was not given, since the table accepts nothing below 1.
    int players = 0;
};

// The table is filled here but parses later, writing into these fields, so the options must
// outlive the returned reader.
torvane::OptionReader LocalTable(LocalOptions& options) {
    torvane::OptionReader reader("torvane-server", "--local [options]");
    reader.IgnoreCase()
        .Flag("--local", "test matches without scheduler, cluster or metagame server", options.local)
        .Whole("-port", "P", "listen port (7777; 0 picks a free one)", 0, 65535, options.port)
        .Text("-track", "ID", "track id of the test matches", options.trackId, "a track id",
              [](const std::string& text) {
                  // Only the form of the id is checked and the parsed value is dropped; whether
                  // such a track exists is not tested here.
                  torvane::UniqueId id;
                  return torvane::UniqueId::TryParse(text, id);
              })
        .Whole("-players", "N", "players of a test match (the versus mode's most)", 1,
               static_cast<long long>(torvane::MatchHost::SeatsPerMatch), options.players);
    return reader;
}

std::string Usage(const torvane::OptionReader& server, const torvane::OptionReader& local) {
    std::string usage = server.Usage();
    // The first seven characters of the second usage become seven blanks, which keeps its columns
    // and makes the two read as one text.
    return usage + local.Usage().replace(0, 7, "       ") + Description;
}

// A failed lookup gives its reason in parentheses instead of stopping the program, so callers have
// text to print or pass on in either case.
std::string Version() {
    std::string error;
    const auto version = torvane::ProgramVersion(error);
    return version ? *version : "(" + error + ")";
}

// This is the type a signal handler may portably write. Nothing sets it back to 0, so a stop
// request stays in force.
volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int) { StopSignal = 1; }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    torvane::StartupSettings settings;
    torvane::OptionReader server("torvane-server", "[options]");
    torvane::StartupSettings::AddOptions(server, settings);
    LocalOptions localOptions;
    torvane::OptionReader local = LocalTable(localOptions);
    // Looked for ahead of parsing, wherever it stands, because it decides which table parses. Both
    // tables are built regardless, since help prints the two together.
    const bool isLocal = std::any_of(arguments.begin(), arguments.end(), [](const std::string& a) { return a == "--local"; });
    std::string error;
    switch ((isLocal ? local : server).Read(arguments, error)) {
        case torvane::OptionReader::Outcome::Help: std::fputs(Usage(server, local).c_str(), stdout); return 0;
        case torvane::OptionReader::Outcome::Version: std::printf("torvane-server %s\n", Version().c_str()); return 0;
        case torvane::OptionReader::Outcome::Error:
            std::fprintf(stderr, "torvane-server: %s\n%s", error.c_str(), (isLocal ? local : server).Usage().c_str());
            return 2;
        case torvane::OptionReader::Outcome::Run: break;
    }
    // The server sleeps between its frames and wakes to caches that other work has emptied.
    const std::string tunables = torvane::RestartWithHugePageHeap();
    // A restarted process comes through main from the top again, so the steps above this point can
    // run twice and should leave no lasting effects.
    torvane::Logger::LogInfo("[Server] The C library's settings: {0}", tunables.empty() ? "none" : tunables);
    torvane::platform::engine::MainLoop::SetStepPrefetch(true);
    if (isLocal) {
        std::signal(SIGTERM, OnStopSignal);
        std::signal(SIGINT, OnStopSignal);
        // The raw arguments are passed on because the local server parses them itself; the parse
        // above has served to reject bad ones and answer help. The lambda lets it poll the flag.
        return torvane::ServerStartupLocal::Run(arguments, [] { return StopSignal != 0; });
    }
    const auto environment = torvane::ProcessEnvironment();
    // A returned value is the failure message; an empty result means success. The settings already
    // hold the command line's values at this point.
    if (const auto failure = torvane::StartupSettings::ReadEnvironment(settings, environment)) {
        std::fprintf(stderr, "torvane-server: %s\n", failure->c_str());
        return 2;
    }
    auto defines = torvane::ServerDefines::Read(environment);
    // The result holds either the defines or an error text, so once this branch is passed the
    // std::get below cannot throw.
    if (const auto* error = std::get_if<std::string>(&defines)) {
        std::fprintf(stderr, "torvane-server: %s\n", error->c_str());
        return 2;
    }

    // Installed before Start, so a signal during a long start is remembered and acted on in the
    // first turn of the loop instead of killing the process.
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);
    // Settings and defines are moved from here and must not be read afterwards. The factory leaves
    // making the match host to the startup, which supplies the configuration.
    torvane::ServerStartup startup(std::move(settings), std::get<torvane::ServerDefines>(std::move(defines)), Version(),
                                   [](std::shared_ptr<const torvane::ConfigDatabase> config) -> std::unique_ptr<torvane::IMatchHost> {
                                       return std::make_unique<torvane::MatchHost>(std::move(config));
                                   });
    if (!startup.Start()) return startup.ExitCode();

    torvane::ServerFrameClock clock;
    while (!startup.QuitRequested()) {
        // A signal does not end the loop: frames go on so that running matches can finish, until
        // the startup asks to quit. As the flag stays set, Drain is called again in each later
        // frame and must tolerate that.
        if (StopSignal != 0) startup.Drain();
        // The wait is evaluated first and paces the loop. A signal that arrives during it is seen
        // on the next turn, after this frame has run.
        startup.RunFrame(clock.WaitForFrame());
    }
    startup.Shutdown();
    return startup.ExitCode();
}
