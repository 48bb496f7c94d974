#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace NLumora {

// Service discovery on etcd. Flags are 1 for true, 0 for false.
struct SDConfig {
    std::string endpoints;
    std::string etcdPrefix;
    // The server types to discover, as JSON array text: ["metagame"].
    std::string serverTypeFiltersStr;
    int heartbeatTTLSec = 30;
    int logHeartbeat = 0;
    int logServerSync = 0;
    int logServerDetails = 0;
    int syncServersIntervalSec = 60;
    int maxNumberOfRetries = 2;
};

struct NatsConfig {
    std::string endpoint;
    std::int64_t connectionTimeoutMs = 1000;
    int requestTimeoutMs = 5000;
    int serverShutdownDeadlineMs = 10000;
    int serverMaxNumberOfRpcs = 2147483647;
    int maxConnectionRetries = 3;
    int maxPendingMessages = 100;
};

struct GrpcConfig {
    std::string host;
    int port = 3434;
    int serverShutdownDeadlineMs = 10000;
    int serverMaxNumberOfRpcs = 2147483647;
    int clientRpcTimeoutMs = 5000;
};

// One node of the cluster as discovery announces it; metadata is JSON text.
struct Server {
    std::string id;
    std::string type;
    std::string metadata = "{}";
    std::string hostname;
    int frontend = 0;

    bool operator==(const Server&) const = default;
};

enum class NativeLogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Critical = 4 };

class LumoraException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace NLumora
