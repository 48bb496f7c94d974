#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/android/Monitor.h"
#include "services/AnalyticsData.h"
#include "services/IAnalyticsLogger.h"

namespace google::protobuf {
class Message;
}

namespace Oxbel::Modules {

// Parameters as callers hand them: a value may be absent (null), and is then dropped.
using NullableStringMap = std::map<std::string, std::optional<std::string>>;

// The analytics module's fan-out: the native-SDK logger first, then the loggers the settings
// name (at most one per type), each handed every event in that order. A logger that fails is
// reported and the others still get the event.
class AnalyticsInternal {
public:
    using IAnalyticsLogger = AnalyticsModule::IAnalyticsLogger;
    using LoggerFactory = std::function<std::shared_ptr<IAnalyticsLogger>()>;

    // Settings entries name loggers by type name: the package's own are found by their short
    // name too, others by the name as written.
    static void RegisterLoggerType(const std::string& fullName, LoggerFactory factory);

    explicit AnalyticsInternal(const std::vector<AnalyticsModule::AnalyticsData::AnalyticsLogger>& settings,
                               std::shared_ptr<AnalyticsModule::ISkerrin> skerrin = nullptr);

    void Initialize(const std::string& apiKey);

    void LogEvent(const std::string& eventId, const NullableStringMap* parameters, bool oneTime);
    void LogEvent(const std::string& eventId, const AnalyticsModule::StringMap& parameters, bool oneTime);
    void LogEvent(const google::protobuf::Message* message, bool oneTime);
    void SetHeaderModifier(const std::string& key, const std::string& value);

    void AddLogger(std::shared_ptr<IAnalyticsLogger> logger);
    void RemoveLogger(const std::shared_ptr<IAnalyticsLogger>& logger);
    void RemoveAllLoggers();
    void LogMonitorEvent(const std::string& eventId, const torvane::platform::android::MonitorParameters& parameters);

    std::string AdId() const;
    std::string ActivationDate() const;
    bool IsFirstSession() const;
    bool IsReinstall() const;
    std::int32_t SessionCount() const;
    std::string FirstInstallId() const;
    std::string FirstInstallAppVersion() const;

    const std::vector<std::shared_ptr<IAnalyticsLogger>>& Loggers() const { return _loggers; }

private:
    void CreateLogger(const AnalyticsModule::AnalyticsData::AnalyticsLogger& entry);

    std::vector<std::shared_ptr<IAnalyticsLogger>> _loggers;
    std::set<std::type_index> _loggersTypes;
    std::optional<torvane::platform::android::Monitor> _monitor;
    std::shared_ptr<AnalyticsModule::ISkerrin> _skerrin;
};

}  // namespace Oxbel::Modules
