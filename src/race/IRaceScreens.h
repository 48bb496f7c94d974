#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/core/UniqueId.h"

namespace torvane {

class ChestData;
class DriverInfo;
class IGameCameraController;
class IHudCommonController;
class IHudInputController;
class IHudTutorialController;
class IHudVersusController;
class RaceState;
struct MatchConfig;

// The full-screen states of the client's navigator that the race moves between.
enum class GameState { Home = 0, Hud = 5, TrackPreview = 9, HudVersusState = 10, Podium = 11, RaceFinished = 12 };

struct PodiumStateParam {
    std::vector<std::shared_ptr<DriverInfo>> Drivers;
    std::int32_t Trophies = 0;
    std::int32_t Prize = 0;
    std::shared_ptr<const ChestData> Chest;
    UniqueId TrackId;
    UniqueId TourId;
    std::int32_t NumberOfLaps = 0;
};

// What a client's race asks of the application around it: the navigator's states, pop-ups
// and the HUD controllers of a state. Every operation does nothing here, which is what the
// headless client and the server-less tests get; the application shell overrides them.
class IRaceScreens {
public:
    struct HudControllers {
        std::shared_ptr<IHudCommonController> Common;
        std::shared_ptr<IHudVersusController> Versus;
        std::shared_ptr<IHudInputController> Input;
        std::shared_ptr<IHudTutorialController> Tutorial;
    };

    virtual ~IRaceScreens() = default;

    virtual void ShowSplash() {}
    virtual void CloseTopPopUp() {}
    virtual void DismissAllPopUps() {}
    virtual void GotoState(GameState state) { _current = state; }
    virtual GameState CurrentState() const { return _current; }
    // The HUD controllers a state creates, without presenting it; none where it has none.
    virtual HudControllers GetHud(GameState) { return {}; }
    // The race scene's camera controller; none where the scene has none.
    virtual std::shared_ptr<IGameCameraController> CameraController() { return nullptr; }
    virtual void ShowFinalPosition(int) {}
    virtual void ShowRaceOverTimeTrial(const RaceState&, const MatchConfig&) {}
    // beforeLoadNewState runs before the podium loads.
    virtual void GotoPodium(const PodiumStateParam&, float /*transition*/, const std::function<void()>& beforeLoadNewState) {
        if (beforeLoadNewState) beforeLoadNewState();
    }

protected:
    GameState _current = GameState::Home;
};

}  // namespace torvane
