#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace torvane::standin {

// The command line of torvane-metagame.
struct StandInOptions {
    std::string host = "127.0.0.1";
    // 0 picks a free port, printed once listening.
    int port = 3250;
    std::filesystem::path playersFile;
    double heartbeatSeconds = 5.0;
    std::uint32_t seed = 1;
    // A dedicated game server that takes every found match; none answers every search "400".
    std::optional<std::pair<std::string, int>> gameServer;
    std::string tlsCertificate;
    std::string tlsKey;
    // Serves the cheat routes; for local play only.
    bool cheats = false;

    // The server cluster; the stand-in joins it when both addresses are given.
    std::string etcd;
    std::string nats;
    std::string clusterPrefix = "torvane/";
    std::string stack = "default";
    std::string serverId;
    std::string gameHost;
    int etcdTtlSeconds = 30;
    int rpcTimeoutMs = 5000;

    bool JoinsCluster() const { return !etcd.empty(); }
};

// Reads one environment variable: none when it is unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;
Environment ProcessEnvironment();

enum class ParseOutcome { Run, Help, Error };

inline constexpr const char* StandInUsage =
    "usage: torvane-metagame [--port P] [--players FILE] [--host ADDRESS] [--heartbeat SECONDS]\n"
    "                        [--seed N] [--game-server HOST:PORT] [--tls-cert FILE --tls-key FILE] [--cheats]\n"
    "                        [--etcd URL --nats URL [--cluster-prefix PREFIX] [--stack NAME] [--server-id ID]\n"
    "                         [--game-host ADDRESS] [--etcd-ttl SECONDS] [--rpc-timeout MS]]\n"
    "\n"
    "--cheats serves the cheat routes (currency, cards, simulated races) to every player: local play only.\n"
    "With --etcd and --nats the stand-in joins the server cluster as a metagame server and creates\n"
    "every found match on a discovered game server of its stack (clients are sent to ADDRESS, or\n"
    "to the server's own host name). The same settings as the game server's are read from the\n"
    "environment when the options are absent:\n"
    "  QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS, QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT,\n"
    "  QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX, QUILLET_SERVER_STACK, ETCD_HEARTBEAT_TTL, RPC_REQ_TIMEOUT\n";

// Options first, then the environment for the cluster settings the options left out.
ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error,
                                 const Environment& environment = ProcessEnvironment());

}  // namespace torvane::standin
