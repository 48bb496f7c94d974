#include "StandInOptions.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace torvane::standin {

namespace {

template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
    const auto* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, out);
    return failure == std::errc() && stop == end;
}

bool ReadPort(std::string_view text, int& port) { return ReadNumber(text, port) && port >= 0 && port <= 65535; }

bool ReadPositive(std::string_view text, int& out) { return ReadNumber(text, out) && out > 0; }

// The cluster settings the command line left at their defaults, from the game server's variables.
std::string ReadEnvironment(const StandInOptions& given, StandInOptions& options, const Environment& environment) {
    const StandInOptions defaults;
    const auto text = [&](const char* name, const std::string& current, const std::string& fallback, std::string& out) {
        if (current != fallback) return;
        if (const auto value = environment(name); value && !value->empty()) out = *value;
    };
    text("QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", given.etcd, defaults.etcd, options.etcd);
    text("QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", given.nats, defaults.nats, options.nats);
    text("QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX", given.clusterPrefix, defaults.clusterPrefix, options.clusterPrefix);
    text("QUILLET_SERVER_STACK", given.stack, defaults.stack, options.stack);
    const auto number = [&](const char* name, int current, int fallback, int& out) -> std::string {
        if (current != fallback) return {};
        const auto value = environment(name);
        if (!value || value->empty()) return {};
        if (!ReadPositive(*value, out)) return std::string(name) + " takes a whole number above 0, not \"" + *value + "\"";
        return {};
    };
    if (auto error = number("ETCD_HEARTBEAT_TTL", given.etcdTtlSeconds, defaults.etcdTtlSeconds, options.etcdTtlSeconds); !error.empty())
        return error;
    return number("RPC_REQ_TIMEOUT", given.rpcTimeoutMs, defaults.rpcTimeoutMs, options.rpcTimeoutMs);
}

}  // namespace

Environment ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error,
                                 const Environment& environment) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") return ParseOutcome::Help;
        if (argument == "--cheats") {
            options.cheats = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = std::string("unknown or incomplete option ") + argv[i];
            return ParseOutcome::Error;
        }
        const std::string_view value(argv[++i]);
        if (argument == "--port") {
            if (!ReadPort(value, options.port)) error = "--port takes a port from 0 to 65535";
        } else if (argument == "--players") {
            options.playersFile = std::filesystem::path(value);
        } else if (argument == "--host") {
            options.host = value;
        } else if (argument == "--heartbeat") {
            if (!ReadNumber(value, options.heartbeatSeconds) || options.heartbeatSeconds < 0)
                error = "--heartbeat takes seconds, 0 or more";
        } else if (argument == "--seed") {
            if (!ReadNumber(value, options.seed)) error = "--seed takes a whole number";
        } else if (argument == "--game-server") {
            const auto colon = value.rfind(':');
            int port = 0;
            if (colon == std::string_view::npos || colon == 0 || !ReadPort(value.substr(colon + 1), port) || port == 0) {
                error = "--game-server takes HOST:PORT";
            } else {
                options.gameServer = std::pair{std::string(value.substr(0, colon)), port};
            }
        } else if (argument == "--tls-cert") {
            options.tlsCertificate = value;
        } else if (argument == "--tls-key") {
            options.tlsKey = value;
        } else if (argument == "--etcd") {
            options.etcd = value;
        } else if (argument == "--nats") {
            options.nats = value;
        } else if (argument == "--cluster-prefix") {
            options.clusterPrefix = value;
        } else if (argument == "--stack") {
            options.stack = value;
        } else if (argument == "--server-id") {
            options.serverId = value;
        } else if (argument == "--game-host") {
            options.gameHost = value;
        } else if (argument == "--etcd-ttl") {
            if (!ReadPositive(value, options.etcdTtlSeconds)) error = "--etcd-ttl takes seconds above 0";
        } else if (argument == "--rpc-timeout") {
            if (!ReadPositive(value, options.rpcTimeoutMs)) error = "--rpc-timeout takes milliseconds above 0";
        } else {
            error = std::string("unknown option ") + std::string(argument);
        }
        if (!error.empty()) return ParseOutcome::Error;
    }
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return ParseOutcome::Error;
    }
    const StandInOptions given = options;
    error = ReadEnvironment(given, options, environment);
    if (error.empty() && options.etcd.empty() != options.nats.empty()) error = "--etcd and --nats go together";
    if (error.empty() && options.JoinsCluster() && options.gameServer) error = "--game-server is for a stand-in outside a cluster";
    return error.empty() ? ParseOutcome::Run : ParseOutcome::Error;
}

}  // namespace torvane::standin
