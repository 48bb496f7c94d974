#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/AndroidUtils.h"

namespace torvane::platform::android {

using MonitorParameters = std::map<std::string, std::string>;

// One event as the device's monitoring service receives it: "module.event" and its texts.
struct MonitorEvent {
    std::string name;
    HashMap parameters;

    bool operator==(const MonitorEvent&) const = default;
};

// Where monitoring events go; the desktop stand-in for the maker's monitoring library.
class IMonitorSink {
public:
    virtual ~IMonitorSink() = default;
    virtual void Send(const MonitorEvent& event) = 0;
};

// Keeps every event in memory (tests).
class RecordingMonitorSink : public IMonitorSink {
public:
    void Send(const MonitorEvent& event) override;
    std::vector<MonitorEvent> Events() const;

private:
    mutable std::mutex _mutex;
    std::vector<MonitorEvent> _events;
};

// Hands each event to the maker's monitoring library through the Android bridge.
class AndroidMonitorSink : public IMonitorSink {
public:
    void Send(const MonitorEvent& event) override;
};

// A monitoring channel of one module. Events are named the module id, "." and the event id,
// and carry the default parameters overlaid by the given ones.
class Monitor {
public:
    explicit Monitor(std::string id, MonitorParameters defaultParameters = {});

    void LogEvent(std::string_view eventId, const MonitorParameters& parameters = {}) const;

    const std::string& Id() const { return _id; }

    // The sink every monitor sends to; by default the maker's monitoring library. Returns the
    // sink installed before; none restores the default.
    static std::shared_ptr<IMonitorSink> SetSink(std::shared_ptr<IMonitorSink> sink);

private:
    std::string _id;
    MonitorParameters _defaultParameters;
};

}  // namespace torvane::platform::android
