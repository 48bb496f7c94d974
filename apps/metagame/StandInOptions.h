#pragma once

#include <cstdint>
#include <filesystem>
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
};

enum class ParseOutcome { Run, Help, Error };

inline constexpr const char* StandInUsage =
    "usage: torvane-metagame [--port P] [--players FILE] [--host ADDRESS] [--heartbeat SECONDS]\n"
    "                        [--seed N] [--game-server HOST:PORT] [--tls-cert FILE --tls-key FILE]\n";

ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error);

}  // namespace torvane::standin
