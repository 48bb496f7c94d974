/*
 * Answers the tutorial's requests without a player: a tip is reported through OnStep, and what
 * would wait for someone is settled within the same call.
 */
#include "cli/HeadlessHudTutorialController.h"

namespace torvane {

HeadlessHudTutorialController::HeadlessHudTutorialController(ControlType current, ControlType alternative)
    : _current(current), _alternative(alternative) {}

void HeadlessHudTutorialController::Step(const std::string& step) const {
    if (OnStep) OnStep(step);
}

void HeadlessHudTutorialController::ShowWelcomeMessage() {
    Step("welcome");
    _welcomeTipEnded = true;
}

void HeadlessHudTutorialController::ShowRaceCoachAfterName() {
    Step("coach's welcome");
    _welcomeTipEnded = true;
}

void HeadlessHudTutorialController::ShowBrakeTip(int curveCount) {
    // Counts start at zero, so 0 reports "brake tip 1"; a negative count leaves the number out.
    Step(curveCount < 0 ? std::string("brake tip") : "brake tip " + std::to_string(curveCount + 1));
}

void HeadlessHudTutorialController::ShowRaceCoach() {
    Step("race coach");
    if (OnRaceCoachEnded) OnRaceCoachEnded();
}

void HeadlessHudTutorialController::ShowControllerPopUp(ControlChosen onChosen) {
    Step("control choice");
    const ControlType old = _current;
    _popUp.SetupLeftSlot({old, {}, {}});
    _popUp.SetupRightSlot({_alternative, {}, {}});
    _popUp.SetCurrent(old);
    _popUp.Show();
    // Subscribed before Confirm so that the choice is heard. The lambda captures locals by
    // reference, which holds because it is unsubscribed before they go out of scope. The flag and
    // the new scheme are set before onChosen runs, so the callback sees them updated.
    const auto token = _popUp.OnControlSelected.Subscribe([&](ControlType chosen) {
        _popUp.Hide();
        _current = chosen;
        _controlSelected = true;
        if (onChosen) onChosen(old, chosen);
    });
    _popUp.Confirm();
    _popUp.OnControlSelected.Unsubscribe(token);
}

}  // namespace torvane
