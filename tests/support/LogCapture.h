/*
 * Installs itself as the engine's log sink and keeps each line with its type and arrival time. The
 * sink may be called from any thread, so the lines are guarded by _mutex, and the query methods
 * return copies made under it. The sink that was active before is kept for forwarding and put back
 * by the destructor. Nested captures must therefore end in the reverse order of their creation.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane::testing {

// Records every log line while it lives (from any thread) and restores the previous sink.
// Passing on, the lines also reach the previous sink, so that an outer capture still sees them.
class LogCapture {
public:
    enum class Forwarding { Keep, PassOn };

    explicit LogCapture(Forwarding forwarding = Forwarding::Keep) {
        auto previous = platform::engine::Debug::SetSink([this, forwarding](platform::engine::LogType type, std::string_view text) {
            // Copied under the lock but called after it is released, so the previous sink can log
            // or query this capture without deadlocking on _mutex.
            platform::engine::LogSink passOn;
            {
                std::lock_guard lock(_mutex);
                _lines.push_back({type, std::string(text), std::chrono::steady_clock::now()});
                if (forwarding == Forwarding::PassOn) passOn = _previous;
            }
            if (passOn) passOn(type, text);
        });
        // The new sink can already be running on another thread at this point, so _previous is set
        // under the same lock the sink reads it with.
        std::lock_guard lock(_mutex);
        _previous = std::move(previous);
    }
    ~LogCapture() { platform::engine::Debug::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines(platform::engine::LogType type) const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> lines;
        for (const auto& line : _lines) {
            if (line.type == type) lines.push_back(line.text);
        }
        return lines;
    }
    std::vector<std::string> Warnings() const { return Lines(platform::engine::LogType::Warning); }
    bool Contains(std::string_view part) const {
        std::lock_guard lock(_mutex);
        return std::any_of(_lines.begin(), _lines.end(), [&](const Line& line) { return line.text.find(part) != std::string::npos; });
    }
    // Compares the whole line and its type, whereas Contains accepts a part of a line of any type.
    bool HasLine(platform::engine::LogType type, std::string_view text) const {
        const auto lines = Lines(type);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // Every line, the plain ones first, then the warnings, then the errors.
    std::string Everything() const {
        std::string all;
        for (const auto type : {platform::engine::LogType::Log, platform::engine::LogType::Warning, platform::engine::LogType::Error}) {
            for (const auto& line : Lines(type)) all += line + "\n";
        }
        return all;
    }
    // The last lines in the order they came, each with its time since the capture began, for
    // reading what happened around a failure.
    std::string Transcript(std::size_t lastLines = 300) const {
        std::lock_guard lock(_mutex);
        std::string all;
        // With 450 lines and a limit of 300, first is 150: the note reports 150 lines left out and
        // indices 150 to 449 follow. With 300 or fewer, nothing is cut.
        const std::size_t first = _lines.size() > lastLines ? _lines.size() - lastLines : 0;
        if (first > 0) all += "(" + std::to_string(first) + " earlier lines left out)\n";
        for (std::size_t i = first; i < _lines.size(); ++i) {
            const auto& line = _lines[i];
            const auto since = std::chrono::duration<double>(line.time - _began).count();
            char stamp[32];
            // A warning after 1.5 seconds gets the stamp "   1.500 warn ". snprintf cuts at the
            // buffer size, so a very long time cannot overrun it.
            std::snprintf(stamp, sizeof stamp, "%8.3f %s ", since, Level(line.type));
            all += stamp + line.text + "\n";
        }
        return all;
    }
    // Leaves _began alone, so later transcript times still count from the start of the capture.
    void Clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    struct Line {
        platform::engine::LogType type;
        std::string text;
        std::chrono::steady_clock::time_point time;
    };

    // The labels are padded to five characters so that the texts line up in the transcript.
    static const char* Level(platform::engine::LogType type) {
        switch (type) {
            case platform::engine::LogType::Log: return "info ";
            case platform::engine::LogType::Warning: return "warn ";
            case platform::engine::LogType::Error: return "error";
        }
        return "info ";
    }

    // Initialised before the constructor body installs the sink, so no line is older than this and
    // the times are not negative.
    const std::chrono::steady_clock::time_point _began = std::chrono::steady_clock::now();
    mutable std::mutex _mutex;
    std::vector<Line> _lines;
    platform::engine::LogSink _previous;
};

}  // namespace torvane::testing
