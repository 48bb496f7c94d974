/*
 * Loads and unloads a named bank through the sound engine and records the outcome in a status
 * shared by all copies. Loads first ask LoadingOrLoaded, which checks a Loaded status against the
 * engine itself, and an empty name ends in a failure status without reaching the engine.
 */
#include "presentation/audio/SoundBank.h"

#include "platform/audio/SoundEngine.h"
#include "platform/engine/Debug.h"
#include "presentation/audio/SoundEvent.h"

namespace torvane {

using platform::audio::SoundEngine;

std::uint32_t SoundBank::Id() const { return SoundId(data); }

// A bank another holder unloaded meanwhile is loaded again, whatever this copy last saw.
bool SoundBank::LoadingOrLoaded() const {
    return Status() == BankLoadStatus::Loading || (Status() == BankLoadStatus::Loaded && SoundEngine::Instance().IsBankLoaded(data));
}

void SoundBank::LoadAsync() {
    if (!IsValid()) {
        *_currentStatus = BankLoadStatus::FailToLoad;
        return;
    }
    if (LoadingOrLoaded()) return;
    *_currentStatus = BankLoadStatus::Loading;
    // Loading is set before this call, so a callback that runs at once is not overwritten. The
    // callback holds the shared status rather than this object, so the SoundBank may be destroyed
    // before the load completes.
    SoundEngine::Instance().LoadBankAsync(
        data, [status = _currentStatus](bool loaded) { *status = loaded ? BankLoadStatus::Loaded : BankLoadStatus::FailToLoad; });
}

void SoundBank::LoadSync(bool, bool) {
    if (!IsValid()) {
        *_currentStatus = BankLoadStatus::FailToLoad;
        return;
    }
    if (LoadingOrLoaded()) return;
    std::string error;
    // A failure leaves FailToLoad, which LoadingOrLoaded does not count, so a later call tries
    // again.
    const bool loaded = SoundEngine::Instance().LoadBank(data, error);
    if (!loaded) platform::engine::Debug::LogWarning("Sound bank " + data + " did not load: " + error);
    *_currentStatus = loaded ? BankLoadStatus::Loaded : BankLoadStatus::FailToLoad;
}

void SoundBank::OnLoadCallback(bool succeeded) { *_currentStatus = succeeded ? BankLoadStatus::Loaded : BankLoadStatus::FailToLoad; }

void SoundBank::Unload() {
    if (!IsValid()) {
        *_currentStatus = BankLoadStatus::FailToUnload;
        return;
    }
    SoundEngine::Instance().UnloadBank(data);
    *_currentStatus = BankLoadStatus::Unloaded;
}

}  // namespace torvane
