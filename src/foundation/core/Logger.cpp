/*
 * Puts the tag in brackets before the text and hands the engine's log one finished line.
 */
#include "foundation/core/Logger.h"

#include <string>

namespace torvane {

void Logger::Write(platform::engine::LogType type, std::string_view text) {
    std::string line;
    line.reserve(Tag.size() + 3 + text.size());
    line.append("[").append(Tag).append("] ").append(text);
    platform::engine::Debug::Write(type, line);
}

}  // namespace torvane
