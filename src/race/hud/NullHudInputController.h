#pragma once

#include "driving/input/IHudInputController.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// The controls where there are none: the direction stays zero, so a handler reading it gets
// no steering and no thrust; every other call does nothing and no event is raised.
class NullHudInputController : public IHudInputController {
public:
    void Setup(views::IScreenContext&, GameCameraController*, const InputCalibrationData&) override {}
    Vector2 Direction() const override { return _direction; }
    void Hide() override {}
    void Show() override {}
    void SetCarFields(ICar&, ACarInputHandler&, platform::engine::Transform*) override {}
    void SetControlSensitivity() override {}
    void UpdateSelectedControl() override {}
    void UpdateAssists() override {}
    void HighlightBrakeButtons() override {}
    void CallBrakeAttention(float) override {}
    void ShowControlTipsConditioned(bool, float, bool, bool) override {}
    bool IsDragging() const override { return false; }
    void SetBrakeButtonsState(bool) override {}

    bool UsingNitro() const { return _usingNitro; }
    platform::engine::Event<int>& OnAbilitySent() { return _onAbilitySent; }
    void SetNitroVisualState(bool) {}

private:
    Vector2 _direction = Vector2::Zero();
    bool _usingNitro = false;
    platform::engine::Event<int> _onAbilitySent;
};

}  // namespace torvane
