#pragma once

#include <span>

#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

namespace views {
class IScreenContext;
}

class TrackController;

// The common in-race HUD: speed, times, laps, countdown and minimap. The race controllers
// always hold one; NullHudCommonController stands in on the server and whenever no HUD exists.
class IHudCommonController {
public:
    virtual ~IHudCommonController() = default;

    virtual void Setup(views::IScreenContext& screenContext, const TrackController& trackController, int numberOfLaps) = 0;
    virtual platform::engine::Event<>& OnControlsPopUpClicked() = 0;
    virtual void RecreateMinimap(std::span<const platform::engine::Vector3> points) = 0;
    // m/s; the HUD shows km/h.
    virtual void SetSpeedText(float speed) = 0;
    virtual void SetTimerText(float timer) = 0;
    virtual void SetLastLapText(float timer) = 0;
    virtual void SetBestLapText(float timer) = 0;
    virtual void SetLaps(int lap, int lapTotal, bool show) = 0;
    virtual void SetTutorialHud(bool enableBack) = 0;
    virtual void SetCountdownHud(bool enableBack) = 0;
    virtual void SetRaceHud(bool enableBack) = 0;
    virtual void ShowMinimap() = 0;
    virtual void HideMinimap() = 0;
    virtual void ShowLapTip(int lap, int lapTotal) = 0;
    virtual void StartCountDown(float time, bool showAssistTip) = 0;
    virtual void ShowFinishedPanel() = 0;
    virtual void PlayerLeft() = 0;
    // The player's dot when isLocalPlayer, else opponent dot number count.
    virtual void UpdatePlayerPos(platform::engine::Vector3 pos, bool isLocalPlayer, int count) = 0;
    virtual void SetWaitingPanelState(bool state) = 0;
    virtual void Hide() = 0;
    virtual void Show() = 0;
};

}  // namespace torvane
