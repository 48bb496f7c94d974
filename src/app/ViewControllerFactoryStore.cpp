/*
 * Builds the store, the name and flag pop-ups and the settings pop-up, and adapts the shell's
 * preferences and audio to the interfaces the settings work against. DeviceSettings forwards to a
 * TorvaneAppPreferences object, and ShellSettingsAudio forwards to the static CoreAudioPlayer.
 * CreateControlsPopUp joins them: it chooses the preferences, wraps them and passes the address of
 * the one audio object. The name pop-up opens its flag and image pickers through callbacks that go
 * by way of the pop-up manager.
 */
#include "app/ViewControllerFactory.h"

#include "app/GameContext.h"
#include "app/TorvaneAppPreferences.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/identity/BuildInfo.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/audio/CoreAudioPlayer.h"
#include "screens/garage/ProfileImageSelectionPopUp.h"
#include "screens/profile/ChangeNamePopUpController.h"
#include "screens/profile/FlagSelectionPopUpController.h"
#include "screens/settings/ControlsDescriptionData.h"
#include "screens/settings/ControlsPopUpViewController.h"
#include "screens/store/StoreController.h"
#include "views/PopUpManager.h"

namespace torvane::app {

namespace {

// The shell's device settings as the settings pop-up sees them.
class DeviceSettings final : public screens::IDeviceSettings {
public:
    // The reference is bound to what _owned points at, so _owned must stay declared before
    // _preferences, and the pointer passed in must not be null.
    explicit DeviceSettings(std::shared_ptr<TorvaneAppPreferences> preferences) : _owned(std::move(preferences)), _preferences(*_owned) {}

    ControlType SelectedControl() const override { return _preferences.SelectedControl(); }
    void CacheSelectedControl(ControlType type) override { _preferences.CacheSelectedControl(type); }
    // The two Quality enums are converted by number here and in SetQuality, so their enumerators
    // have to keep matching values.
    Quality GetQuality() const override { return static_cast<Quality>(_preferences.GetQuality()); }
    void SetQuality(Quality quality) override { _preferences.SetQuality(static_cast<TorvaneAppPreferences::Quality>(quality)); }
    int GetMusicVolume() const override { return _preferences.GetMusicVolume(); }
    void SetMusicVolume(int volume) override { _preferences.SetMusicVolume(volume); }
    int GetSfxVolume() const override { return _preferences.GetSfxVolume(); }
    void SetSfxVolume(int volume) override { _preferences.SetSfxVolume(volume); }
    int GetCachedAssistLevel(const AssistEntryConfigData& entry) const override { return _preferences.GetCachedAssistLevel(entry); }
    void SetAssistLevelNoSave(std::string_view assistId, int level) override { _preferences.SetAssistLevelNoSave(assistId, level); }
    void ResetDeviceSettings() override {
        using platform::engine::PreferenceStore;
        // Four keys are removed: control, quality, music volume and sound volume. Assist levels
        // are not in the list, so this loop leaves them stored.
        for (const auto key : {TorvaneAppPreferences::SelectedControlKey, TorvaneAppPreferences::QualityKey,
                               TorvaneAppPreferences::MusicVolumeKey, TorvaneAppPreferences::SfxVolumeKey})
            PreferenceStore::DeleteKey(key);
        // Saved once after the loop, not after each deletion.
        PreferenceStore::Save();
    }

private:
    std::shared_ptr<TorvaneAppPreferences> _owned;
    TorvaneAppPreferences& _preferences;
};

// The sound the settings drive while they are open: the core player's volumes and mutes.
class ShellSettingsAudio final : public screens::ISettingsAudio {
public:
    // The volume is passed on even when muted: 70 with muted true sets 70 and then mutes. Calling
    // mute or unmute on each change means no earlier mute state has to be remembered here.
    // SetSfxVolume works the same way.
    void SetMusicVolume(int volume, bool muted) override {
        CoreAudioPlayer::SetMusicVolume(volume);
        if (muted) CoreAudioPlayer::MuteMusic();
        else CoreAudioPlayer::UnmuteMusic();
    }
    void SetSfxVolume(int volume, bool muted) override {
        CoreAudioPlayer::SetSfxVolume(volume);
        if (muted) CoreAudioPlayer::MuteSfx();
        else CoreAudioPlayer::UnmuteSfx();
    }
    void PlaySfxTest() override { CoreAudioPlayer::TestSfx(); }
};

// Holds no state, so one instance serves every settings pop-up. Its static lifetime keeps the raw
// pointer given to Setup valid after CreateControlsPopUp returns.
ShellSettingsAudio shellSettingsAudio;

}  // namespace

std::shared_ptr<screens::IStoreController> ViewControllerFactory::CreateStore() {
    auto controller = std::make_shared<screens::StoreController>(_uiContext);
    controller->Setup(_gameContext);
    return controller;
}

// The card's pickers are pop-ups over it.
std::shared_ptr<screens::IChangeNamePopUpController> ViewControllerFactory::CreateChangeNamePopUp(bool isTutorial) {
    auto controller = std::make_shared<screens::ChangeNamePopUpController>(_uiContext);
    controller->Setup(
        _gameContext, isTutorial,
        [this](std::function<void(UniqueId)> onSelected) {
            // The picker is created inside the check, so without a pop-up manager nothing is built
            // and onSelected is dropped uncalled. The image picker below follows the same rule.
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateFlagSelectionPopUp(std::move(onSelected)));
        },
        [this](std::function<void(UniqueId)> onSelected) {
            if (_gameContext.PopUps) _gameContext.PopUps->ShowPopUp(CreateProfileImageSelectionPopUp(std::move(onSelected)));
        });
    return controller;
}

std::shared_ptr<screens::IControlsPopUpController> ViewControllerFactory::CreateControlsPopUp(IHudInputController* hudInputController,
                                                                                              ArcadeCarInputHandler* carInputHandler) {
    auto controller = std::make_shared<screens::ControlsPopUpViewController>(_uiContext);
    const auto& build = Oxbel::BuildInfo::Instance();
    // Without a config database the version information carries 0 as the config version.
    const int configVersion = _gameContext.ConfigDatabase ? _gameContext.ConfigDatabase->ConfigVersion() : 0;
    // The shell's own settings, which it owns; a run without them gets settings of its own.
    auto preferences = _gameContext.Preferences ? std::shared_ptr<TorvaneAppPreferences>(std::shared_ptr<void>{}, _gameContext.Preferences)
                                                : std::make_shared<TorvaneAppPreferences>();
    // When the context has preferences, the pointer above is made from an empty shared_ptr: it is
    // not null but owns nothing, so releasing it deletes nothing and the context's object has to
    // outlive the pop-up's use of it. In the other case DeviceSettings holds the new object and
    // keeps it alive.
    controller->Setup(_gameContext, hudInputController, screens::ControlsDescriptionData::BuiltIn(), carInputHandler,
                      std::make_shared<DeviceSettings>(std::move(preferences)), &shellSettingsAudio,
                      screens::ControlsPopUpViewController::VersionInfo(build.AppVersion(), build.BuildNumber(), configVersion));
    return controller;
}

std::shared_ptr<screens::IFlagSelectionPopUpController> ViewControllerFactory::CreateFlagSelectionPopUp(
    std::function<void(UniqueId)> onSelected) {
    auto controller = std::make_shared<screens::FlagSelectionPopUpController>(_uiContext);
    controller->Setup(_gameContext, std::move(onSelected));
    return controller;
}

}  // namespace torvane::app
