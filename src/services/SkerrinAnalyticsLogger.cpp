/*
 * Passes logging and install-data calls on to an owned platform binding, but only while the
 * initialised flag is up. Before that, events and headers are dropped rather than queued, and the
 * getters return an empty string, false or 0 without touching the binding. Initialize hands the
 * key to the binding and then raises the flag; SetInitialized moves the flag alone.
 */
#include "services/SkerrinAnalyticsLogger.h"

#include <utility>

#include "services/SkerrinAndroidLogger.h"

namespace Oxbel::Modules::AnalyticsModule {

std::unique_ptr<ISkerrinBinding> SkerrinAnalyticsLogger::GetNativeLogger() { return std::make_unique<SkerrinAndroidLogger>(); }

SkerrinAnalyticsLogger::SkerrinAnalyticsLogger(std::unique_ptr<ISkerrinBinding> binding) : _binding(std::move(binding)) {}

void SkerrinAnalyticsLogger::Initialize(const std::string& apiKey, bool isDebugBuild) {
    _binding->Initialize(apiKey, isDebugBuild);
    // Raised only after the binding has returned: if the binding throws, this line is skipped and
    // the flag keeps its earlier value.
    _initialized = true;
}

void SkerrinAnalyticsLogger::LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) {
    if (_initialized) _binding->LogEvent(eventId, parameters, timed);
}

void SkerrinAnalyticsLogger::SetHeaderModifier(const std::string& key, const std::string& value) {
    if (_initialized) _binding->SetHeaderModifier(key, value);
}

std::string SkerrinAnalyticsLogger::AdId() { return _initialized ? _binding->AdId() : std::string(); }
bool SkerrinAnalyticsLogger::IsFirstSession() { return _initialized && _binding->IsFirstSession(); }
std::string SkerrinAnalyticsLogger::ActivationDate() { return _initialized ? _binding->ActivationDate() : std::string(); }
bool SkerrinAnalyticsLogger::IsReinstall() { return _initialized && _binding->IsReinstall(); }
std::int32_t SkerrinAnalyticsLogger::NumSessions() { return _initialized ? _binding->SessionCount() : 0; }
std::string SkerrinAnalyticsLogger::FirstInstallId() { return _initialized ? _binding->FirstInstallId() : std::string(); }
std::string SkerrinAnalyticsLogger::FirstInstallAppVersion() { return _initialized ? _binding->FirstInstallAppVersion() : std::string(); }

}  // namespace Oxbel::Modules::AnalyticsModule
