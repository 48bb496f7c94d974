#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace torvane::platform::lumora {

enum class LumoraClientState : std::int32_t { Inited = 0, Connecting = 1, Connected = 2, Disconnecting = 3, Unknown = 4 };

enum class LumoraNetWorkState : std::int32_t {
    Closed = 0,
    Connecting = 1,
    FailToConnect = 2,
    Connected = 3,
    Disconnected = 4,
    Timeout = 5,
    Error = 6,
    Kicked = 7,
};

enum class LumoraLogLevel : std::int32_t { Debug = 0, Info = 1, Warn = 2, Error = 3, Disable = 4 };

// The error of a failed request: the server's own, or one the client makes (see LumoraClient).
struct LumoraError {
    std::string Code;
    std::string Msg;
    std::optional<std::map<std::string, std::string>> Metadata;
};

// The detail of a network-state change.
struct NetworkError {
    NetworkError(std::string error, std::string description) : Error(std::move(error)), Description(std::move(description)) {}

    std::string Error;
    std::string Description;
};

}  // namespace torvane::platform::lumora
