#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Oxbel::Modules::AnalyticsModule {

// An event's parameters as every logger receives them: text keys and values.
using StringMap = std::map<std::string, std::string>;

// One sink of analytics events; timed carries the event's one-time flag.
class IAnalyticsLogger {
public:
    virtual ~IAnalyticsLogger() = default;
    virtual void LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) = 0;
};

// The logger over the maker's native analytics SDK, the only one that ships events off the device.
class ISkerrin : public IAnalyticsLogger {
public:
    virtual bool Initialized() const = 0;
    virtual void SetInitialized(bool initialized) = 0;
    virtual void Initialize(const std::string& apiKey, bool isDebugBuild) = 0;
    virtual std::string AdId() = 0;
    virtual bool IsFirstSession() = 0;
    virtual std::string ActivationDate() = 0;
    virtual bool IsReinstall() = 0;
    virtual std::int32_t NumSessions() = 0;
    virtual std::string FirstInstallId() = 0;
    virtual std::string FirstInstallAppVersion() = 0;
    virtual void SetHeaderModifier(const std::string& key, const std::string& value) = 0;
};

// The platform binding under the native logger.
class ISkerrinBinding {
public:
    virtual ~ISkerrinBinding() = default;
    virtual void Initialize(const std::string& apiKey, bool isDebugBuild) = 0;
    virtual void LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) = 0;
    virtual void SetHeaderModifier(const std::string& key, const std::string& value) = 0;
    virtual std::string AdId() = 0;
    virtual bool IsFirstSession() = 0;
    virtual std::string ActivationDate() = 0;
    virtual bool IsReinstall() = 0;
    virtual std::int32_t SessionCount() = 0;
    virtual std::string FirstInstallId() = 0;
    virtual std::string FirstInstallAppVersion() = 0;
};

}  // namespace Oxbel::Modules::AnalyticsModule
