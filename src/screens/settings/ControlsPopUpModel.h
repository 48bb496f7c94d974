#pragma once

#include <string>
#include <vector>

#include "config/driving/ControlType.h"
#include "screens/settings/ControlsDescriptionData.h"
#include "screens/settings/IDeviceSettings.h"
#include "views/MultipleToggleItem.h"

namespace torvane::screens {

// The settings as the pop-up opens: the scheme and its sensitivity, the assist levels, the
// volumes, the quality and the version text.
struct ControlsPopUpModel {
    ControlType SelectedControlType = ControlType::None;
    std::vector<ControlType> ActiveControls;
    const ControlsDescriptionData* Descriptions = nullptr;
    std::vector<views::MultipleToggleItemModel> Assists;
    bool HasSensitivity = true;
    float Sensitivity = 0.0f;
    float MinSensitivity = 0.0f;
    float MaxSensitivity = 0.0f;
    float MinUiSensitivity = 0.0f;
    float MaxUiSensitivity = 100.0f;
    bool CanResetAll = true;
    int MusicVolume = 100;
    int SfxVolume = 100;
    IDeviceSettings::Quality Quality = IDeviceSettings::Quality::High;
    std::string GameVersionInfo;
};

}  // namespace torvane::screens
