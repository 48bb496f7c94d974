/*
 * Measures named spans on a steady clock and reports them as analytics events whose id is the
 * timer's name. Initialize runs once, from Awake or a direct call, and starts the startup timer
 * after analytics is up.
 */
#include "services/GameQualityAnalytics.h"

#include "services/Analytics.h"

namespace Oxbel::Modules {

void GameQualityAnalytics::Initialize() {
    GameQualityAnalytics* self = Instance();
    if (self == nullptr || self->_initialized) return;
    Analytics::Initialize();
    self->_initialized = true;
    self->_stopWatches.clear();
    self->StartTimer(std::string(StartupEventName));
}

void GameQualityAnalytics::Awake() {
    AutoCreateManager::Awake();
    Initialize();
}

// try_emplace keeps a running timer's first start time, so a second start does not reset it.
void GameQualityAnalytics::StartTimer(const std::string& timerId) { _stopWatches.try_emplace(timerId, std::chrono::steady_clock::now()); }

void GameQualityAnalytics::StopTimer(const std::string& timerId, bool sendAnalytics) {
    const auto found = _stopWatches.find(timerId);
    if (found == _stopWatches.end()) return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - found->second).count();
    // The timer is removed whether or not it is reported, so a second stop sends nothing.
    _stopWatches.erase(found);
    if (!sendAnalytics) return;
    const NullableStringMap parameters{{"elapsedTime", std::to_string(elapsed)}};
    Analytics::SendEvent(timerId, &parameters, false);
}

// Both outcomes are timed from the start; whichever comes sends its event and discards the other
// timer. A match found after 2500 ms sends elapsedTime "2500".
void GameQualityAnalytics::StartMatchmaking() {
    StartTimer(std::string(MatchmakeSuccessEventName));
    StartTimer(std::string(MatchmakeCancelEventName));
}

void GameQualityAnalytics::EndMatchmaking() {
    StopTimer(std::string(MatchmakeSuccessEventName), true);
    StopTimer(std::string(MatchmakeCancelEventName), false);
}

void GameQualityAnalytics::CancelMatchmaking() {
    StopTimer(std::string(MatchmakeSuccessEventName), false);
    StopTimer(std::string(MatchmakeCancelEventName), true);
}

}  // namespace Oxbel::Modules
