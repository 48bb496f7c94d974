/*
 * Keeps one record per fault key and uses it to decide whether a report is written or only
 * counted. Report opens a quiet interval when it writes, and Flush writes the counts left over
 * when no further report comes. Nothing runs on a timer, so Flush has to be called regularly for
 * those counts to appear. The records have no lock, so calls on one instance must not overlap.
 */
#include "platform/engine/RepeatedLog.h"

#include <chrono>
#include <vector>

namespace torvane::platform::engine {

RepeatedLog::RepeatedLog(double intervalSeconds, std::function<double()> clock) : _interval(intervalSeconds), _clock(std::move(clock)) {}

double RepeatedLog::Now() const {
    if (_clock) return _clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RepeatedLog::Write(const Fault& fault) {
    Debug::Write(fault.type, fault.lastText + " (" + std::to_string(fault.suppressed) + " more times)");
}

void RepeatedLog::Report(LogType type, std::string_view key, std::string_view text) {
    const double now = Now();
    auto found = _faults.find(std::string(key));
    if (found == _faults.end()) {
        Debug::Write(type, text);
        _faults.emplace(std::string(key), Fault{type, now + _interval, 0, std::string(text)});
        return;
    }
    Fault& fault = found->second;
    fault.type = type;
    fault.lastText = text;
    // With an interval of 10, a fault at 0 is written and those at 3 and 6 raise the count to 2.
    if (now < fault.quietUntil) {
        ++fault.suppressed;
        return;
    }
    // Counts the present occurrence too: continuing the example, a report at 12 writes "(3 more
    // times)" and stays quiet until 22.
    if (fault.suppressed > 0) {
        ++fault.suppressed;
        Write(fault);
    } else {
        Debug::Write(type, text);
    }
    fault.suppressed = 0;
    fault.quietUntil = now + _interval;
}

void RepeatedLog::Flush() {
    const double now = Now();
    // Keys are gathered first because erasing inside the loop would invalidate its iterator.
    std::vector<std::string> quiet;
    for (auto& [key, fault] : _faults) {
        if (now < fault.quietUntil) continue;
        // Nothing recurred for a whole interval, so the key is forgotten and its next report is
        // written at once as new.
        if (fault.suppressed == 0) {
            quiet.push_back(key);
            continue;
        }
        Write(fault);
        fault.suppressed = 0;
        fault.quietUntil = now + _interval;
    }
    for (const std::string& key : quiet) _faults.erase(key);
}

std::uint64_t RepeatedLog::Suppressed(std::string_view key) const {
    const auto found = _faults.find(std::string(key));
    return found == _faults.end() ? 0 : found->second.suppressed;
}

}  // namespace torvane::platform::engine
