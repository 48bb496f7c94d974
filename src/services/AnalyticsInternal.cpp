/*
 * Keeps a list of loggers of distinct types and passes every event along it. The constructor puts
 * the SDK logger in first, then turns settings names into loggers through a registry of factories.
 * All forms of LogEvent end in the overload that takes a plain string map, which does the walk.
 * _loggersTypes mirrors _loggers, so the two may only change together, in AddLogger and
 * RemoveLogger. Headers and install facts bypass the list and go straight to _skerrin.
 */
#include "services/AnalyticsInternal.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "foundation/core/Logger.h"
#include "services/ConsoleAnalyticsLogger.h"
#include "services/CrashReportAnalyticsLogger.h"
#include "services/ProtobufSkerrinParser.h"
#include "services/SkerrinAnalyticsLogger.h"

namespace Oxbel::Modules {

using AnalyticsModule::StringMap;

namespace {

constexpr std::string_view PackagePrefix = "Oxbel.Modules.AnalyticsModule.";

// Built on the first call, so the built-in types are present before any lookup or registration
// reaches the map.
std::map<std::string, AnalyticsInternal::LoggerFactory>& LoggerTypes() {
    static std::map<std::string, AnalyticsInternal::LoggerFactory> types = {
        {std::string(AnalyticsModule::ConsoleAnalyticsLogger::FullTypeName),
         [] { return std::make_shared<AnalyticsModule::ConsoleAnalyticsLogger>(); }},
        {std::string(AnalyticsModule::SkerrinAnalyticsLogger::FullTypeName),
         [] { return std::make_shared<AnalyticsModule::SkerrinAnalyticsLogger>(); }},
        {std::string(torvane::CrashReportAnalyticsLogger::FullTypeName),
         [] { return std::make_shared<torvane::CrashReportAnalyticsLogger>(); }},
    };
    return types;
}

// The prefixed name wins: "X" finds "Oxbel.Modules.AnalyticsModule.X" before a type registered as
// plain "X". The returned pointer stays valid when more types are registered, because map entries
// do not move.
const AnalyticsInternal::LoggerFactory* FindLoggerType(const std::string& name) {
    auto& types = LoggerTypes();
    if (auto own = types.find(std::string(PackagePrefix) + name); own != types.end()) return &own->second;
    if (auto written = types.find(name); written != types.end()) return &written->second;
    return nullptr;
}

// typeid on the reference gives the object's actual class, so loggers held through the same
// interface still count as different types.
std::type_index TypeOf(const AnalyticsInternal::IAnalyticsLogger& logger) { return std::type_index(typeid(logger)); }

}  // namespace

// An existing name gets the new factory, built-in ones included. Names are looked up only during
// construction, so register before the AnalyticsInternal is built.
void AnalyticsInternal::RegisterLoggerType(const std::string& fullName, LoggerFactory factory) {
    LoggerTypes()[fullName] = std::move(factory);
}

// _skerrin is never null after this, which the fact getters rely on.
AnalyticsInternal::AnalyticsInternal(const std::vector<AnalyticsModule::AnalyticsData::AnalyticsLogger>& settings,
                                     std::shared_ptr<AnalyticsModule::ISkerrin> skerrin)
    : _skerrin(skerrin ? std::move(skerrin) : std::make_shared<AnalyticsModule::SkerrinAnalyticsLogger>()) {
    AddLogger(_skerrin);
    for (const auto& entry : settings) CreateLogger(entry);
}

// Disabled entries and unknown names are passed over silently. A factory that throws is reported
// to the monitor, and the remaining entries are still created.
void AnalyticsInternal::CreateLogger(const AnalyticsModule::AnalyticsData::AnalyticsLogger& entry) {
    if (!entry.Enable) return;
    const LoggerFactory* factory = FindLoggerType(entry.Logger);
    if (factory == nullptr) return;
    try {
        std::shared_ptr<IAnalyticsLogger> logger = (*factory)();
        // A settings entry may name an SDK logger, but the constructor has already added one. The
        // type set alone would not stop it when the caller supplied a skerrin of another class,
        // and events would then reach two SDK loggers.
        if (!logger || dynamic_cast<AnalyticsModule::ISkerrin*>(logger.get()) != nullptr) return;
        AddLogger(std::move(logger));
    } catch (const std::exception&) {
        LogMonitorEvent("faildToInstantiate", {{"logger", entry.Logger}});
    }
}

void AnalyticsInternal::Initialize(const std::string& apiKey) {
#ifdef NDEBUG
    constexpr bool isDebugBuild = false;
#else
    constexpr bool isDebugBuild = true;
#endif
    // An SDK object that is already running, such as one handed in by the caller, is not started
    // again.
    if (_skerrin && !_skerrin->Initialized()) _skerrin->Initialize(apiKey, isDebugBuild);
}

void AnalyticsInternal::LogEvent(const std::string& eventId, const NullableStringMap* parameters, bool oneTime) {
    StringMap copy;
    if (parameters) {
        for (const auto& [key, value] : *parameters) {
            // {a: "1", b: null} reaches the loggers as {a: "1"}. The source is walked in key
            // order, so the end is the right hint for each insert.
            if (value) copy.emplace_hint(copy.end(), key, *value);
        }
    }
    LogEvent(eventId, copy, oneTime);
}

void AnalyticsInternal::LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) {
    // A logger that changes the list while it runs does not break the walk.
    const auto loggers = _loggers;
    // The copied shared pointers keep a logger alive if it is removed during the walk; it still
    // gets this event, while one added meanwhile starts with the next.
    for (const auto& logger : loggers) {
        try {
            logger->LogEvent(eventId, parameters, oneTime);
        } catch (const std::exception& error) {
            torvane::Logger::LogError("[Analytics] A logger failed on {0}: {1}", eventId, error.what());
        }
    }
}

// The message is flattened to a name and string parameters, so loggers handle it like any other
// event.
void AnalyticsInternal::LogEvent(const google::protobuf::Message* message, bool oneTime) {
    if (message == nullptr) return;
    LogEvent(ProtobufSkerrinParser::GetProtoName(message), ProtobufSkerrinParser::ToStringMap(message), oneTime);
}

void AnalyticsInternal::SetHeaderModifier(const std::string& key, const std::string& value) {
    if (_skerrin) _skerrin->SetHeaderModifier(key, value);
}

void AnalyticsInternal::AddLogger(std::shared_ptr<IAnalyticsLogger> logger) {
    // The insert both tests and claims the type: the first logger of a class stays and later ones
    // are dropped.
    if (!logger || !_loggersTypes.insert(TypeOf(*logger)).second) return;
    _loggers.push_back(std::move(logger));
}

void AnalyticsInternal::RemoveLogger(const std::shared_ptr<IAnalyticsLogger>& logger) {
    if (!logger) return;
    // Matched by object, not by type: passing another instance of the same class removes nothing.
    const auto found = std::find(_loggers.begin(), _loggers.end(), logger);
    if (found == _loggers.end()) return;
    // Must come before the list erase, as the argument may be a reference into _loggers, which the
    // erase would change.
    _loggersTypes.erase(TypeOf(*logger));
    _loggers.erase(found);
}

void AnalyticsInternal::RemoveAllLoggers() {
    // RemoveLogger erases from _loggers, so walking the list itself would break the iteration.
    const auto loggers = _loggers;
    for (const auto& logger : loggers) RemoveLogger(logger);
}

void AnalyticsInternal::LogMonitorEvent(const std::string& eventId, const torvane::platform::android::MonitorParameters& parameters) {
    // Created on the first report, so a run without failures makes no monitor.
    if (!_monitor) _monitor.emplace("Analytics");
    _monitor->LogEvent(eventId, parameters);
}

// These getters read the SDK object directly, so they keep answering after it was removed from the
// logger list.
std::string AnalyticsInternal::AdId() const { return _skerrin->AdId(); }
std::string AnalyticsInternal::ActivationDate() const { return _skerrin->ActivationDate(); }
bool AnalyticsInternal::IsFirstSession() const { return _skerrin->IsFirstSession(); }
bool AnalyticsInternal::IsReinstall() const { return _skerrin->IsReinstall(); }
std::int32_t AnalyticsInternal::SessionCount() const { return _skerrin->NumSessions(); }
std::string AnalyticsInternal::FirstInstallId() const { return _skerrin->FirstInstallId(); }
std::string AnalyticsInternal::FirstInstallAppVersion() const { return _skerrin->FirstInstallAppVersion(); }

}  // namespace Oxbel::Modules
