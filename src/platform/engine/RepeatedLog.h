#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Debug.h"

namespace torvane::platform::engine {

// Logs a fault the first time it happens and then at most once per interval, with the number
// of times it recurred meanwhile, so a peer repeating a fault cannot fill the disk. A fault is
// named by its key; the text of its last occurrence is the one reported with the count.
class RepeatedLog {
public:
    static constexpr double DefaultIntervalSeconds = 10.0;

    // Seconds of a steady clock; the real one when empty.
    explicit RepeatedLog(double intervalSeconds = DefaultIntervalSeconds, std::function<double()> clock = {});

    void Report(LogType type, std::string_view key, std::string_view text);
    void Error(std::string_view key, std::string_view text) { Report(LogType::Error, key, text); }
    void Warning(std::string_view key, std::string_view text) { Report(LogType::Warning, key, text); }
    // Writes the counts whose interval has run out and forgets the faults that went quiet.
    void Flush();
    std::uint64_t Suppressed(std::string_view key) const;

private:
    struct Fault {
        LogType type = LogType::Error;
        double quietUntil = 0.0;
        std::uint64_t suppressed = 0;
        std::string lastText;
    };

    double Now() const;
    static void Write(const Fault& fault);

    double _interval;
    std::function<double()> _clock;
    std::unordered_map<std::string, Fault> _faults;
};

}  // namespace torvane::platform::engine
