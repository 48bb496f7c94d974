#pragma once

#include "driving/assists/IBrakeAttention.h"
#include "simulation/EngineTypes.h"

namespace torvane {

namespace views {
class IScreenContext;
}

namespace platform::engine {
class Transform;
}

class ACarInputHandler;
class GameCameraController;
class ICar;
class InputCalibrationData;

// The in-race controls as the race controllers, the tutorial HUD, the settings pop-up and the
// HUD brake warning talk to them. The controls write the player's input handler's direction.
class IHudInputController : public IBrakeAttention {
public:
    virtual void Setup(views::IScreenContext& screenContext, GameCameraController* cameraController,
                       const InputCalibrationData& inputData) = 0;
    // The last input direction: x steering -1..1, y +1 throttle, -1 brake.
    virtual Vector2 Direction() const = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
    // The car the controls drive, its input handler and the transform of the car's visual.
    virtual void SetCarFields(ICar& car, ACarInputHandler& handler, platform::engine::Transform* carVisual) = 0;
    virtual void SetControlSensitivity() = 0;
    virtual void UpdateSelectedControl() = 0;
    virtual void UpdateAssists() = 0;
    virtual void HighlightBrakeButtons() = 0;
    virtual void ShowControlTipsConditioned(bool force, float tipDuration, bool curveLeft, bool curveRight) = 0;
    virtual bool IsDragging() const = 0;
    virtual void SetBrakeButtonsState(bool enable) = 0;
};

}  // namespace torvane
