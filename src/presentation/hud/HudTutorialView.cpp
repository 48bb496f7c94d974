/*
 * Shows the tutorial's tips and runs their timing as routines: step functions called once per
 * frame until they return false. StartRoutine takes the first step at once and Tick the later
 * ones, while StopAllRoutines drops them all. The panel routine and the flow that waits for input
 * both read _tipDuration, so a flow ends the whole tip early by setting it to 0. OnAttached must
 * run first, as it finds the UI objects that the other methods use unchecked, and Present must
 * precede the tips because it records the panel's resting position.
 */
#include "presentation/hud/HudTutorialView.h"

#include <memory>

#include "driving/input/IHudInputController.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudText.h"
#include "race/hud/IHudVersusController.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::MathHelpers;
using platform::engine::Time;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::ui::RectTransform;
using platform::ui::Text;

namespace {

void SetActive(Entity* object, bool active) {
    // Null is accepted because the brake flow passes a null panel for a scheme that has no entry.
    if (object != nullptr && object->activeSelf() != active) object->SetActive(active);
}

// OnAttached looks up each label by the string here, so the strings must match the UI's reference
// names exactly. A tip left out of this table would make Label throw, since it reads the map with
// at().
constexpr std::pair<HudTutorialView::Tip, const char*> kTipReferences[] = {
    {HudTutorialView::Tip::Welcome, "_welcomeTip"},     {HudTutorialView::Tip::Speed, "_speedTip"},
    {HudTutorialView::Tip::Curve, "_curveTip"},         {HudTutorialView::Tip::Brake, "_brakeTip"},
    {HudTutorialView::Tip::Nitro, "_nitroTip"},         {HudTutorialView::Tip::BrakeGame, "_braketGameTip"},
    {HudTutorialView::Tip::RaceCoach, "_raceCoachTip"}, {HudTutorialView::Tip::RaceCoachAfterName, "_raceCoachAfterNameTip"},
};

}  // namespace

void HudTutorialView::OnAttached() {
    const auto& ui = instance();
    Entity& panel = ui.Object("_tipPanel");
    _tipPanel = panel.GetComponent<platform::ui::CanvasGroup>();
    // The fades set the alpha through this component, so one is added when the panel has none.
    if (_tipPanel == nullptr) _tipPanel = panel.AddComponent<platform::ui::CanvasGroup>();
    _tipPanel->blocksRaycasts = false;
    _tipPanelRect = &RectTransform::Of(panel);
    for (const auto& [tip, reference] : kTipReferences) _tips[tip] = &ui.Get<Text>(reference);
    _curveTipAnimator = &ui.Object("_curveTipAnimator");
    _controlChoicePanel = &ui.Object("_controlChoicePanel");
    _controlPopUpPanel = &ui.Object("_tutorialControllerPopUp");
    _leftSlotLabel = &ui.Get<Text>("_leftSlotLabel");
    _rightSlotLabel = &ui.Get<Text>("_rightSlotLabel");
    _tipScaledDownAnchor = &RectTransform::Of(ui.Object("_tipScaledDownAnchor"));
    // The last value says whether the thumb animation goes with the panel. Schemes not listed get
    // no brake panel, but the rest of the brake flow still runs for them.
    _brakeDescriptions = {{&ui.Object("_brakeLeftRight"), ControlType::LeftRightOpposingSide, true},
                          {&ui.Object("_brakeKeyboard"), ControlType::Keyboard, false}};
    OnClick("_readyButton", [this] { ReadyClicked(); });
    OnClick("_leftSlot", [this] { _tutorialControllerPopUp.LeftSlot().Select(); });
    OnClick("_rightSlot", [this] { _tutorialControllerPopUp.RightSlot().Select(); });
    OnClick("_confirmControl", [this] { _tutorialControllerPopUp.Confirm(); });
}

void HudTutorialView::Setup(const HudTutorialModel& model) {
    // Must use the old pointer, before the model replaces it; otherwise the earlier versus
    // controller would keep a handler that captures this view.
    if (_hudVersusController != nullptr) _hudVersusController->OnAbilitySent().Unsubscribe(_abilitySubscription);
    _hudInputController = model.HudInputController;
    _hudVersusController = model.HudVersusController;
    if (_hudVersusController != nullptr) {
        _abilitySubscription = _hudVersusController->OnAbilitySent().Subscribe([this](int) { _abilityUsed = true; });
    }
    _gameMode = model.GameMode;
    _raceCount = model.RaceCount;
    SetActive(_tipPanel->entity(), false);
}

void HudTutorialView::Present(bool) {
    Show();
    // The scaling tip moves the panel away, so StartShowTip needs this position to put it back.
    _tipPanelStartAnchoredPos = _tipPanelRect->anchoredPosition();
}

void HudTutorialView::Dismiss() {
    StopAllRoutines();
    if (_hudVersusController != nullptr) _hudVersusController->OnAbilitySent().Unsubscribe(_abilitySubscription);
    _hudVersusController = nullptr;
    Hide();
}

Text* HudTutorialView::Label(Tip tip) const { return _tips.at(tip); }

// Prepares a tip without starting its timing. With stopOthers the running routines are dropped
// before the shared duration changes; without it they go on and read the new duration from their
// next step.
void HudTutorialView::ShowTip(Tip tip, std::initializer_list<Tip> hidden, float duration, bool stopOthers) {
    if (stopOthers) StopAllRoutines();
    if (tip == Tip::Welcome || tip == Tip::RaceCoachAfterName) SetActive(_tipPanel->entity(), true);
    SetActive(Label(tip)->entity(), true);
    for (const Tip other : hidden) SetActive(Label(other)->entity(), false);
    _tipDuration = duration;
}

// Does nothing while the object is inactive, so the step and any end callback in it never run
// then. The routine is listed before its first step so that a StopAllRoutines called inside that
// step also reaches it. The generation tells whether that happened: if it changed, the list has
// already been cleared and there is nothing to erase.
void HudTutorialView::StartRoutine(std::function<bool(float)> step) {
    if (!entity()->activeInHierarchy()) return;
    auto routine = std::make_shared<Routine>(Routine{std::move(step), Time::frameCount()});
    _routines.push_back(routine);
    const int generation = _generation;
    if (!routine->step(Time::deltaTime()) && generation == _generation) std::erase(_routines, routine);
}

void HudTutorialView::StopAllRoutines() {
    // Tick walks a copy of the list, so clearing the list is not enough: the flag marks the
    // routines in that copy, and the new generation makes the pass stop. The closing part of a
    // stopped routine, with its callback, does not run.
    for (auto& routine : _routines) routine->ended = true;
    _routines.clear();
    ++_generation;
}

void HudTutorialView::StartShowTip(std::function<void()> onEnd) {
    SetActive(_tipPanel->entity(), true);
    _tipPanel->SetAlpha(1.0f);
    _tipPanelRect->entity()->transform()->SetLocalScale(TipScale);
    _tipPanelRect->SetAnchoredPosition(_tipPanelStartAnchoredPos);
    // The fade fills the last _tipFadeDuration seconds. If that were 1, a 6 second tip would start
    // to fade at 5 and be half transparent at 5.5. The value is fixed here, while the routine
    // reads _tipDuration afresh at each step, so a flow can still cut the tip short.
    const float fadeStart = _tipDuration - _tipFadeDuration;
    StartRoutine([this, timer = 0.0f, fadeStart, onEnd = std::move(onEnd)](float deltaTime) mutable {
        if (timer < _tipDuration) {
            timer += deltaTime;
            _tipPanel->SetAlpha(MathHelpers::Lerp(1.0f, 0.0f, (timer - fadeStart) / _tipFadeDuration));
            return true;
        }
        // The panel is hidden before the callback runs, so a callback that shows another tip does
        // not have its panel switched off afterwards.
        _tipPanel->SetAlpha(0.0f);
        SetActive(_tipPanel->entity(), false);
        if (onEnd) onEnd();
        return false;
    });
}

// Unlike StartShowTip, this leaves the panel visible at the end, at half scale on the small
// anchor, until something else changes it. The position is not reset here because the first step,
// taken at once, already sets it from the start position.
void HudTutorialView::StartShowTipAndScaleDown(std::function<void()> onEnd) {
    SetActive(_tipPanel->entity(), true);
    _tipPanel->SetAlpha(1.0f);
    _tipPanelRect->entity()->transform()->SetLocalScale(TipScale);
    const float fadeStart = _tipDuration - _tipFadeDuration;
    StartRoutine([this, timer = 0.0f, fadeStart, onEnd = std::move(onEnd)](float deltaTime) mutable {
        if (timer < _tipDuration) {
            timer += deltaTime;
            // t stays 0 until the fade time begins and reaches 1 at the tip's end, so the panel
            // rests at full size first and then shrinks and moves together.
            const float t = MathHelpers::Clamp01((timer - fadeStart) / _tipFadeDuration);
            const Vector3 small{0.5f, 0.5f, 0.5f};
            _tipPanelRect->entity()->transform()->SetLocalScale(Vector3::Lerp(TipScale, small, t));
            _tipPanelRect->SetAnchoredPosition(Vector2::Lerp(_tipPanelStartAnchoredPos, _tipScaledDownAnchor->anchoredPosition(), t));
            return true;
        }
        if (onEnd) onEnd();
        return false;
    });
}

void HudTutorialView::SetCurveHand(bool shown) { SetActive(_curveTipAnimator, shown); }

void HudTutorialView::StartCurveFlow(ControlType control, int curveCount) {
    OnSetGameSpeed.Invoke(kSlowGameSpeed);
    const std::string* key = nullptr;
    if (control == ControlType::Accelerometer || control == ControlType::Keyboard) key = &_localizationKeys.Accelerometer;
    if (control == ControlType::LeftRightOpposingSide) key = &_localizationKeys.LeftRight;
    if (control == ControlType::LeftRightSameSide) key = &_localizationKeys.LeftRightSameSide;
    // Accelerometer and keyboard share one text. A scheme without a key, such as None, leaves the
    // label as it was.
    if (key != nullptr) Label(Tip::Curve)->SetText(HudText::Localise(*key));
    if (_hudInputController != nullptr)
        _hudInputController->ShowControlTipsConditioned(true, _tipDuration, curveCount == 0, curveCount == 1);
    StartRoutine([this, timer = 0.0f, curveCount](float deltaTime) mutable {
        if (timer < _tipDuration) {
            timer += deltaTime;
            // During the grace time input is ignored, so a drag already under way does not close
            // the tip before it can be read. The controller is checked at each step because Setup
            // can replace it while the flow runs.
            if (timer >= kFlowGraceSeconds && _hudInputController != nullptr && _hudInputController->IsDragging()) {
                const float x = _hudInputController->Direction().x;
                // Curve 0 waits for a pull to the left and curve 1 for one to the right: with
                // curve 0, x = -0.2 ends the tip and x = 0.2 does not. Any other count runs the
                // full time. The 0 takes effect at the next step, where the normal speed is
                // restored.
                if ((curveCount == 0 && x < -0.1f) || (curveCount == 1 && x > 0.1f)) _tipDuration = 0.0f;
            }
            return true;
        }
        SetCurveHand(false);
        OnSetGameSpeed.Invoke(1.0f);
        return false;
    });
}

void HudTutorialView::StartBrakeFlow(ControlType control) {
    const BrakePanelByControlType* entry = nullptr;
    for (const auto& description : _brakeDescriptions) {
        if (description._controlType == control) {
            entry = &description;
            break;
        }
    }
    const bool thumb = entry != nullptr && entry->_showThumbAnimation;
    Entity* panel = entry != nullptr ? entry->_brakePanel : nullptr;
    // Only an entry with the thumb animation has its panel shown; the keyboard's panel is switched
    // off here.
    if (entry != nullptr) SetActive(panel, thumb);
    OnSetGameSpeed.Invoke(kSlowGameSpeed);
    if (thumb) {
        SetCurveHand(true);
        _holdRight = true;
    }
    if (_hudInputController != nullptr) _hudInputController->HighlightBrakeButtons();
    StartRoutine([this, timer = 0.0f, thumb, panel](float deltaTime) mutable {
        if (timer < _tipDuration) {
            timer += deltaTime;
            // A direction below zero counts as braking, and as in the curve flow it is heeded only
            // after the grace time.
            if (timer >= kFlowGraceSeconds && _hudInputController != nullptr && _hudInputController->Direction().y < 0.0f)
                _tipDuration = 0.0f;
            return true;
        }
        OnSetGameSpeed.Invoke(1.0f);
        if (thumb) {
            _holdRight = false;
            SetCurveHand(false);
        }
        SetActive(panel, false);
        return false;
    });
}

void HudTutorialView::StartNitroFlow() {
    OnSetGameSpeed.Invoke(kNitroGameSpeed);
    StartRoutine([this, timer = 0.0f](float deltaTime) mutable {
        if (timer < _tipDuration) {
            timer += deltaTime;
            // The flag is set by the versus controller's event subscribed in Setup. There is no
            // grace time here, so a sent ability ends the tip at the next step.
            if (_abilityUsed) _tipDuration = 0.0f;
            return true;
        }
        OnSetGameSpeed.Invoke(1.0f);
        return false;
    });
}

void HudTutorialView::AfterNameEnd() {
    SetActive(Label(Tip::RaceCoachAfterName)->entity(), false);
    OnWelcomeTipEnded.Invoke();
}

void HudTutorialView::ShowControlChoice(ControlDescription current, ControlDescription alternative) {
    _leftSlotLabel->SetText(HudText::Localise(current.nameKey));
    _rightSlotLabel->SetText(HudText::Localise(alternative.nameKey));
    _tutorialControllerPopUp.SetupLeftSlot(std::move(current));
    _tutorialControllerPopUp.SetupRightSlot(std::move(alternative));
    // Read back from the slot, because current has been moved from by now.
    _tutorialControllerPopUp.SetCurrent(_tutorialControllerPopUp.LeftSlot().Description().type);
    // Shared by the event handler and the routine, as both outlive this call. The handler only
    // records the choice; the routine acts on it at a later step, so the handler is not removed
    // while its own event is still being raised.
    auto chosen = std::make_shared<ControlType>(ControlType::None);
    const auto subscription = _tutorialControllerPopUp.OnControlSelected.Subscribe([chosen](ControlType control) { *chosen = control; });
    _tutorialControllerPopUp.Show();
    SetActive(_controlPopUpPanel, true);
    StartRoutine([this, chosen, subscription](float) {
        // None means that nothing has been chosen yet, so it cannot itself be a choice.
        if (*chosen == ControlType::None) return true;
        _tutorialControllerPopUp.OnControlSelected.Unsubscribe(subscription);
        _tutorialControllerPopUp.Hide();
        SetActive(_controlPopUpPanel, false);
        OnControlSelected.Invoke(*chosen);
        return false;
    });
}

void HudTutorialView::ShowControlSelect() { SetActive(_controlChoicePanel, true); }

void HudTutorialView::Tick(float deltaTime) {
    // While the object is inactive the routines keep their place and their timers stand still.
    if (!entity()->activeInHierarchy()) return;
    const int frame = Time::frameCount();
    const int generation = _generation;
    // A step may start routines (they wait for the next frame) or stop them all (the pass ends).
    const auto running = _routines;
    for (const auto& routine : running) {
        // A routine started earlier in this frame has already taken its first step with this
        // frame's time, so a second step would count that time twice.
        if (routine->ended || routine->startedFrame == frame) continue;
        routine->ended = !routine->step(deltaTime);
        if (_generation != generation) return;
    }
    // Finished routines are removed only after the pass; the shared pointers in the copy keep a
    // step alive even if it clears the list while running.
    std::erase_if(_routines, [](const auto& routine) { return routine->ended; });
}

// Asks for the state in the hierarchy, so a label that is itself active under a hidden parent does
// not count as shown.
bool HudTutorialView::TipShown(Tip tip) const { return Label(tip)->entity()->activeInHierarchy(); }
bool HudTutorialView::PanelShown() const { return _tipPanel->entity()->activeInHierarchy(); }
float HudTutorialView::PanelAlpha() const { return _tipPanel->alpha(); }
Vector3 HudTutorialView::PanelScale() const { return _tipPanelRect->entity()->transform()->localScale(); }
Vector2 HudTutorialView::PanelPosition() const { return _tipPanelRect->anchoredPosition(); }
Vector2 HudTutorialView::ScaledDownPosition() const { return _tipScaledDownAnchor->anchoredPosition(); }

}  // namespace torvane
