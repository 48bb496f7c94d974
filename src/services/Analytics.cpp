/*
 * Static calls look up the one module object and forward to the AnalyticsInternal that Initialize
 * builds inside it. Events and header changes must pass two gates, an initialised module and
 * consent that is not refused, while logger changes and the install facts need only the first.
 * Initialize also hooks A/B test events and remote config into the same path. Start and
 * OnApplicationPause keep the build number and the last pause time in PreferenceStore, which
 * carries them from one run to the next.
 */
#include "services/Analytics.h"

#include "config/remote/ABTest.h"
#include "config/remote/RemoteConfig.h"
#include "foundation/identity/BuildInfo.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/time/AppDateTime.h"
#include "platform/engine/services/PreferenceStore.h"
#include "services/GDPRHelper.h"

namespace Oxbel::Modules {

using torvane::DateTime;
using torvane::platform::engine::PreferenceStore;

// A repeated call returns before doing anything, so a skerrin passed the second time is ignored.
// The consent module comes up before the loggers are built and the SDK starts.
void Analytics::Initialize(std::shared_ptr<AnalyticsModule::ISkerrin> skerrin) {
    if (Initialized()) return;
    GDPRHelper::Initialize();
    Analytics* analytics = Instance();
    if (analytics == nullptr) return;
    analytics->_internal.emplace(AnalyticsModule::AnalyticsData::Data().AvailableAnalyticsLoggers, std::move(skerrin));
    analytics->_internal->Initialize(AnalyticsModule::AnalyticsData::Key());
    // Going through SendEvent rather than straight to the loggers puts A/B test events under the
    // same consent check, made anew for each event.
    torvane::ABTest::DefaultLogger::SetAnalyticsSink([](const std::string& eventId, const torvane::ABTest::EventParameters& parameters) {
        NullableStringMap map;
        for (const auto& [key, value] : parameters) map[key] = value;
        SendEvent(eventId, &map, false);
    });
    // The facts are read each time the source is called, not captured here.
    torvane::RemoteConfig::SetInstallFactsSource([] {
        return torvane::RemoteConfig::InstallFacts{AdId(), ActivationDate(), FirstInstallId(), IsFirstSession()};
    });
}

bool Analytics::Initialized() {
    Analytics* analytics = Singleton<Analytics>::Instance();
    return analytics != nullptr && analytics->_internal.has_value();
}

// Null both when there is no module object and when Initialize has not yet filled it, so callers
// need a single check.
AnalyticsInternal* Analytics::Ready() {
    Analytics* analytics = Singleton<Analytics>::Instance();
    return analytics ? analytics->Internal() : nullptr;
}

// A blocked event is dropped, not queued. Consent is asked on every call, so a changed answer
// counts from the next event.
void Analytics::SendEvent(const std::string& eventId, const NullableStringMap* parameters, bool oneTime) {
    AnalyticsInternal* internal = Ready();
    if (internal == nullptr || GDPRHelper::ConsentRefused()) return;
    internal->LogEvent(eventId, parameters, oneTime);
}

void Analytics::SendEvent(const google::protobuf::Message* message, bool oneTime) {
    AnalyticsInternal* internal = Ready();
    if (internal == nullptr || GDPRHelper::ConsentRefused()) return;
    internal->LogEvent(message, oneTime);
}

void Analytics::SetHeaderModifier(const std::string& key, const std::string& value) {
    AnalyticsInternal* internal = Ready();
    if (internal == nullptr || GDPRHelper::ConsentRefused()) return;
    internal->SetHeaderModifier(key, value);
}

// Needs no consent: the list may change while consent is refused, since SendEvent holds the events
// back.
void Analytics::AddLogger(std::shared_ptr<AnalyticsModule::IAnalyticsLogger> logger) {
    if (AnalyticsInternal* internal = Ready()) internal->AddLogger(std::move(logger));
}

void Analytics::RemoveLogger(const std::shared_ptr<AnalyticsModule::IAnalyticsLogger>& logger) {
    if (AnalyticsInternal* internal = Ready()) internal->RemoveLogger(logger);
}

// An empty id is skipped, so the header keeps the value it had.
void Analytics::UpdatePlayerId() {
    const std::string& playerId = Oxbel::PlayerProfile::PlayerId();
    if (!playerId.empty()) SetHeaderModifier(std::string(playerIdAnalyticsKey), playerId);
}

std::string Analytics::AdId() { return Ready() ? Ready()->AdId() : std::string(); }
std::string Analytics::ActivationDate() { return Ready() ? Ready()->ActivationDate() : std::string(); }
std::string Analytics::FirstInstallId() { return Ready() ? Ready()->FirstInstallId() : std::string(); }
std::string Analytics::FirstInstallAppVersion() { return Ready() ? Ready()->FirstInstallAppVersion() : std::string(); }
bool Analytics::IsFirstSession() { return Ready() && Ready()->IsFirstSession(); }
bool Analytics::IsReinstall() { return Ready() && Ready()->IsReinstall(); }
int Analytics::SessionCount() { return Ready() ? Ready()->SessionCount() : 0; }

// When neither parser accepts the text, a caller that subtracts the result from the current time
// gets about zero instead of a huge gap.
DateTime Analytics::LastSession() {
    const std::string text = PreferenceStore::GetString(keyLastSessionTime);
    if (auto time = DateTime::TryParseIso8601(text)) return *time;
    if (auto time = DateTime::TryParseGeneralText(text)) return *time;
    return AppDateTime::UtcNow();
}

void Analytics::SetLastSession(DateTime time) {
    // Integer division drops the milliseconds: 5987 ms becomes 5 s. If the seconds cannot be
    // turned back into a DateTime, the unrounded time is used.
    const auto seconds = DateTime::FromUnixSeconds(time.ToUnixMilliseconds() / 1000);
    const std::string iso = seconds ? seconds->ToIso8601() : time.ToIso8601();
    // To the second: the fraction digits say nothing here.
    const auto dot = iso.find('.');
    // Cutting at the dot also removes the zone mark after the fraction, so "Z" is put back:
    // "10:20:30.000Z" is stored as "10:20:30Z".
    PreferenceStore::SetString(keyLastSessionTime, dot == std::string::npos ? iso : iso.substr(0, dot) + "Z");
}

void Analytics::Start() {
    UpdatePlayerId();
    // The id was pushed just above, and the subscription covers later changes. The kept handle
    // stops a second subscription and lets OnDestroy end this one.
    if (!_playerIdSubscription) _playerIdSubscription = Oxbel::PlayerProfile::SubscribePlayerIdChanged([] { UpdatePlayerId(); });
    const std::string stored = PreferenceStore::GetString(keyInstallVersion);
    const std::string buildNumber = Oxbel::BuildInfo::Instance().BuildNumber();
    // Any difference counts, a return to an older build included. The stored value must be read
    // before it is overwritten below, as it goes out as OldVersion.
    if (stored != buildNumber) {
        const NullableStringMap parameters{{"OldVersion", stored}};
        SendEvent("AppUpdate", &parameters, false);
    }
    // Written whether or not the event went out, so a build change is announced in one run only.
    PreferenceStore::SetString(keyInstallVersion, buildNumber);
    PreferenceStore::Save();
}

void Analytics::OnApplicationPause(bool paused) {
    // Only pausing stamps the time; resuming leaves it alone, so LastSession still tells when the
    // player left.
    if (paused) SetLastSession(AppDateTime::UtcNow());
    PreferenceStore::Save();
}

void Analytics::OnDestroy() {
    if (_playerIdSubscription) Oxbel::PlayerProfile::UnsubscribePlayerIdChanged(*_playerIdSubscription);
    // Cleared so that a repeated call does not unsubscribe the same handle twice.
    _playerIdSubscription.reset();
    AutoCreateManager::OnDestroy();
}

}  // namespace Oxbel::Modules
