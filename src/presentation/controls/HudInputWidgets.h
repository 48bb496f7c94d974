#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/UiTemplate.h"

namespace torvane {

namespace platform::ui {
class Canvas;
class Image;
}  // namespace platform::ui

class BrakeButtonAttention;
class BrakeInputView;
class HoldButton;
class HudInputView;
class ITouchInputController;

// What the in-race controls show on the HUD, from the template "hud/HudInputView": the brake
// button of the left/right schemes with its pulsing warning and its flash, the brake warning of
// the keyboard and tilt schemes, the control tips, the reverse tip, the braking indicator, the
// rear-view button and the direction arrow under the car with the top-down camera. Each frame
// it shows what the controls' view and the selected panel hold; the buttons' presses go back
// to them.
class HudInputWidgets final : public platform::engine::ScriptBehaviour {
public:
    // The controls' tips stay this long unless the tilt panel is given its own time.
    static constexpr float kTipSeconds = 4.0f;
    static constexpr float kTiltTipSeconds = 3.0f;
    // The brake buttons' flash: one fade out or back in, and how many of them.
    static constexpr float kHighlightLegSeconds = 0.25f;
    static constexpr int kHighlightLegs = 12;

    // Over the HUD canvas, for that view; carScreenPoint answers where the player's car was on
    // screen in the last frame (pixels), none while no car is in view.
    static HudInputWidgets* Create(platform::ui::Canvas& canvas, HudInputView& view,
                                   std::function<std::optional<platform::engine::Vector3>()> carScreenPoint);

    BrakeInputView& brakeButton() const { return *_brakeButton; }
    BrakeButtonAttention& brakeAttention() const { return *_brakeAttention; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Tip {
        platform::engine::Entity* object = nullptr;
        float remaining = 0.0f;
    };

    void Bind(platform::ui::Canvas& canvas, platform::ui::UiInstance instance, HudInputView& view,
              std::function<std::optional<platform::engine::Vector3>()> carScreenPoint);
    void ListenToPanels();
    void ShowTips(float tipDuration, bool curveLeft, bool curveRight);
    void StepTips(float deltaTime);
    void StepHighlight(float deltaTime);
    void PlaceArrow();
    static void SetActive(platform::engine::Entity* object, bool active);

    platform::ui::UiInstance _instance;
    platform::engine::Ref<platform::ui::Canvas> _canvas;
    platform::engine::Ref<HudInputView> _view;
    std::function<std::optional<platform::engine::Vector3>()> _carScreenPoint;
    BrakeInputView* _brakeButton = nullptr;
    BrakeButtonAttention* _brakeAttention = nullptr;
    BrakeButtonAttention* _brakeWarning = nullptr;
    HoldButton* _rearViewButton = nullptr;
    std::vector<platform::ui::Image*> _brakeButtonImages;
    // Their authored alpha, which the flash returns to.
    std::vector<float> _brakeButtonAlphas;
    platform::engine::Entity* _brakeButtonObject = nullptr;
    platform::engine::Entity* _brakeWarningObject = nullptr;
    platform::engine::Entity* _reverseTip = nullptr;
    platform::engine::Entity* _braking = nullptr;
    platform::engine::Entity* _rearView = nullptr;
    platform::engine::Entity* _arrow = nullptr;
    platform::engine::Entity* _tiltLeft = nullptr;
    platform::engine::Entity* _tiltRight = nullptr;
    Tip _tipLeft;
    Tip _tipRight;
    Tip _tipTilt;
    float _highlightTime = -1.0f;
    struct Listened {
        platform::engine::Ref<ITouchInputController> panel;
        platform::engine::Event<float, bool, bool>::Subscription tips = 0;
        platform::engine::Event<>::Subscription highlight = 0;
    };
    std::vector<Listened> _listened;
};

}  // namespace torvane
