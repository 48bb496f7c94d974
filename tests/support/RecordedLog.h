/*
 * Captures log output for the length of a scope and answers questions about it by exact line or by
 * substring.
 */
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane::testing {

// Records every line written to the engine's log while it is alive.
class RecordedLog {
public:
    using Line = std::pair<platform::engine::LogType, std::string>;

    RecordedLog();
    ~RecordedLog();
    // The installed sink holds this object's address, so the object must not be copied or moved.
    RecordedLog(const RecordedLog&) = delete;
    RecordedLog& operator=(const RecordedLog&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    bool Contains(platform::engine::LogType type, std::string_view text) const;
    bool ContainsAnywhere(std::string_view text) const;
    std::string All() const;

private:
    std::vector<Line> _lines;
    platform::engine::LogSink _previous;
};

}  // namespace torvane::testing
