#pragma once

#include <functional>
#include <string_view>

namespace torvane::platform::engine {

enum class LogType { Log, Warning, Error };

// The engine's default logger: one line per message on stderr, prefixed with its level.
// Tests replace the sink to read what was logged; any thread may log.
using LogSink = std::function<void(LogType, std::string_view)>;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Returns the sink that was installed before; an empty sink restores stderr.
    static LogSink SetSink(LogSink sink);
};

}  // namespace torvane::platform::engine
