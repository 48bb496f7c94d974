#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameStates.h"
#include "race/IRaceScreens.h"

namespace torvane::views {
class IViewController;
class Navigator;
class PopUpManager;
}  // namespace torvane::views

namespace torvane::app {

class ViewControllerFactory;

// What the track preview state shows of a race: its track, mode and laps.
struct RacePreview {
    std::string TrackName;
    GameMode Mode = GameMode::Versus;
    int NumberOfLaps = 0;
};

// What a race asks of the client shell, answered by the shell's own navigator: the HUD, race
// finished and podium states are entered like the menu's, with their parameters, and the
// race's pop-ups go on the shell's stack. What only the race's own presentation has (its HUD
// controllers, its camera rig, the final position) comes from the race's screens it wraps.
//
// The HUD states need the race's track, camera and mode: SetRace gives them before the race
// goes to a HUD state; until then those states get no parameter. The race's pop-up calls close
// only the pop-ups the race put up, never another one that lies on the shell's stack (a
// time-out, a screen's). Main thread only.
class NavigatorRaceScreens final : public IRaceScreens {
public:
    NavigatorRaceScreens(views::Navigator& navigator, views::PopUpManager& popUps, ViewControllerFactory& factory,
                         std::shared_ptr<IRaceScreens> race = nullptr);

    void SetRace(const HudFields& race) { _race = race; }
    // The track preview state shows nothing until it is given.
    void SetPreview(RacePreview preview) { _preview = std::move(preview); }

    void ShowSplash() override;
    void CloseTopPopUp() override;
    void DismissAllPopUps() override;
    void GotoState(GameState state) override;
    GameState CurrentState() const override;
    HudControllers GetHud(GameState state) override;
    std::shared_ptr<IGameCameraController> CameraController() override;
    void ShowFinalPosition(int position) override;
    void ShowRaceOverTimeTrial(const RaceState& raceState, const MatchConfig& matchConfig) override;
    void GotoPodium(const PodiumStateParam& param, float transition, const std::function<void()>& beforeLoadNewState) override;

private:
    views::GameStateParam ParamFor(GameState state) const;
    void Show(std::shared_ptr<views::IViewController> popUp);

    views::Navigator& _navigator;
    views::PopUpManager& _popUps;
    ViewControllerFactory& _factory;
    std::shared_ptr<IRaceScreens> _inner;
    std::optional<HudFields> _race;
    std::optional<RacePreview> _preview;
    // The race's pop-ups, oldest first.
    std::vector<std::weak_ptr<views::IViewController>> _shown;
};

}  // namespace torvane::app
