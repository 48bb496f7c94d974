#pragma once

#include <memory>
#include <vector>

#include "driving/assists/SteeringAssist.h"
#include "driving/input/IHudInputController.h"
#include "driving/input/InputCalibrationData.h"
#include "platform/engine/core/Ref.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "views/IViewController.h"

namespace torvane {

class AssistConfig;
class HudInputView;
class IAssistPreferences;
class IControlsContext;
class InputConfig;
class IDrivenCar;

// The in-race controls: read the selected scheme, turn its panel's state into the input
// direction of the player's handler (the left/right timing curve, tilt, the keyboard), and own
// the camera choice, the look-back, the brake buttons and warning and the control tips.
class HudInputController : public IHudInputController, public views::IViewController {
public:
    struct Dependencies {
        std::shared_ptr<IControlsContext> context;
        std::shared_ptr<const InputConfig> inputConfig;
        std::shared_ptr<const AssistConfig> assistConfig;
        std::shared_ptr<const IAssistPreferences> assistPreferences;
    };

    // The controller shows on the view.
    HudInputController(HudInputView& view, Dependencies dependencies);
    ~HudInputController() override;

    // The game context's parts came with construction.
    void Setup(views::IScreenContext& screenContext, GameCameraController* cameraController,
               const InputCalibrationData& inputData) override;
    void Setup(GameCameraController* cameraController, const InputCalibrationData& inputData);

    Vector2 Direction() const override { return _direction; }
    void Hide() override;
    void Show() override;
    void SetCarFields(ICar& car, ACarInputHandler& handler, platform::engine::Transform* carVisual) override;
    void SetControlSensitivity() override;
    void UpdateSelectedControl() override;
    void UpdateAssists() override;
    void HighlightBrakeButtons() override;
    void CallBrakeAttention(float intensity) override;
    void ShowControlTipsConditioned(bool force, float tipDuration, bool curveLeft, bool curveRight) override;
    bool IsDragging() const override;
    void SetBrakeButtonsState(bool enable) override;

    // Subscribes the view's and the profile's events; Dismiss removes them.
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    void ChangeCamera(GameplayCameraType type);

    float InputTime() const { return _inputTime; }
    bool LeftRightActive() const { return _LeftRightActive; }

    static constexpr double TipsAbsenceDays = 5.0;

private:
    void OnLeftRight(bool left, bool right, bool accel, bool brake, float sensitivity);
    void OnHandleAccelerometer(Vector2 direction, bool accel, bool brake);
    void OnProcessJoystick();
    void FinalStep();
    void FollowReverseTip();
    void ShowBraking(bool brake);
    float SteeringCurve(float inputTime) const;

    HudInputView* _view;
    // The view may go with its scene first; then there is nothing left to unsubscribe from it.
    platform::engine::Ref<HudInputView> _viewAlive;
    Dependencies _dependencies;
    Vector2 _direction;
    bool _LeftRightActive = false;
    platform::engine::Ref<ICar> _vehicle;
    platform::engine::Ref<ACarInputHandler> _inputHandler;
    IDrivenCar* _drivenCar = nullptr;
    float _inputTime = 0.0f;
    Vector2 _dirVec{0.0f, 1.0f};
    GameCameraController* _cameraController = nullptr;
    InputCalibrationData _inputData;
    SteeringAssist _steeringAssist;
    bool _lookBack = false;
    bool _presented = false;
    std::vector<std::uint64_t> _viewSubscriptions;
    std::uint64_t _cameraTypeSubscription = 0;
    std::uint64_t _headBobSubscription = 0;
};

}  // namespace torvane
