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

enum class ParseOutcome { Run, Help, Version, Error };

// The options' table, then how the stand-in joins the cluster and what it reads from the
// environment.
std::string StandInUsage();

// Options first, then the environment for the cluster settings the options left out.
ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error,
                                 const Environment& environment = ProcessEnvironment());

}  // namespace torvane::standin
