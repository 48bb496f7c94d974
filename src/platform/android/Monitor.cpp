#include "platform/android/Monitor.h"

#include <fstream>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/services/ApplicationPaths.h"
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

std::shared_ptr<IMonitorSink> CurrentSink() {
    std::lock_guard lock(SinkMutex());
    auto& sink = InstalledSink();
    if (!sink) {
        sink = std::make_shared<JsonLinesMonitorSink>(engine::ApplicationPaths::PersistentDataPath() / "Monitoring" / "events.jsonl");
    }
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

JsonLinesMonitorSink::JsonLinesMonitorSink(std::filesystem::path file) : _file(std::move(file)) {}

void JsonLinesMonitorSink::Send(const MonitorEvent& event) {
    nlohmann::ordered_json line;
    line["name"] = event.name;
    line["parameters"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : event.parameters) line["parameters"][key] = value;
    const auto text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    std::lock_guard lock(_mutex);
    std::error_code ignored;
    std::filesystem::create_directories(_file.parent_path(), ignored);
    std::ofstream stream(_file, std::ios::app | std::ios::binary);
    stream << text << '\n';
    stream.flush();
    if (!stream && !_reportedFailure) {
        _reportedFailure = true;
        engine::Debug::LogWarning("[Monitor] Cannot write monitoring events to " + _file.string());
    }
}

Monitor::Monitor(std::string id, MonitorParameters defaultParameters)
    : _id(std::move(id)), _defaultParameters(std::move(defaultParameters)) {}

void Monitor::LogEvent(std::string_view eventId, const MonitorParameters& parameters) const {
    if (engine::PlatformInfo::IsEditor()) return;
    MonitorParameters merged = _defaultParameters;
    for (const auto& [key, value] : parameters) merged[key] = value;
    MonitorEvent event{_id + "." + std::string(eventId), AndroidUtils::HashMapFromDictionary(&merged)};
    CurrentSink()->Send(event);
}

std::shared_ptr<IMonitorSink> Monitor::SetSink(std::shared_ptr<IMonitorSink> sink) {
    std::lock_guard lock(SinkMutex());
    return std::exchange(InstalledSink(), std::move(sink));
}

}  // namespace torvane::platform::android
