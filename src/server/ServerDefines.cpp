/*
 * Fills the server's settings from environment variables on top of their built-in defaults. A
 * table pairs each variable name with a member of ServerDefines, and the member's type decides how
 * the text is parsed. Read walks the table and yields either the complete settings or a message
 * about the first value that does not parse. The environment comes in as a function, so another
 * source can replace the process's own.
 */
#include "server/ServerDefines.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>

namespace torvane {

EnvironmentReader ProcessEnvironment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // The name is copied because getenv needs a terminating NUL, which a string_view does not
        // promise.
        const char* value = std::getenv(std::string(name).c_str());
        if (value == nullptr) return std::nullopt;
        return std::string(value);
    };
}

// The whole text must be a number in range: "12x", " 5" and "3000000000" give nothing. from_chars
// takes a minus sign but no plus, so a leading plus is dropped first.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string lower(text);
    // The unsigned char matters: tolower is undefined for negative values other than EOF, which a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

std::string MachineName() {
    std::array<char, 256> name{};
    // One byte less is offered than the array holds, so its last zero remains as the terminator
    // even when a long name is cut.
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "localhost";
    return std::string(name.data());
}

namespace {

using Setting = std::variant<std::string ServerDefines::*, std::int32_t ServerDefines::*, bool ServerDefines::*>;

struct Variable {
    std::string_view name;
    Setting setting;
};

// The size must match the rows: with fewer rows, the rest would be entries with an empty name and
// a null member pointer.
constexpr std::array<Variable, 17> Variables{{
    {"QUILLET_SERVER_STACK", &ServerDefines::stack},
    {"QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", &ServerDefines::etcdAddr},
    {"QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX", &ServerDefines::etcdPrefix},
    {"ETCD_SYNC_INTERVAL", &ServerDefines::etcdSyncServersIntervalSec},
    {"ETCD_RETRIES", &ServerDefines::etcdMaxNumberOfRetries},
    {"ETCD_HEARTBEAT_TTL", &ServerDefines::etcdHeartbeatTTLSec},
    {"ETCD_LOG_HEARTBEAT", &ServerDefines::etcdLogHeartbeat},
    {"ETCD_LOG_SYNC", &ServerDefines::etcdLogServerSync},
    {"ETCD_LOG_DETAILS", &ServerDefines::etcdLogServerDetails},
    {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", &ServerDefines::natsAddr},
    {"RPC_REQ_TIMEOUT", &ServerDefines::rpcReqTimeout},
    {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_ENABLED", &ServerDefines::useGRPC},
    {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_HOST", &ServerDefines::grpcHost},
    {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_PORT", &ServerDefines::grpcPort},
    {"GRPC_SHUTDOWN_DEADLINE", &ServerDefines::grpcServerShutdownDeadlineMs},
    {"GRPC_MAX_RPCS", &ServerDefines::grpcServerMaxNumberOfRpcs},
    {"GRPC_RPC_TIMEOUT", &ServerDefines::grpcClientRpcTimeoutMs},
}};

// Stores the text in the setting; false when it does not parse for the setting's type.
bool Apply(ServerDefines& defines, const Setting& setting, const std::string& text) {
    if (const auto* textField = std::get_if<std::string ServerDefines::*>(&setting)) {
        defines.*(*textField) = text;
        return true;
    }
    if (const auto* intField = std::get_if<std::int32_t ServerDefines::*>(&setting)) {
        const auto value = ParseInt32(text);
        // A value that does not parse leaves the field as it was.
        if (value) defines.*(*intField) = *value;
        return value.has_value();
    }
    const auto value = ParseBool(text);
    if (value) defines.*std::get<bool ServerDefines::*>(setting) = *value;
    return value.has_value();
}

}  // namespace

std::variant<ServerDefines, std::string> ServerDefines::Read(const EnvironmentReader& environment) {
    ServerDefines defines;
    // Set before the loop, so that a host given in the environment replaces the machine's name.
    defines.grpcHost = MachineName();
    for (const auto& variable : Variables) {
        const auto text = environment(variable.name);
        // A variable set to nothing counts as unset and keeps the default, so text cannot be
        // cleared this way.
        if (!text || text->empty()) continue;
        if (!Apply(defines, variable.setting, *text)) {
            return "the environment variable " + std::string(variable.name) + " has the value \"" + *text + "\", which is not a valid " +
                   (std::holds_alternative<bool ServerDefines::*>(variable.setting) ? "boolean" : "integer");
        }
    }
    return defines;
}

}  // namespace torvane
