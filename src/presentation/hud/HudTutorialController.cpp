/*
 * Turns the tutorial's requests into calls on the view, reporting many of them to analytics. A tip
 * is shown in a fixed order: the view's ShowTip sets the label and the duration, then a Start call
 * runs the timing, and some tips add a flow that waits for the player's input. Results come back
 * through view events subscribed in Present, which set flags, forward the game speed, or run the
 * callbacks given in the dependencies. The view is fetched and checked for null at each use.
 */
#include "presentation/hud/HudTutorialController.h"

#include "driving/input/IHudInputController.h"
#include "platform/engine/core/Time.h"
#include "presentation/hud/HudTutorialView.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {

using Tip = HudTutorialView::Tip;
using platform::engine::Time;

HudTutorialController::HudTutorialController(HudTutorialView& view, Dependencies dependencies)
    : _view(&view), _dependencies(std::move(dependencies)) {
    // The other methods call analytics without a null check and rely on this stand-by object.
    if (!_dependencies.analytics) _dependencies.analytics = std::make_shared<NullTorvaneAnalytics>();
}

// The view's events hold lambdas that capture this, so they must be removed before the controller
// goes.
HudTutorialController::~HudTutorialController() { UnresgisterViewEvents(); }

void HudTutorialController::Setup(IHudInputController* hudInputController, IHudVersusController* hudVersusController, GameMode gameMode) {
    _hudInputController = hudInputController;
    HudTutorialModel model;
    model.HudInputController = hudInputController;
    model.HudVersusController = hudVersusController;
    model.GameMode = gameMode;
    model.RaceCount = _dependencies.raceCount;
    if (auto* view = _view.Get()) view->Setup(model);
}

void HudTutorialController::Present(bool wasOnScreen) {
    // Removing first keeps a second Present without a Dismiss from doubling the handlers, which
    // would forward each speed change twice. Subscribing comes before the view's Present so that
    // events raised during it are heard.
    UnresgisterViewEvents();
    ResgisterViewEvents();
    if (auto* view = _view.Get()) view->Present(wasOnScreen);
}

void HudTutorialController::Dismiss() {
    UnresgisterViewEvents();
    if (auto* view = _view.Get()) view->Dismiss();
}

void HudTutorialController::ResgisterViewEvents() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    _gameSpeedSubscription = view->OnSetGameSpeed.Subscribe([this](float speed) { _eventSetGameSpeed.Invoke(speed); });
    _welcomeSubscription = view->OnWelcomeTipEnded.Subscribe([this] { _welcomeTipEnded = true; });
    _coachSubscription = view->OnShowRaceCoachEnded.Subscribe([this] { OnShowRaceCoachEnded(); });
    _controlSubscription = view->OnControlSelected.Subscribe([this](ControlType control) { OnControlSelected(control); });
}

void HudTutorialController::UnresgisterViewEvents() {
    if (auto* view = _view.Get()) {
        view->OnSetGameSpeed.Unsubscribe(_gameSpeedSubscription);
        view->OnWelcomeTipEnded.Unsubscribe(_welcomeSubscription);
        view->OnShowRaceCoachEnded.Unsubscribe(_coachSubscription);
        view->OnControlSelected.Unsubscribe(_controlSubscription);
    }
    // 0 stands for no subscription, so removing twice in a row does not reuse an old id.
    _gameSpeedSubscription = _welcomeSubscription = _coachSubscription = _controlSubscription = 0;
}

ControlType HudTutorialController::SelectedControl() const {
    return _dependencies.selectedControl ? _dependencies.selectedControl() : ControlType::None;
}

void HudTutorialController::ShowWelcomeMessage() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    // ShowTip has to come before StartShowTip: it stops the running routines, which would include
    // the new one, and it sets the duration from which StartShowTip works out its fade.
    view->ShowTip(Tip::Welcome, {Tip::Speed, Tip::Curve, Tip::Brake, Tip::BrakeGame, Tip::RaceCoach}, 6.0f, true);
    view->StartShowTip([view] { view->WelcomeEnd(); });
}

void HudTutorialController::ShowSpeedTip() {
    _dependencies.analytics->TutorialAcceleration();
    // Starts the clock for the lap events, even without a view. ShowMiniGameTip reports the time
    // since this point and restarts the clock, and OnShowRaceCoachEnded reports the time since
    // that restart: calls at 10, 70 and 100 seconds report 60 and then 30.
    _time = Time::time();
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::Speed, {Tip::Curve, Tip::Brake, Tip::BrakeGame, Tip::RaceCoach, Tip::Welcome}, 3.0f, true);
    view->StartShowTip({});
}

void HudTutorialController::ShowCurveTip(int curveCount) {
    _dependencies.analytics->TutorialCurve(curveCount);
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::Curve, {Tip::Speed, Tip::Brake, Tip::BrakeGame, Tip::RaceCoach, Tip::Welcome}, 7.0f, true);
    view->StartShowTip({});
    // Started after StartShowTip and sharing its duration: when the player steers as asked, the
    // flow sets the duration to 0 and the tip panel closes early too.
    view->StartCurveFlow(SelectedControl(), curveCount);
}

void HudTutorialController::ShowBrakeTip(int curveCount) {
    // -1 marks a brake tip that belongs to no curve; any other value is reported as that curve's
    // event.
    if (curveCount == -1) {
        _dependencies.analytics->TutorialBrake();
    } else {
        _dependencies.analytics->TutorialCurve(curveCount);
    }
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::Brake, {Tip::Speed, Tip::Curve, Tip::BrakeGame}, 3.0f, true);
    view->StartShowTip({});
    view->StartBrakeFlow(SelectedControl());
}

void HudTutorialController::ShowBrakeGameplayTip() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::BrakeGame, {Tip::Speed, Tip::Curve, Tip::Brake, Tip::RaceCoach, Tip::Welcome}, 2.0f, true);
    view->StartShowTipAndScaleDown({});
}

void HudTutorialController::ShowMiniGameTip() {
    _dependencies.analytics->TutorialCompleteFirstLap(Time::time() - _time);
    _time = Time::time();
    auto* view = _view.Get();
    if (view == nullptr) return;
    // Shows the same label as ShowBrakeGameplayTip, for 3 seconds instead of 2.
    view->ShowTip(Tip::BrakeGame, {Tip::Speed, Tip::Curve, Tip::Brake, Tip::RaceCoach, Tip::Welcome}, 3.0f, true);
    view->StartShowTipAndScaleDown({});
}

void HudTutorialController::ShowRaceCoach() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::RaceCoach, {Tip::Speed, Tip::Curve, Tip::Brake, Tip::BrakeGame, Tip::Welcome}, 4.0f, true);
    // When the 4 seconds run out, the tip ends through the same call as a click on the ready
    // button.
    view->StartShowTip([view] { view->ReadyClicked(); });
}

void HudTutorialController::ShowRaceCoachAfterName() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    // Hides no other tip and leaves running routines alone. AfterNameEnd raises the view's welcome
    // event, which sets the flag behind WelcomeTipEnded.
    view->ShowTip(Tip::RaceCoachAfterName, {}, 3.0f, false);
    view->StartShowTip([view] { view->AfterNameEnd(); });
}

void HudTutorialController::ShowNitroTip() {
    _dependencies.analytics->TutorialNitro();
    auto* view = _view.Get();
    if (view == nullptr) return;
    view->ShowTip(Tip::Nitro, {Tip::Brake, Tip::BrakeGame}, 5.0f, false);
    view->StartShowTip({});
    view->StartNitroFlow();
}

void HudTutorialController::OnShowRaceCoachEnded() {
    _dependencies.analytics->TutorialFinishedFirstLap(Time::time() - _time);
    if (_dependencies.finishIntro) _dependencies.finishIntro();
}

ControlDescription HudTutorialController::Description(ControlType control) const {
    const auto found = _dependencies.controlsDescriptionData.find(control);
    if (found != _dependencies.controlsDescriptionData.end()) return found->second;
    // A scheme without a description is still offered, under its bare type.
    ControlDescription bare;
    bare.type = control;
    return bare;
}

void HudTutorialController::ShowControllerPopUp(ControlChosen onChosen) {
    // Taken before the choice, because OnControlSelected stores the new scheme and still needs the
    // old one for its comparison, the analytics event and the callback.
    _oldControl = SelectedControl();
    _onChosen = std::move(onChosen);
    if (auto* view = _view.Get()) view->ShowControlChoice(Description(_oldControl), Description(_dependencies.alternativeTutorialControl));
}

void HudTutorialController::OnControlSelected(ControlType control) {
    if (_dependencies.cacheSelectedControl) _dependencies.cacheSelectedControl(control);
    _controlSelected = true;
    if (_hudInputController != nullptr) {
        _hudInputController->UpdateSelectedControl();
        _hudInputController->SetControlSensitivity();
        if (control != _oldControl) _hudInputController->ShowControlTipsConditioned(true, -1.0f, false, false);
    }
    _dependencies.analytics->TutorialControl(_oldControl, control, false);
    // The callback is moved to a local before it runs, so it can open the pop-up again and store a
    // new callback without disturbing the one in progress.
    if (auto chosen = std::move(_onChosen)) chosen(_oldControl, control);
}

void HudTutorialController::ShowControlSelect() {
    if (auto* view = _view.Get()) view->ShowControlSelect();
}

void HudTutorialController::NoShowControlPopup() {
    const ControlType current = SelectedControl();
    // No choice was offered, so the same scheme is reported as old and new, with the last argument
    // true where OnControlSelected passes false.
    _dependencies.analytics->TutorialControl(current, current, true);
}

}  // namespace torvane
