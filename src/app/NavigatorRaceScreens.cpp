/*
 * Answers a race's screen requests with the shell's navigator and pop-up stack, and passes state
 * changes, the podium and the final position on to the wrapped race screens when there are any.
 * The HUD controllers and camera come from the wrapped screens alone, while the current state is
 * read from the navigator alone. The race's fields have to be set before a HUD state is entered,
 * because its parameter is built from them at that moment.
 */
#include "app/NavigatorRaceScreens.h"

#include "app/AGameState.h"
#include "app/ViewControllerFactory.h"
#include "screens/race/RaceFinishedViewController.h"
#include "screens/race/RaceOverTimeTrialPopUp.h"
#include "views/Navigator.h"
#include "views/PopUpManager.h"

namespace torvane::app {

NavigatorRaceScreens::NavigatorRaceScreens(views::Navigator& navigator, views::PopUpManager& popUps, ViewControllerFactory& factory,
                                           std::shared_ptr<IRaceScreens> race)
    : _navigator(navigator), _popUps(popUps), _factory(factory), _inner(std::move(race)) {}

void NavigatorRaceScreens::ShowSplash() { _popUps.ShowPopUp(_factory.CreateSplash()); }

void NavigatorRaceScreens::CloseTopPopUp() { _popUps.Back(); }

void NavigatorRaceScreens::DismissAllPopUps() {
    while (_popUps.IsShowing()) _popUps.Back();
}

// Each HUD state has its own parameter type, though both are filled from the same fields. A null
// result means either that no race is set or that the state takes nothing from here; the podium's
// parameter is built in GotoPodium.
views::GameStateParam NavigatorRaceScreens::ParamFor(GameState state) const {
    if (!_race) return nullptr;
    const HudFields& race = *_race;
    switch (state) {
        case GameState::Hud:
            return std::make_shared<HudState::HudStateParam>(race.CameraController, race.Track, race.GameMode, race.Online,
                                                             race.NumberOfLaps);
        case GameState::HudVersusState:
            return std::make_shared<HudVersusState::HudVersusStateParam>(race.CameraController, race.Track, race.GameMode, race.Online,
                                                                         race.NumberOfLaps);
        default: return nullptr;
    }
}

void NavigatorRaceScreens::GotoState(GameState state) {
    static_cast<void>(_navigator.GotoState(static_cast<int>(state), ParamFor(state), 0.0f, nullptr));
    // The shell's navigator is asked first, the wrapped screens second; GotoPodium uses the
    // opposite order.
    if (_inner) _inner->GotoState(state);
}

GameState NavigatorRaceScreens::CurrentState() const { return static_cast<GameState>(_navigator.CurrentState()); }

// Without wrapped screens the caller gets an empty set of controllers, so it must be ready for
// missing ones.
IRaceScreens::HudControllers NavigatorRaceScreens::GetHud(GameState state) { return _inner ? _inner->GetHud(state) : HudControllers{}; }

std::shared_ptr<IGameCameraController> NavigatorRaceScreens::CameraController() { return _inner ? _inner->CameraController() : nullptr; }

void NavigatorRaceScreens::ShowFinalPosition(int position) {
    // The position reaches the shell only through the controllers of the navigator's current
    // state, so the race finished state has to be entered before this call. In a state without
    // such a controller the loop changes nothing, and the wrapped screens are still told.
    if (const auto* state = dynamic_cast<const AGameState*>(&_navigator.State())) {
        for (const auto& controller : state->Controllers()) {
            if (auto* finished = dynamic_cast<screens::IRaceFinishedViewController*>(controller.get()))
                finished->ShowFinalPosition(position);
        }
    }
    if (_inner) _inner->ShowFinalPosition(position);
}

void NavigatorRaceScreens::ShowRaceOverTimeTrial(const RaceState& raceState, const MatchConfig& matchConfig) {
    _popUps.ShowPopUp(_factory.CreateRaceOverTimeTrialPopUpController(raceState, matchConfig));
}

// The race's chest record is the chest's configuration, not an inventory item: the podium gets
// none until the race hands over the item it won.
void NavigatorRaceScreens::GotoPodium(const PodiumStateParam& param, float transition, const std::function<void()>& beforeLoadNewState) {
    // The navigator takes a shared parameter of the podium state's own type, so the fields are
    // copied out of the caller's reference.
    auto podium = std::make_shared<PodiumState::PodiumStateParam>();
    podium->Drivers = param.Drivers;
    podium->Trophies = param.Trophies;
    podium->Prize = param.Prize;
    podium->TrackId = param.TrackId;
    podium->TourId = param.TourId;
    podium->NumberOfLaps = param.NumberOfLaps;
    // The race's own HUD listens to its cars, which the podium's load releases.
    if (_inner) _inner->GotoPodium(param, transition, nullptr);
    // The callback goes to the navigator only; the wrapped screens were given null, so it is not
    // handed out twice.
    static_cast<void>(_navigator.GotoState(static_cast<int>(GameState::Podium), std::move(podium), transition, beforeLoadNewState));
}

}  // namespace torvane::app
