#include "StandInOptions.h"

#include <charconv>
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

}  // namespace

ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "--help" || argument == "-h") return ParseOutcome::Help;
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
        } else {
            error = std::string("unknown option ") + std::string(argument);
        }
        if (!error.empty()) return ParseOutcome::Error;
    }
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return ParseOutcome::Error;
    }
    return ParseOutcome::Run;
}

}  // namespace torvane::standin
