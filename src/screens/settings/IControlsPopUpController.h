#pragma once

#include <memory>
#include <string>

#include "views/IViewController.h"

namespace torvane {
class ArcadeCarInputHandler;
class IHudInputController;
}  // namespace torvane

namespace torvane::views {
class IScreenContext;
}

namespace torvane::screens {

class ControlsDescriptionData;
class IDeviceSettings;
class ISettingsAudio;

// The settings pop-up. Opened in a race it has the race's controls and the player's input
// handler, which it updates on confirmation; from the menu it has neither.
class IControlsPopUpController : public virtual views::IViewController {
public:
    // The sound and the descriptions outlive the pop-up; the sound may be null.
    virtual void Setup(views::IScreenContext& context, IHudInputController* hudInputController,
                       const ControlsDescriptionData& controlsDescriptionData, ArcadeCarInputHandler* carInputHandler,
                       std::shared_ptr<IDeviceSettings> settings, ISettingsAudio* audio, std::string versionText) = 0;
};

}  // namespace torvane::screens
