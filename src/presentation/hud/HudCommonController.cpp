/*
 * Stands between the race code and the HUD view. Setup turns a track into the view's model,
 * Present and Dismiss add and remove the button subscriptions, and the remaining calls are passed
 * on to the view. The view is fetched anew through its reference for each call, and the call is
 * dropped when that gives null. Button clicks travel the other way: settings raises this
 * controller's own event, back builds a confirmation whose answer may give the race up.
 */
#include "presentation/hud/HudCommonController.h"

#include "presentation/hud/HudCommonView.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/Minimap.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Vector3;

HudCommonController::HudCommonController(HudCommonView& view, Dependencies dependencies)
    : _view(&view), _dependencies(std::move(dependencies)) {}

// The view's events hold callbacks that capture this controller, so they must be gone before it
// is.
HudCommonController::~HudCommonController() { UnresgisterViewEvents(); }

void HudCommonController::Setup(views::IScreenContext&, const TrackController& trackController, int numberOfLaps) {
    Setup(trackController.CentarPath(), trackController.IsCircuit(), numberOfLaps);
}

void HudCommonController::Setup(std::span<const Vector3> centreLine, bool isCircuit, int numberOfLaps) {
    // The times are left at the model's zeros, so each setup also resets the three timer texts.
    HudCommonModel model;
    model.MinimapPoints.assign(centreLine.begin(), centreLine.end());
    model.TotalLaps = numberOfLaps;
    model.ShowLaps = isCircuit;
    model.TorvanePreferences = _dependencies.preferences;
    model.AssistConfig = _dependencies.assistConfig;
    if (auto* view = _view.Get()) view->Setup(model);
}

void HudCommonController::Present(bool wasOnScreen) {
    // Removing first keeps a second Present without a Dismiss from subscribing the buttons twice,
    // which would handle each click twice.
    UnresgisterViewEvents();
    ResgisterViewEvents();
    if (auto* view = _view.Get()) view->Present(wasOnScreen);
}

void HudCommonController::Dismiss() {
    UnresgisterViewEvents();
    if (auto* view = _view.Get()) view->Dismiss();
}

void HudCommonController::ResgisterViewEvents() {
    auto* view = _view.Get();
    if (view == nullptr) return;
    _configSubscription = view->OnConfigClicked.Subscribe([this] { _onControlsPopUpClicked.Invoke(); });
    _backSubscription = view->OnBackClicked.Subscribe([this] { OnBackClicked(); });
}

void HudCommonController::UnresgisterViewEvents() {
    if (auto* view = _view.Get()) {
        view->OnConfigClicked.Unsubscribe(_configSubscription);
        view->OnBackClicked.Unsubscribe(_backSubscription);
    }
    // Cleared even when the view is gone, so an old handle is not used in a later call.
    _configSubscription = 0;
    _backSubscription = 0;
}

void HudCommonController::OnBackClicked() {
    if (!_dependencies.showConfirmation) return;
    Confirmation question;
    question.title = HudText::Localise(_localizationKeys.GiveUpTitle);
    question.message = HudText::Localise(_localizationKeys.GiveUpMsg);
    question.yes = HudText::Localise(_localizationKeys.GiveUpYes);
    question.no = HudText::Localise(_localizationKeys.GiveUpNo);
    // The answer callback copies giveUp and the place instead of capturing this, so it does not
    // depend on the controller still existing when the player answers. A no, or an unset giveUp,
    // does nothing.
    question.result = [giveUp = _dependencies.giveUp, lastPlace = _dependencies.versusMaxPlayers](bool yes) {
        if (yes && giveUp) giveUp(lastPlace);
    };
    _dependencies.showConfirmation(std::move(question));
}

void HudCommonController::RecreateMinimap(std::span<const Vector3> points) {
    if (auto* view = _view.Get()) view->RecreateMinimap(points);
}
void HudCommonController::SetSpeedText(float speed) {
    // The HUD is fixed to metric here: metres per second come in and the view shows km/h.
    if (auto* view = _view.Get()) view->SetSpeedText(speed, true);
}
void HudCommonController::SetTimerText(float timer) {
    if (auto* view = _view.Get()) view->SetTimerText(timer);
}
void HudCommonController::SetLastLapText(float timer) {
    if (auto* view = _view.Get()) view->SetLastLapText(timer);
}
void HudCommonController::SetBestLapText(float timer) {
    if (auto* view = _view.Get()) view->SetBestLapText(timer);
}
void HudCommonController::SetLaps(int lap, int lapTotal, bool show) {
    if (auto* view = _view.Get()) view->SetLaps(lap, lapTotal, show);
}
void HudCommonController::SetTutorialHud(bool enableBack) {
    if (auto* view = _view.Get()) view->SetTutorialHud(enableBack);
}
void HudCommonController::SetCountdownHud(bool enableBack) {
    if (auto* view = _view.Get()) view->SetCountdownHud(enableBack);
}
void HudCommonController::SetRaceHud(bool enableBack) {
    if (auto* view = _view.Get()) view->SetRaceHud(enableBack);
}
void HudCommonController::ShowMinimap() {
    if (auto* view = _view.Get()) view->ShowMinimap();
}
void HudCommonController::HideMinimap() {
    if (auto* view = _view.Get()) view->HideMinimap();
}
void HudCommonController::ShowLapTip(int lap, int lapTotal) {
    if (auto* view = _view.Get()) view->ShowLapTip(lap, lapTotal);
}
void HudCommonController::StartCountDown(float time, bool showAssistTip) {
    if (auto* view = _view.Get()) view->StartCountDown(time, showAssistTip);
}
void HudCommonController::ShowFinishedPanel() {
    if (auto* view = _view.Get()) view->ShowFinishedPanel();
}
void HudCommonController::PlayerLeft() {
    // Goes straight to the minimap, which exists only once the view has been attached.
    if (auto* view = _view.Get()) view->minimap().PlayerLeft();
}
void HudCommonController::UpdatePlayerPos(Vector3 pos, bool isLocalPlayer, int count) {
    auto* view = _view.Get();
    if (view == nullptr) return;
    // count is handed on as the rival's index and plays no part for the local car.
    if (isLocalPlayer) {
        view->minimap().SetPlayerPos(pos);
    } else {
        view->minimap().SetEnemyPos(pos, count);
    }
}
void HudCommonController::SetWaitingPanelState(bool state) {
    if (auto* view = _view.Get()) view->SetWaitingPanelState(state);
}
void HudCommonController::Hide() {
    if (auto* view = _view.Get()) view->Hide();
}
void HudCommonController::Show() {
    if (auto* view = _view.Get()) view->Show();
}

}  // namespace torvane
