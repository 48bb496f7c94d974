/*
 * Lets race code drive a common HUD without testing whether one exists. The overrides discard
 * their arguments, so nothing passed to Setup is kept and the calls can come in any order.
 */
#pragma once

#include "race/hud/IHudCommonController.h"

namespace torvane {

// The common HUD where there is none: every call does nothing and the event is never raised.
class NullHudCommonController final : public IHudCommonController {
public:
    void Setup(views::IScreenContext&, const TrackController&, int) override {}
    platform::engine::Event<>& OnControlsPopUpClicked() override { return _onControlsPopUpClicked; }
    void RecreateMinimap(std::span<const platform::engine::Vector3>) override {}
    void SetSpeedText(float) override {}
    void SetTimerText(float) override {}
    void SetLastLapText(float) override {}
    void SetBestLapText(float) override {}
    void SetLaps(int, int, bool) override {}
    void SetTutorialHud(bool) override {}
    void SetCountdownHud(bool) override {}
    void SetRaceHud(bool) override {}
    void ShowMinimap() override {}
    void HideMinimap() override {}
    void ShowLapTip(int, int) override {}
    void StartCountDown(float, bool) override {}
    void ShowFinishedPanel() override {}
    void PlayerLeft() override {}
    void UpdatePlayerPos(platform::engine::Vector3, bool, int) override {}
    void SetWaitingPanelState(bool) override {}
    void Hide() override {}
    void Show() override {}

private:
    // Gives OnControlsPopUpClicked a real object to return by reference, so handlers can be
    // attached as on a visible HUD. The reference is valid only as long as this object lives.
    platform::engine::Event<> _onControlsPopUpClicked;
};

}  // namespace torvane
