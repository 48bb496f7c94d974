#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "StandInCluster.h"
#include "StandInOptions.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "foundation/identity/ProgramVersion.h"
#include "metagame/standin/MetagameStandIn.h"
#include "platform/lumora/client/TlsContext.h"

namespace {

torvane::standin::MetagameStandIn* running = nullptr;

// The handler stays installed after Run returns, so a second signal while the cluster is stopping
// finds the pointer null and does nothing.
extern "C" void StopOnSignal(int) {
    if (running) running->Stop();
}

// Outside a cluster, every found match goes to the one game server named on the command line.
torvane::standin::MatchMaker FixedGameServer(std::string host, int port) {
    // Host and port are captured by value because the returned function outlives this call. It
    // answers through the callback before it returns, and lists the searching player's profile
    // alone.
    return [host, port](const torvane::standin::StandInPlayer&, const std::string& tourId, std::int32_t, const nlohmann::json& profile,
                        torvane::standin::MatchFound found) {
        found(nlohmann::json{{"Msg", ""},
                             {"Host", host},
                             {"Port", port},
                             {"MatchID", torvane::UniqueId::Generate().ToString()},
                             {"TourID", tourId},
                             {"MatchProfiles", nlohmann::json::array({profile})}},
              "");
    };
}

torvane::standin::StandInClusterSettings ClusterSettings(const torvane::standin::StandInOptions& options, int port) {
    torvane::standin::StandInClusterSettings settings;
    settings.etcd = options.etcd;
    settings.nats = options.nats;
    settings.prefix = options.clusterPrefix;
    settings.stack = options.stack;
    settings.serverId = options.serverId.empty() ? "metagame-" + options.host + ":" + std::to_string(port) : options.serverId;
    settings.gameHost = options.gameHost;
    settings.heartbeatTtlSec = options.etcdTtlSeconds;
    settings.rpcTimeoutMs = options.rpcTimeoutMs;
    return settings;
}

int Serve(const torvane::standin::StandInOptions& options) {
    auto config = torvane::ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    // The load is checked at once without waiting, so one that is still pending counts as a
    // failure too.
    if (!config || !config->LoadLocal().IsCompletedSuccessfully()) {
        std::fprintf(stderr, "torvane-metagame: the built-in configuration does not load\n");
        return 1;
    }
    torvane::standin::StandInSettings settings;
    settings.host = options.host;
    settings.port = options.port;
    settings.playersFile = options.playersFile;
    settings.heartbeatSeconds = options.heartbeatSeconds;
    settings.seed = options.seed;
    settings.cheats = options.cheats;
    if (options.gameServer) settings.matchMaker = FixedGameServer(options.gameServer->first, options.gameServer->second);
    // The certificate path alone switches TLS on here; a null context afterwards means failure,
    // with the reason in the error text.
    if (!options.tlsCertificate.empty()) {
        std::string error;
        settings.tls = torvane::platform::lumora::TlsContext::ForServer(options.tlsCertificate, options.tlsKey, error);
        if (!settings.tls) {
            std::fprintf(stderr, "torvane-metagame: %s\n", error.c_str());
            return 1;
        }
    }
    torvane::standin::MetagameStandIn standIn(config, settings);
    std::string error;
    // This has to come before the cluster, whose default server id needs the port actually bound.
    if (!standIn.Start(error)) {
        std::fprintf(stderr, "torvane-metagame: %s\n", error.c_str());
        return 1;
    }
    std::unique_ptr<torvane::standin::StandInCluster> cluster;
    if (options.JoinsCluster()) {
        cluster = std::make_unique<torvane::standin::StandInCluster>(standIn, config, ClusterSettings(options, standIn.Port()));
        if (!cluster->Start(error)) {
            std::fprintf(stderr, "torvane-metagame: %s\n", error.c_str());
            return 1;
        }
        std::printf("torvane-metagame joined the cluster at %s (NATS %s, stack %s)\n", options.etcd.c_str(), options.nats.c_str(),
                    options.stack.c_str());
    }
    // Set before the handlers are installed, so that no signal they catch is lost to a null
    // pointer.
    running = &standIn;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    std::printf("torvane-metagame listening on %s:%d\n", options.host.c_str(), standIn.Port());
    // Output to a pipe is buffered and Run blocks, so without the flush a launching program could
    // wait in vain for the port.
    std::fflush(stdout);
    standIn.Run();
    running = nullptr;
    if (cluster) cluster->Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    torvane::standin::StandInOptions options;
    std::string error;
    switch (torvane::standin::ParseStandInOptions(argc, argv, options, error)) {
        case torvane::standin::ParseOutcome::Help: std::fputs(torvane::standin::StandInUsage().c_str(), stdout); return 0;
        case torvane::standin::ParseOutcome::Version: {
            const auto version = torvane::ProgramVersion(error);
            if (!version) {
                std::fprintf(stderr, "torvane-metagame: %s\n", error.c_str());
                return 1;
            }
            std::printf("torvane-metagame %s\n", version->c_str());
            return 0;
        }
        case torvane::standin::ParseOutcome::Error:
            std::fprintf(stderr, "torvane-metagame: %s\n%s", error.c_str(), torvane::standin::StandInUsage().c_str());
            return 2;
        case torvane::standin::ParseOutcome::Run: break;
    }
    try {
        return Serve(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "torvane-metagame: %s\n", failure.what());
        return 1;
    }
}
