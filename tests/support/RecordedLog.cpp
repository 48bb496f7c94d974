/*
 * Diverts the engine's log into a list for as long as the object lives, then gives the earlier
 * sink back.
 */
#include "support/RecordedLog.h"

namespace torvane::testing {

using platform::engine::Debug;
using platform::engine::LogType;

RecordedLog::RecordedLog() {
    _previous = Debug::SetSink([this](LogType type, std::string_view text) { _lines.emplace_back(type, std::string(text)); });
}

RecordedLog::~RecordedLog() { Debug::SetSink(std::move(_previous)); }

// Matches a whole line of the given type, not a part of one.
bool RecordedLog::Contains(LogType type, std::string_view text) const {
    for (const auto& [lineType, line] : _lines) {
        if (lineType == type && line == text) return true;
    }
    return false;
}

// Searches the joined text, so the type is ignored.
bool RecordedLog::ContainsAnywhere(std::string_view text) const { return All().find(text) != std::string::npos; }

std::string RecordedLog::All() const {
    std::string all;
    for (const auto& line : _lines) all += line.second + "\n";
    return all;
}

}  // namespace torvane::testing
