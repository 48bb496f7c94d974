#include "screens/race/RaceOverTimeTrialPopUp.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceState.h"
#include "screens/race/RaceOverPanels.h"
#include "screens/race/RaceOverRows.h"
#include "services/TorvaneAnalytics.h"
#include "views/PopUpManager.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void RaceOverTimeTrialPopUpView::OnAttached() {
    views::ViewBinder(instance()).Bind("_content", _content).Check();
    _rowTemplate = platform::ui::UiTemplate::LoadOrThrow(kRowTemplate);
    OnClick("_continueButton", [this] { ContinueClicked(); });
}

void RaceOverTimeTrialPopUpView::Setup(const RaceOverTimeTrialPopUpModel& model) {
    for (const auto& row : _rows) platform::engine::Object::Destroy(row.root());
    _rows.clear();
    int lap = 1;
    for (const float time : model.LapTimes) {
        _rows.push_back(AddListRow(*_rowTemplate, *_content));
        LapElement::On(_rows.back()).Setup(lap++, time);
    }
}

std::vector<std::pair<std::string, std::string>> RaceOverTimeTrialPopUpView::Rows() const {
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& row : _rows)
        rows.emplace_back(row.Get<platform::ui::Text>("_lap").text(), row.Get<platform::ui::Text>("_time").text());
    return rows;
}

// A time trial has one car; a race state without its lap times lists none.
void RaceOverTimeTrialPopUpController::Setup(views::IScreenContext& context, const RaceState& raceState, const MatchConfig& matchConfig,
                                             std::function<void()> backToMenu) {
    _matchConfig = matchConfig;
    _backToMenu = std::move(backToMenu);
    _built = {};
    if (raceState.raceEndLapTimes && !raceState.raceEndLapTimes->Empty()) _built.LapTimes = raceState.raceEndLapTimes->begin()->second;
    SetupScreen(context);
}

void RaceOverTimeTrialPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->OnContinueClicked, [this] { OnContinue(); });
}

void RaceOverTimeTrialPopUpController::OnContinue() {
    if (auto* analytics = context().analytics()) analytics->MatchReview(_matchConfig.MatchId, _matchConfig.GameMode);
    auto backToMenu = _backToMenu;
    context().popUps().Close(*this);
    if (backToMenu) backToMenu();
}

}  // namespace torvane::screens
