/*
 * Raises events in place of calls to an analytics SDK, so that a listener can see what would have
 * been logged. The events are static and shared by all instances, so their listeners outlast any
 * single logger until CleanupEvents clears them.
 */
#include "services/SkerrinConsoleLogger.h"

#include "foundation/core/UniqueId.h"
#include "platform/engine/services/PreferenceStore.h"

namespace Oxbel::Modules::AnalyticsModule {

using torvane::platform::engine::Event;
using torvane::platform::engine::PreferenceStore;

// Built on first use, so a listener can subscribe before any logger exists.
Event<>& SkerrinConsoleLogger::InitializedEvent() {
    static Event<> event;
    return event;
}

Event<const std::string&, const StringMap&, bool>& SkerrinConsoleLogger::ReceivedEvent() {
    static Event<const std::string&, const StringMap&, bool> event;
    return event;
}

Event<const std::string&, const std::string&>& SkerrinConsoleLogger::HeaderModifiedEvent() {
    static Event<const std::string&, const std::string&> event;
    return event;
}

void SkerrinConsoleLogger::CleanupEvents() {
    InitializedEvent().Clear();
    ReceivedEvent().Clear();
    HeaderModifiedEvent().Clear();
}

void SkerrinConsoleLogger::ClearFiu() { PreferenceStore::DeleteKey(debugFiuKey); }

void SkerrinConsoleLogger::Initialize(const std::string&, bool) { InitializedEvent().Invoke(); }

void SkerrinConsoleLogger::LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) {
    ReceivedEvent().Invoke(eventId, parameters, oneTime);
}

void SkerrinConsoleLogger::SetHeaderModifier(const std::string& key, const std::string& value) { HeaderModifiedEvent().Invoke(key, value); }

std::string SkerrinConsoleLogger::FirstInstallId() {
    // An id is generated only when none is stored, so repeated calls give the same one. After
    // ClearFiu the next call makes a new id.
    if (!PreferenceStore::HasKey(debugFiuKey)) PreferenceStore::SetString(debugFiuKey, torvane::UniqueId::Generate().ToString());
    return PreferenceStore::GetString(debugFiuKey);
}

}  // namespace Oxbel::Modules::AnalyticsModule
