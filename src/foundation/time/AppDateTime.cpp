/*
 * Provides the current UTC time as the device clock plus an offset learned from a time server. The
 * constructor restores a stored offset if the date check allows it; otherwise the time stays
 * unvalidated until an answer arrives. Start and a resume can request answers from both clocks,
 * and Update must keep running to take the first one ready. While unvalidated, the time stands
 * still at the last valid one. The static functions work through the single live instance, but the
 * listeners are kept outside it and outlive it.
 */
#include "foundation/time/AppDateTime.h"

#include <stdexcept>
#include <utility>

#include "platform/engine/services/PreferenceStore.h"

namespace Oxbel {

using torvane::DateTime;
using torvane::TimeSpan;
using torvane::platform::engine::PreferenceStore;

namespace {

AppDateTime*& CurrentInstance() {
    static AppDateTime* instance = nullptr;
    return instance;
}

// Handles count up and are not reused, so removing an old one cannot hit a newer listener. The map
// calls listeners in the order they were added.
struct Listeners {
    int nextHandle = 1;
    std::map<int, std::function<void(bool)>> byHandle;
};

Listeners& ValidationListeners() {
    static Listeners listeners;
    return listeners;
}

}  // namespace

AppDateTime::AppDateTime(Settings settings, const torvane::DeviceClock& clock)
    : _clock(clock), _dateChangedDetector(clock), _ntpClock(std::move(settings.ntp), clock), _httpClock(std::move(settings.http), clock) {
    if (CurrentInstance() != nullptr) {
        throw std::logic_error("Duplicated manager");
    }
    // Registered before the validation below, because listeners called from it may use the static
    // functions. The offset is likewise set before SetValidated, so they read the corrected time.
    CurrentInstance() = this;

    if (_dateChangedDetector.IsDateSameSinceLastValidation()) {
        if (auto offset = TimeSpan::TryParse(PreferenceStore::GetString(appDateTimeServerOffset, ""))) {
            _serverOffset = *offset;
            SetValidated(true);
            SaveLastValidTime();
        }
    }
}

AppDateTime::~AppDateTime() {
    if (CurrentInstance() == this) CurrentInstance() = nullptr;
}

AppDateTime* AppDateTime::Instance() { return CurrentInstance(); }

DateTime AppDateTime::UtcNow() {
    auto* instance = Instance();
    return instance ? instance->GetUtcNow() : torvane::DeviceClock::System().UtcNow();
}

bool AppDateTime::Validated() {
    auto* instance = Instance();
    return instance != nullptr && instance->_validatedCache;
}

TimeSpan AppDateTime::MonotonicNow() {
    auto* instance = Instance();
    return instance ? instance->_clock.Monotonic() : torvane::DeviceClock::System().Monotonic();
}

// The listener hears later changes only; it is not called with the current state here.
int AppDateTime::AddValidationChangedListener(std::function<void(bool)> listener) {
    auto& listeners = ValidationListeners();
    int handle = listeners.nextHandle++;
    listeners.byHandle.emplace(handle, std::move(listener));
    return handle;
}

void AppDateTime::RemoveValidationChangedListener(int handle) { ValidationListeners().byHandle.erase(handle); }

void AppDateTime::SetValidated(bool validated) {
    if (_validatedCache == validated) return;
    _validatedCache = validated;
    // A copy, so that a listener may remove itself.
    auto listeners = ValidationListeners().byHandle;
    // The flag is already updated, so listeners see the new state. One that is removed during this
    // round may still be called once from the copy.
    for (auto& [handle, listener] : listeners) listener(validated);
}

DateTime AppDateTime::GetUtcNow() { return _validatedCache ? _clock.UtcNow() + _serverOffset : LastValidTime(); }

DateTime AppDateTime::LastValidTime() {
    if (!_latestValidTimeCache) {
        auto stored = DateTime::TryParseIso8601(PreferenceStore::GetString(latestValidTimeKey, ""));
        // With no readable stored time, the device time of this first call is cached and returned
        // until a valid time is saved.
        _latestValidTimeCache = stored ? *stored : _clock.UtcNow();
    }
    return *_latestValidTimeCache;
}

void AppDateTime::SetLastValidTime(DateTime time) {
    PreferenceStore::SetString(latestValidTimeKey, time.ToIso8601());
    _latestValidTimeCache = time;
}

void AppDateTime::SaveLastValidTime() {
    if (_validatedCache) SetLastValidTime(GetUtcNow());
}

// Can only withdraw validity; a new server answer is needed to regain it.
void AppDateTime::CheckTime() {
    if (_validatedCache && !_dateChangedDetector.IsDateSameSinceLastValidation()) {
        SetValidated(false);
    }
}

void AppDateTime::SyncClock() {
    _waitingClock = true;
    _ntpClock.Sync();
    _httpClock.Sync();
}

void AppDateTime::Start() {
    CheckTime();
    SyncClock();
}

void AppDateTime::TakeAnswer(const Core::Ntp::TimeAnswer& answer) {
    // The answer may have waited for this frame (or through a pause); age it on the monotonic clock.
    TimeSpan age = _clock.Monotonic() - answer.receivedAt;
    if (age < TimeSpan()) age = TimeSpan();
    // With a server time of 12:00:00, an age of 2 s and a device clock at 11:59:00, the offset is
    // 62 s.
    _serverOffset = (answer.serverTime + age) - _clock.UtcNow();
    _waitingClock = false;
    SetValidated(true);
    _dateChangedDetector.ValidateDate();
    PreferenceStore::SetString(appDateTimeServerOffset, _serverOffset.ToString());
    PreferenceStore::Save();
    SaveLastValidTime();
}

void AppDateTime::Update() {
    if (_waitingClock) {
        // The NTP answer wins when both are ready in the same update.
        if (_ntpClock.Ready()) {
            TakeAnswer(_ntpClock.LastAnswer());
        } else if (_httpClock.Ready()) {
            TakeAnswer(_httpClock.LastAnswer());
        }
    }
    // Saves now and then rather than on every update, so the stored time trails the real one by
    // about the threshold at most while updates run.
    if (_validatedCache && (GetUtcNow() - LastValidTime()).TotalMinutes() > lastValidTimeThreshold) {
        SaveLastValidTime();
    }
    _httpClock.Update();
}

void AppDateTime::OnApplicationPause(bool paused) {
    if (!paused) {
        if (!_validatedCache) SyncClock();
        CheckTime();
    }
    // Saving on pause keeps the time in case the application does not resume; it does nothing
    // while unvalidated.
    SaveLastValidTime();
}

}  // namespace Oxbel
