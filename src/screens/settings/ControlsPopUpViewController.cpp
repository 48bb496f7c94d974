/*
 * Applies each edit made in the settings pop-up as it happens and tells the race about them at
 * Confirm. BuildModel reads the stored values into the model and remembers the scheme in use at
 * that moment; afterwards the view's events reach the handlers, which store a value and push the
 * result back to the view. _config and _sensitivity follow the chosen scheme and must change
 * together, as the sensitivity handler scales by the range in _config. OnConfirm and ResetAll both
 * end in Close, which acts once.
 */
#include "screens/settings/ControlsPopUpViewController.h"

#include <algorithm>
#include <exception>

#include "config/database/ConfigDatabase.h"
#include "config/driving/AssistConfig.h"
#include "config/driving/InputConfig.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "driving/input/IHudInputController.h"
#include "driving/input/SensitivityPreference.h"
#include "foundation/core/Logger.h"
#include "metagame/profile/PrivateProfile.h"
#include "platform/engine/services/PreferenceStore.h"
#include "services/TorvaneAnalytics.h"
#include "views/CommonPopUps.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

using platform::engine::PreferenceStore;

namespace {

// A volume this low mutes, as the game has it.
bool Muted(int volume) { return volume <= 1; }

}  // namespace

// Version "2.1.0", build "57" and configuration 12 give "v2.1.0(57) [12]".
std::string ControlsPopUpViewController::VersionInfo(const std::string& appVersion, const std::string& buildNumber, int configVersion) {
    return "v" + appVersion + "(" + buildNumber + ") [" + std::to_string(configVersion) + "]";
}

// The fields are filled before SetupScreen because BuildModel dereferences _settings and copies
// the descriptions and the version text. The base's accessor is written this->context() since the
// parameter of the same name hides it.
void ControlsPopUpViewController::Setup(views::IScreenContext& context, IHudInputController* hudInputController,
                                        const ControlsDescriptionData& controlsDescriptionData, ArcadeCarInputHandler* carInputHandler,
                                        std::shared_ptr<IDeviceSettings> settings, ISettingsAudio* audio, std::string versionText) {
    _hudInputController = hudInputController;
    _carInputHandler = carInputHandler;
    _descriptions = &controlsDescriptionData;
    _settings = std::move(settings);
    _audio = audio;
    _versionText = std::move(versionText);
    SetupScreen(context);
    const auto config = this->context().config();
    if (auto* analytics = this->context().analytics(); analytics && config && config->GetAssistConfig())
        analytics->SetAssistsMemory(*config->GetAssistConfig(), *_settings);
}

// Tries the wanted scheme, then the default one, and relies on the lookup throwing for a scheme
// without a family. Each failed try logs a warning, so a default that is itself missing ends in
// null. The result points into the configuration and owns nothing; callers must handle null, which
// also means there is no input configuration.
const InputConfigData* ControlsPopUpViewController::ConfigOf(ControlType control) const {
    const auto config = context().config();
    const auto input = config ? config->GetInputConfig() : nullptr;
    if (!input) return nullptr;
    // A scheme with no family (a stored value the game does not define) takes the default's.
    for (const ControlType each : {control, input->DefaultControl()}) {
        try {
            return &(*input)[each];
        } catch (const std::exception&) {
            Logger::LogWarning("Settings: the control scheme {0} has no input configuration", static_cast<int>(each));
        }
    }
    return nullptr;
}

// Builds one row for each feature-toggled assist, in that list's order, which OnToggleAssist
// depends on to turn a row index back into an assist. With three levels and a saved level of 1,
// the items are off, on, off. A saved level that matches no index leaves the row with nothing
// selected.
std::vector<views::MultipleToggleItemModel> ControlsPopUpViewController::AssistModels() const {
    std::vector<views::MultipleToggleItemModel> rows;
    const auto config = context().config();
    const auto assists = config ? config->GetAssistConfig() : nullptr;
    if (!assists || !assists->Data()) return rows;
    for (const Assist assist : assists->FeatureToggledAssists()) {
        const auto& entry = (*assists)[assist];
        // An assist the player has not touched has no key yet, so its default level is shown as
        // the selected one.
        const int saved = PreferenceStore::GetInt(entry.AssistId(), entry.DefaultLevel());
        views::MultipleToggleItemModel row{entry.NameKey(), {}};
        for (std::size_t level = 0; level < entry.Levels().size(); ++level)
            row.Items.push_back({entry.Levels()[level].NameKey(), static_cast<int>(level) == saved});
        rows.push_back(std::move(row));
    }
    return rows;
}

// Besides filling the model, this sets _config, _sensitivity and _oldControl, which the handlers
// use later, so it must run before they do.
ControlsPopUpModel ControlsPopUpViewController::BuildModel() {
    ControlsPopUpModel model;
    const auto config = context().config();
    const auto input = config ? config->GetInputConfig() : nullptr;
    model.SelectedControlType = _settings->SelectedControl();
    // No stored scheme is shown as the default one. The replacement goes into the model and is not
    // written to the settings.
    if (model.SelectedControlType == ControlType::None && input) model.SelectedControlType = input->DefaultControl();
    if (input) model.ActiveControls = input->ActiveControls();
    model.Descriptions = _descriptions;
    model.Assists = AssistModels();
    _config = ConfigOf(model.SelectedControlType);
    _sensitivity = _config ? SensitivityPreference::Read(*_config) : 0.0f;
    model.HasSensitivity = _config != nullptr;
    model.Sensitivity = _sensitivity;
    model.MinSensitivity = _config ? _config->Sensitivity().Min() : 0.0f;
    model.MaxSensitivity = _config ? _config->Sensitivity().Max() : 0.0f;
    model.MinUiSensitivity = MinUiSensitivity;
    model.MaxUiSensitivity = MaxUiSensitivity;
    // Reset all is offered outside a race only; OnResetClicked checks the same condition again.
    model.CanResetAll = _hudInputController == nullptr;
    model.MusicVolume = _settings->GetMusicVolume();
    model.SfxVolume = _settings->GetSfxVolume();
    model.Quality = _settings->GetQuality();
    model.GameVersionInfo = _versionText;
    // The scheme to compare with at Confirm. OnSelectedControlChanged leaves it alone, so
    // switching away and back reports no change.
    _oldControl = model.SelectedControlType;
    return model;
}

void ControlsPopUpViewController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnSelectedControlChanged, [this](ControlType control) { OnSelectedControlChanged(control); });
    Listen(shown->OnSensitivityChanged, [this](int value) { OnSensitivityChanged(value); });
    Listen(shown->OnToggleAssist, [this](int assist, int level) { OnToggleAssist(assist, level); });
    Listen(shown->OnMusicVolumeChanged, [this](int volume) { OnMusicVolumeChanged(volume); });
    Listen(shown->OnSfxVolumeChanged, [this](int volume) { OnSfxVolumeChanged(volume); });
    Listen(shown->OnToggleQuality, [this] { OnToggleQuality(); });
    Listen(shown->OnResetClicked, [this] { OnResetClicked(); });
    Listen(shown->OnConfirm, [this] { OnConfirm(); });
    Listen(shown->GeneralTabClicked, [this] { OnGeneralTabClicked(); });
    Listen(shown->ControlsTabClicked, [this] { OnControlsTabClicked(); });
}

// Maps interface units linearly onto the scheme's range: with a range of 0.5 to 2.5, a value of 25
// gives t = 0.25 and a sensitivity of 1.0. Clamping t keeps input beyond the ends inside the
// range, so 140 gives 2.5. Without a configuration there is neither a range nor a key, and the
// edit is dropped.
void ControlsPopUpViewController::OnSensitivityChanged(int newUiSensitivity) {
    if (!_config) return;
    const float t = std::clamp(static_cast<float>(newUiSensitivity - MinUiSensitivity) / (MaxUiSensitivity - MinUiSensitivity), 0.0f, 1.0f);
    const auto& range = _config->Sensitivity();
    _sensitivity = range.Min() + (range.Max() - range.Min()) * t;
    SensitivityPreference::Write(*_config, _sensitivity);
    if (auto* shown = view()) shown->UpdateSensitivity(_sensitivity, range.Min(), range.Max());
}

void ControlsPopUpViewController::OnSelectedControlChanged(ControlType newControl) {
    // Writes out what was set under the previous scheme before the new one is stored.
    PreferenceStore::Save();
    _settings->CacheSelectedControl(newControl);
    // _config has to change before the read below, as each family keeps its sensitivity under its
    // own key.
    _config = ConfigOf(newControl);
    _sensitivity = _config ? SensitivityPreference::Read(*_config) : 0.0f;
    if (auto* shown = view()) {
        shown->UpdateSelectedControl(newControl, _config != nullptr, _config ? _config->Sensitivity().Min() : 0.0f,
                                     _config ? _config->Sensitivity().Max() : 0.0f, _sensitivity);
    }
}

// A row index outside the list is ignored, and so is the level already in force, which saves a
// write and a redraw. The new level is stored before AssistModels runs, because the rows are
// rebuilt from the stored levels.
void ControlsPopUpViewController::OnToggleAssist(int assistIndex, int levelIndex) {
    const auto config = context().config();
    const auto assists = config ? config->GetAssistConfig() : nullptr;
    if (!assists || assistIndex < 0 || assistIndex >= static_cast<int>(assists->FeatureToggledAssists().size())) return;
    const auto& entry = (*assists)[assists->FeatureToggledAssists()[static_cast<std::size_t>(assistIndex)]];
    if (levelIndex == _settings->GetCachedAssistLevel(entry)) return;
    // Kept without writing to disk; a later Save, such as the one in OnConfirm, does that.
    _settings->SetAssistLevelNoSave(entry.AssistId(), levelIndex);
    if (auto* shown = view()) shown->UpdateAssistsToggle(AssistModels());
}

// The level is stored as it is and muting is worked out from it: 1 is kept as 1 but played muted,
// while 2 is heard. The settings and the slider are updated even when there is no sound to drive.
void ControlsPopUpViewController::OnMusicVolumeChanged(int volume) {
    if (_audio) _audio->SetMusicVolume(volume, Muted(volume));
    _settings->SetMusicVolume(volume);
    if (auto* shown = view()) shown->UpdateMusicVolumeSlider(volume);
}

void ControlsPopUpViewController::OnSfxVolumeChanged(int volume) {
    if (_audio) _audio->SetSfxVolume(volume, Muted(volume));
    _settings->SetSfxVolume(volume);
    auto* shown = view();
    if (!shown) return;
    shown->UpdateSfxVolumeSlider(volume);
    // A new value is applied on every call, but the test sound waits for the view's cooldown. The
    // sound therefore gets the new volume first and the test is heard at that level.
    if (shown->CanPlaySfxTest()) {
        if (_audio) _audio->PlaySfxTest();
        shown->ResetSfxTestCooldown();
    }
}

// Switches between two of the three qualities: High becomes Low, and both Low and Mid become High,
// so a stored Mid is not returned to from here.
void ControlsPopUpViewController::OnToggleQuality() {
    const auto quality =
        _settings->GetQuality() == IDeviceSettings::Quality::High ? IDeviceSettings::Quality::Low : IDeviceSettings::Quality::High;
    _settings->SetQuality(quality);
    if (auto* shown = view()) shown->UpdateQualityToggle(quality);
}

void ControlsPopUpViewController::OnGeneralTabClicked() {
    if (auto* shown = view()) shown->ShowGeneralPanel();
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
}

void ControlsPopUpViewController::OnControlsTabClicked() {
    if (auto* shown = view()) shown->ShowControlsPanel();
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
}

// Clearing the device settings is not undone: the player says so first.
void ControlsPopUpViewController::OnResetClicked() {
    if (_hudInputController) return;
    auto question = std::make_shared<views::ConfirmationPopUpController>(uiContext());
    // The question can outlast this pop-up. A weak pointer lets the pop-up go in the meantime, and
    // a late answer then finds nothing to act on.
    std::weak_ptr<ControlsPopUpViewController> self = weak_from_this();
    question->Setup(context().menuAudio(), views::LocalizedText(std::string(ResetTitleKey)),
                    views::LocalizedText(std::string(ResetMessageKey)), views::LocalizedText(std::string(ResetYesKey)),
                    views::LocalizedText(std::string(ResetNoKey)), [self](bool yes) {
                        if (const auto controller = self.lock(); controller && yes) controller->ResetAll();
                    });
    context().popUps().ShowPopUp(std::move(question));
}

// Deletes the keys first, then has the settings forget theirs, and saves once all of that is done.
// A yes that arrives after the pop-up has closed is ignored.
void ControlsPopUpViewController::ResetAll() {
    if (_closed) return;
    const auto config = context().config();
    if (const auto input = config ? config->GetInputConfig() : nullptr) {
        for (const auto& family : {input->LeftRight(), input->Accelerometer()}) {
            if (family) PreferenceStore::DeleteKey(family->SensitivityId());
        }
    }
    if (const auto assists = config ? config->GetAssistConfig() : nullptr; assists && assists->Data()) {
        const auto& data = *assists->Data();
        // Goes through the assist entries themselves and not the feature-toggled list, so a level
        // stored for an assist that is not on show is cleared as well.
        for (const auto& entry : {data._track, data._steering, data._brake, data._hudBrake, data._guideArrow}) {
            if (entry) PreferenceStore::DeleteKey(entry->AssistId());
        }
    }
    _settings->ResetDeviceSettings();
    if (const auto profile = context().profile()) profile->SkipAllTutorial();
    PreferenceStore::Save();
    // The volumes are read again after the reset, so the sound follows what the settings now
    // return and not the levels the player had.
    if (_audio) {
        _audio->SetMusicVolume(_settings->GetMusicVolume(), Muted(_settings->GetMusicVolume()));
        _audio->SetSfxVolume(_settings->GetSfxVolume(), Muted(_settings->GetSfxVolume()));
    }
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    Close();
}

void ControlsPopUpViewController::OnConfirm() {
    // Closing may let go of the last owner of this pop-up before the reports below.
    const auto keep = shared_from_this();
    PreferenceStore::Save();
    // In a race the running controls pick up the scheme, the sensitivity and the assists here,
    // after the save. From the menu there is no such controller and the stored values are enough.
    if (_hudInputController) {
        _hudInputController->UpdateSelectedControl();
        _hudInputController->SetControlSensitivity();
        _hudInputController->UpdateAssists();
    }
    const auto config = context().config();
    const auto assists = config ? config->GetAssistConfig() : nullptr;
    if (_carInputHandler && assists) _carInputHandler->UpdateAssists(*assists, *_settings);
    Close();
    auto* analytics = context().analytics();
    const ControlType selected = _settings->SelectedControl();
    // Reported only if the scheme differs from the one BuildModel saw, however many times it was
    // switched in between.
    if (analytics && selected != _oldControl) analytics->SelectedControlChanged(selected, _oldControl);
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (analytics && assists) analytics->AssistsChanged(*assists, *_settings);
}

void ControlsPopUpViewController::Close() {
    if (_closed) return;
    // Set before the call below, so a second Close reached from inside it returns at once.
    _closed = true;
    context().popUps().Close(*this);
}

}  // namespace torvane::screens
