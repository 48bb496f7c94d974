#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane::testing {

// Records every log line while it lives (from any thread) and restores the previous sink.
class LogCapture {
public:
    LogCapture() {
        _previous = platform::engine::Debug::SetSink([this](platform::engine::LogType type, std::string_view text) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(type, std::string(text));
        });
    }
    ~LogCapture() { platform::engine::Debug::SetSink(_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines(platform::engine::LogType type) const {
        std::lock_guard lock(_mutex);
        std::vector<std::string> lines;
        for (const auto& [lineType, text] : _lines) {
            if (lineType == type) lines.push_back(text);
        }
        return lines;
    }
    std::vector<std::string> Warnings() const { return Lines(platform::engine::LogType::Warning); }
    bool Contains(std::string_view part) const {
        std::lock_guard lock(_mutex);
        return std::any_of(_lines.begin(), _lines.end(), [&](const auto& line) { return line.second.find(part) != std::string::npos; });
    }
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
    void Clear() {
        std::lock_guard lock(_mutex);
        _lines.clear();
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::pair<platform::engine::LogType, std::string>> _lines;
    platform::engine::LogSink _previous;
};

}  // namespace torvane::testing
