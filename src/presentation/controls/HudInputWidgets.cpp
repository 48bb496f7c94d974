/*
 * Builds the controls' HUD from a template and keeps it in step with HudInputView and its selected
 * panel. Create instantiates the template and Bind looks up its parts, adds the button and warning
 * components and subscribes to the panels. After that two flows run: panel events start the tips
 * and the flash, which are timers stepped in Update, while everything else is read afresh from the
 * view and the panel each frame. Brake presses go back to the selected panel, rear-view presses to
 * the view. The view and panels are held through Refs and checked before use, because they may go
 * away before the widgets do.
 */
#include "presentation/controls/HudInputWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/BrakeButtonAttention.h"
#include "presentation/controls/BrakeInputView.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/hud/HudSprites.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Vector3;
using platform::ui::RectTransform;

namespace {

// The warning's text from calm to urgent.
platform::engine::Gradient WarningGradient() {
    platform::engine::Gradient gradient;
    // The colour runs from yellow at 0 to red at 1; the second list holds alpha at 1 over the
    // whole range.
    gradient.SetKeys({{Color(1.0f, 0.85f, 0.3f), 0.0f}, {Color(1.0f, 0.2f, 0.15f), 1.0f}}, {{1.0f, 0.0f}, {1.0f, 1.0f}});
    return gradient;
}

constexpr Vector3 kWarningPunch{0.15f, 0.15f, 0.15f};

// The both-to-brake scheme is left out although its panel derives from the left/right one: it
// brakes by holding both areas, so it has no button to show.
bool HasBrakeButtons(ControlType scheme) {
    return scheme == ControlType::LeftRightOpposingSide || scheme == ControlType::LeftRightSameSide ||
           scheme == ControlType::LeftRightOpposingSideLessArea;
}

}  // namespace

HudInputWidgets* HudInputWidgets::Create(platform::ui::Canvas& canvas, HudInputView& view,
                                         std::function<std::optional<Vector3>()> carScreenPoint) {
    HudSprites::Register();
    const auto layout = platform::ui::UiTemplate::LoadOrThrow("hud/HudInputView");
    platform::ui::UiInstance instance = layout->Instantiate(&canvas.root());
    // The root is taken while the local instance still holds it; Bind then moves the instance into
    // the widgets, which keep it from there on.
    auto* widgets = instance.root()->AddComponent<HudInputWidgets>();
    widgets->Bind(canvas, std::move(instance), view, std::move(carScreenPoint));
    return widgets;
}

void HudInputWidgets::Bind(platform::ui::Canvas& canvas, platform::ui::UiInstance instance, HudInputView& view,
                           std::function<std::optional<Vector3>()> carScreenPoint) {
    _canvas = &canvas;
    _instance = std::move(instance);
    _view = &view;
    _carScreenPoint = std::move(carScreenPoint);
    // Refers to the member, because the parameter of the same content has just been moved from.
    const auto& ui = _instance;

    _brakeButtonObject = &ui.Object("_brakeButton");
    _brakeButton = _brakeButtonObject->AddComponent<BrakeInputView>();
    _brakeButton->_pressedVisual = &ui.Object("_pressedVisual");
    _brakeButton->_relaxedVisual = &ui.Object("_relaxedVisual");
    _brakeButtonImages = {&ui.Get<platform::ui::Image>("_brakeButton"), &ui.Get<platform::ui::Image>("_relaxedVisual")};
    // Filled in the order of _brakeButtonImages, so index i means the same image in both lists;
    // StepHighlight relies on that.
    for (const platform::ui::Image* image : _brakeButtonImages) _brakeButtonAlphas.push_back(image->color().a);
    // Looked up at each press and release, not once, so that the call reaches the panel selected
    // at that moment. It gives null when the view is gone or the scheme has no brake button, and
    // the press is then dropped.
    const auto leftRightPanel = [this]() -> LeftRightBreakTouchInputController* {
        HudInputView* shown = _view.Get();
        if (shown == nullptr || !HasBrakeButtons(shown->CurrentControlType())) return nullptr;
        return dynamic_cast<LeftRightBreakTouchInputController*>(shown->SelectedPanel());
    };
    _brakeButton->OnBrakeTriggered.Subscribe([leftRightPanel] {
        if (auto* panel = leftRightPanel()) panel->BrakeTriggered();
    });
    _brakeButton->OnBrakeReleased.Subscribe([leftRightPanel] {
        if (auto* panel = leftRightPanel()) panel->BrakeReleased();
    });

    // Serves both warnings, the one on the brake button and the separate one for keys and tilt;
    // they share punch and gradient and differ in their content, text and owner.
    const auto attention = [&ui](std::string_view content, std::string_view text, Entity& owner) {
        auto* warning = owner.AddComponent<BrakeButtonAttention>();
        warning->_content = ui.Object(content).transform();
        warning->_text = &ui.Get<platform::ui::Text>(text);
        warning->_punch = kWarningPunch;
        warning->_gradient = WarningGradient();
        warning->Bind();
        return warning;
    };
    _brakeAttention = attention("_brakeContent", "_brakeLabel", *_brakeButtonObject);
    _brakeWarningObject = &ui.Object("_brakeWarning");
    _brakeWarning = attention("_brakeWarningContent", "_brakeWarningLabel", *_brakeWarningObject);

    _rearView = &ui.Object("_readViewButton");
    _rearViewButton = _rearView->AddComponent<HoldButton>();
    _rearViewButton->OnHeldChanged.Subscribe([this](bool held) {
        if (HudInputView* shown = _view.Get()) shown->SetRearView(held);
    });
    _reverseTip = &ui.Object("_reverseTip");
    _braking = &ui.Object("_braking");
    _arrow = &ui.Object("_inputDirectionVisual");
    _tipLeft.object = &ui.Object("_tipLeft");
    _tipRight.object = &ui.Object("_tipRight");
    _tipTilt.object = &ui.Object("_tipTilt");
    _tiltLeft = &ui.Object("_tipTiltLeft");
    _tiltRight = &ui.Object("_tipTiltRight");
    ListenToPanels();
}

// Subscribes to the panels of all these schemes at once, so a later change of scheme needs no
// rewiring. Keyboard is not in the list, so tips or flashes raised by its panel are not shown
// here.
void HudInputWidgets::ListenToPanels() {
    HudInputView* view = _view.Get();
    if (view == nullptr) return;
    const ControlType schemes[] = {ControlType::LeftRightOpposingSide, ControlType::LeftRightOpposingSideLessArea,
                                   ControlType::LeftRightSameSide, ControlType::Accelerometer,
                                   ControlType::LeftRightOpposingSideBothToBrake};
    for (ControlType scheme : schemes) {
        ITouchInputController* panel = view->PanelOf(scheme);
        if (panel == nullptr) continue;
        Listened listened;
        listened.panel = panel;
        listened.tips = panel->EventShowTips.Subscribe([this](float duration, bool left, bool right) { ShowTips(duration, left, right); });
        // Zero starts the flash at its first leg; a request during a running flash restarts it.
        listened.highlight = panel->EventHighlightBrakeButtons.Subscribe([this] { _highlightTime = 0.0f; });
        _listened.push_back(listened);
    }
}

void HudInputWidgets::OnDestroy() {
    for (Listened& listened : _listened) {
        // The callbacks capture this, so they must be removed from panels that outlive the
        // widgets. A panel that is already gone is skipped.
        if (ITouchInputController* panel = listened.panel.Get()) {
            panel->EventShowTips.Unsubscribe(listened.tips);
            panel->EventHighlightBrakeButtons.Unsubscribe(listened.highlight);
        }
    }
    _listened.clear();
}

void HudInputWidgets::ShowTips(float tipDuration, bool curveLeft, bool curveRight) {
    HudInputView* view = _view.Get();
    if (view == nullptr) return;
    if (view->CurrentControlType() == ControlType::Accelerometer) {
        // A duration of 5 stays 5 seconds; 0 or less falls back to kTiltTipSeconds.
        _tipTilt.remaining = tipDuration > 0.0f ? tipDuration : kTiltTipSeconds;
        SetActive(_tipTilt.object, true);
        SetActive(_tiltLeft, curveLeft);
        SetActive(_tiltRight, curveRight);
        return;
    }
    // The duration and the curve side play no part here: both tips show for kTipSeconds, and a
    // repeated call starts that time again.
    for (Tip* tip : {&_tipLeft, &_tipRight}) {
        tip->remaining = kTipSeconds;
        SetActive(tip->object, true);
    }
}

void HudInputWidgets::Update() {
    HudInputView* view = _view.Get();
    if (view == nullptr) return;
    const ControlType scheme = view->CurrentControlType();
    ITouchInputController* panel = view->SelectedPanel();
    // Hides the brake button, both warnings and the reverse tip when the panel is missing or
    // inactive. The braking indicator and the rear-view button follow the view alone.
    const bool panelOn = panel != nullptr && panel->isActiveAndEnabled();

    auto* leftRight = HasBrakeButtons(scheme) ? dynamic_cast<LeftRightBreakTouchInputController*>(panel) : nullptr;
    const bool brakeButtonShown = panelOn && leftRight != nullptr && leftRight->BrakeButtonsShown();
    SetActive(_brakeButtonObject, brakeButtonShown);
    // Passed on every frame the button shows, including the value below 0 that means no warning;
    // the separate warning below is hidden in that case instead.
    if (brakeButtonShown) _brakeAttention->CallAttention(leftRight->BrakeAttention());

    const bool keysOrTilt = scheme == ControlType::Keyboard || scheme == ControlType::Accelerometer;
    const bool warningShown = panelOn && keysOrTilt && panel->BrakeAttention() >= 0.0f;
    SetActive(_brakeWarningObject, warningShown);
    if (warningShown) _brakeWarning->CallAttention(panel->BrakeAttention());

    SetActive(_reverseTip, panelOn && panel->ReverseTipShown());
    SetActive(_braking, view->BrakingShown());
    SetActive(_rearView, view->RearViewButtonShown());
    const float deltaTime = platform::engine::Time::deltaTime();
    StepTips(deltaTime);
    StepHighlight(deltaTime);
    PlaceArrow();
}

void HudInputWidgets::StepTips(float deltaTime) {
    for (Tip* tip : {&_tipLeft, &_tipRight, &_tipTilt}) {
        // Zero or less means the tip is not running, so hiding happens once, on the frame the time
        // runs out. A tip of 4 seconds at 0.02 seconds a frame lasts about 200 frames.
        if (tip->remaining <= 0.0f) continue;
        tip->remaining -= deltaTime;
        if (tip->remaining <= 0.0f) SetActive(tip->object, false);
    }
}

void HudInputWidgets::StepHighlight(float deltaTime) {
    if (_highlightTime < 0.0f) return;
    _highlightTime += deltaTime;
    const float legs = _highlightTime / kHighlightLegSeconds;
    float alpha = 1.0f;
    if (legs < static_cast<float>(kHighlightLegs)) {
        const float within = legs - std::floor(legs);
        // Out on even legs, back in on odd ones.
        alpha = static_cast<int>(legs) % 2 == 0 ? 1.0f - within : within;
    } else {
        // Stops the flash from the next frame on; the loop below still runs now with alpha 1 and
        // so leaves the images at their authored alpha.
        _highlightTime = -1.0f;
    }
    for (std::size_t i = 0; i < _brakeButtonImages.size(); ++i) _brakeButtonImages[i]->SetAlpha(alpha * _brakeButtonAlphas[i]);
}

void HudInputWidgets::PlaceArrow() {
    HudInputView* view = _view.Get();
    // Calling an empty std::function would throw, so a missing callback counts as no car in view.
    const auto point = _carScreenPoint ? _carScreenPoint() : std::nullopt;
    const bool shown = view != nullptr && view->InputDirectionVisualShown() && point.has_value();
    SetActive(_arrow, shown);
    if (!shown) return;
    auto& rect = RectTransform::Of(*_arrow);
    const platform::ui::Canvas* canvas = _canvas.Get();
    // Turns screen pixels into canvas units: at a scale of 2, pixel (800, 400) becomes (400, 200).
    // The fallback of 1 avoids a division by zero.
    const float scale = canvas != nullptr && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    rect.SetAnchoredPosition({point->x / scale, point->y / scale});
    // Seen from the top, steering right turns the arrow clockwise.
    _arrow->transform()->SetLocalEulerAngles({0.0f, 0.0f, -view->InputDirectionVisualEuler().y});
}

void HudInputWidgets::SetActive(Entity* object, bool active) {
    // Update calls this each frame for most parts, so the entity is touched only when its state
    // really changes.
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

}  // namespace torvane
