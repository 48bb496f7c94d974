#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/driving/ControlType.h"
#include "screens/settings/ControlsPopUpModel.h"
#include "screens/settings/ControlsPopUpView.h"
#include "screens/settings/IControlsPopUpController.h"
#include "views/AScreenController.h"

namespace torvane {
class InputConfigData;
}

namespace torvane::screens {

// The settings pop-up's logic: the scheme and its sensitivity, the assist levels, the volumes
// and the quality, kept in the device preferences; the race hears of them at Confirm.
//
// Reset all asks first, and then clears only the settings (scheme, quality, volumes,
// sensitivities, assist levels) and finishes the tutorial: the account's token, the player's
// records and the other modules' keys stay, so the next start signs the same player in.
class ControlsPopUpViewController final : public views::AScreenController<ControlsPopUpView, ControlsPopUpModel>,
                                          public IControlsPopUpController,
                                          public std::enable_shared_from_this<ControlsPopUpViewController> {
public:
    static constexpr int MinUiSensitivity = 0;
    static constexpr int MaxUiSensitivity = 100;
    static constexpr std::string_view ResetTitleKey = "settings.reset_title";
    static constexpr std::string_view ResetMessageKey = "settings.reset_message";
    static constexpr std::string_view ResetYesKey = "settings.reset_yes";
    static constexpr std::string_view ResetNoKey = "settings.reset_no";

    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, IHudInputController* hudInputController,
               const ControlsDescriptionData& controlsDescriptionData, ArcadeCarInputHandler* carInputHandler,
               std::shared_ptr<IDeviceSettings> settings, ISettingsAudio* audio, std::string versionText) override;

    // "v{version}({build}) [{config version}]".
    static std::string VersionInfo(const std::string& appVersion, const std::string& buildNumber, int configVersion);

    void OnSelectedControlChanged(ControlType newControl);
    void OnSensitivityChanged(int newUiSensitivity);
    void OnToggleAssist(int assistIndex, int levelIndex);
    void OnMusicVolumeChanged(int volume);
    void OnSfxVolumeChanged(int volume);
    void OnToggleQuality();
    void OnResetClicked();
    void OnConfirm();
    void OnGeneralTabClicked();
    void OnControlsTabClicked();

    float Sensitivity() const { return _sensitivity; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    ControlsPopUpModel BuildModel() override;

private:
    // The family of the scheme; the configuration's default scheme for one it does not offer.
    const InputConfigData* ConfigOf(ControlType control) const;
    std::vector<views::MultipleToggleItemModel> AssistModels() const;
    void ResetAll();
    void Close();

    IHudInputController* _hudInputController = nullptr;
    ArcadeCarInputHandler* _carInputHandler = nullptr;
    const ControlsDescriptionData* _descriptions = nullptr;
    std::shared_ptr<IDeviceSettings> _settings;
    ISettingsAudio* _audio = nullptr;
    std::string _versionText;
    const InputConfigData* _config = nullptr;
    float _sensitivity = 0.0f;
    ControlType _oldControl = ControlType::None;
    bool _closed = false;
};

}  // namespace torvane::screens
