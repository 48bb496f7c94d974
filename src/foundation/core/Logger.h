/*
 * Fills a composite format with the arguments of a log call and passes the text, with its level,
 * to one private Write that adds the tag. The text is built before the engine sees it, so a
 * literal brace in a format must be doubled, and a bad placeholder throws out of the log call.
 */
#pragma once

#include <string_view>

#include "foundation/core/CompositeFormat.h"
#include "platform/engine/Debug.h"

namespace torvane {

// The tagged log of the maker's packages and of much game code: every line carries "Game".
class Logger {
public:
    static constexpr std::string_view Tag = "Game";

    template <typename... Args>
    static void LogInfo(std::string_view format, const Args&... args) {
        Write(platform::engine::LogType::Log, Format(format, args...));
    }
    // Goes out at the same level as LogInfo.
    template <typename... Args>
    static void LogDebug(std::string_view format, const Args&... args) {
        Write(platform::engine::LogType::Log, Format(format, args...));
    }
    template <typename... Args>
    static void LogWarning(std::string_view format, const Args&... args) {
        Write(platform::engine::LogType::Warning, Format(format, args...));
    }
    template <typename... Args>
    static void LogError(std::string_view format, const Args&... args) {
        Write(platform::engine::LogType::Error, Format(format, args...));
    }

private:
    static void Write(platform::engine::LogType type, std::string_view text);
};

}  // namespace torvane
