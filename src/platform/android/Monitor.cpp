/*
 * Builds named monitoring events and passes them to one sink shared by the whole process. The sink
 * is created at the first event unless SetSink put one there before. One mutex guards the shared
 * pointer, while sending happens outside it.
 */
#include "platform/android/Monitor.h"

#include <utility>

#include "platform/android/MonitoringAndroidBinding.h"
#include "platform/engine/services/PlatformInfo.h"

namespace torvane::platform::android {

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IMonitorSink>& InstalledSink() {
    static std::shared_ptr<IMonitorSink> sink;
    return sink;
}

// Returns a shared copy, so a sink replaced by SetSink during a Send lives until that Send
// returns.
std::shared_ptr<IMonitorSink> CurrentSink() {
    std::lock_guard lock(SinkMutex());
    auto& sink = InstalledSink();
    if (!sink) sink = std::make_shared<AndroidMonitorSink>();
    return sink;
}

}  // namespace

void RecordingMonitorSink::Send(const MonitorEvent& event) {
    std::lock_guard lock(_mutex);
    _events.push_back(event);
}

std::vector<MonitorEvent> RecordingMonitorSink::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

void AndroidMonitorSink::Send(const MonitorEvent& event) { MonitoringAndroidBinding::LogEvent(event.name, event.parameters); }

Monitor::Monitor(std::string id, MonitorParameters defaultParameters)
    : _id(std::move(id)), _defaultParameters(std::move(defaultParameters)) {}

void Monitor::LogEvent(std::string_view eventId, const MonitorParameters& parameters) const {
    if (engine::PlatformInfo::IsEditor()) return;
    MonitorParameters merged = _defaultParameters;
    // Given values win: defaults {a:1, b:2} with {b:3} send {a:1, b:3}.
    for (const auto& [key, value] : parameters) merged[key] = value;
    MonitorEvent event{_id + "." + std::string(eventId), AndroidUtils::HashMapFromDictionary(&merged)};
    CurrentSink()->Send(event);
}

std::shared_ptr<IMonitorSink> Monitor::SetSink(std::shared_ptr<IMonitorSink> sink) {
    std::lock_guard lock(SinkMutex());
    // The result is null when no sink was installed and no event has created the default yet.
    return std::exchange(InstalledSink(), std::move(sink));
}

}  // namespace torvane::platform::android
