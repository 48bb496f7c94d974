#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace torvane {

// Reads one environment variable: none when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment, through getenv.
EnvironmentReader ProcessEnvironment();

// The dedicated server's cluster settings: service discovery on etcd, RPC over NATS or gRPC,
// and the cluster library's log level. Each has a default that its environment variable
// replaces when that is set and not empty.
struct ServerDefines {
    std::string stack = "default";
    std::string etcdAddr = "http://localhost:2379";
    std::string etcdPrefix = "torvane/";
    std::int32_t etcdSyncServersIntervalSec = 60;
    std::int32_t etcdMaxNumberOfRetries = 2;
    std::int32_t etcdHeartbeatTTLSec = 30;
    bool etcdLogHeartbeat = false;
    bool etcdLogServerSync = false;
    bool etcdLogServerDetails = false;
    std::string natsAddr = "http://localhost:4222";
    std::int32_t rpcReqTimeout = 5000;
    bool useGRPC = false;
    std::string grpcHost;
    std::string grpcPort = "3434";
    std::int32_t grpcServerShutdownDeadlineMs = 10000;
    std::int32_t grpcServerMaxNumberOfRpcs = 2147483647;
    std::int32_t grpcClientRpcTimeoutMs = 5000;
    std::int32_t nativeLogLevel = 0;

    // The defaults (the gRPC host is the machine name), then every variable that is set.
    // A value that does not parse for its setting gives the error text naming the variable.
    static std::variant<ServerDefines, std::string> Read(const EnvironmentReader& environment);
};

// Whole-text parses of setting values: decimal 32-bit integers (an optional sign, no spaces),
// and "true" or "false" in any letter case.
std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);

// The host's name as gethostname reports it ("localhost" when it cannot).
std::string MachineName();

}  // namespace torvane
