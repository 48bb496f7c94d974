#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "race/hud/IHudCommonController.h"
#include "views/IViewController.h"

namespace torvane {

class AssistConfig;
class HudCommonView;
class IAssistPreferences;

// The common HUD's controller: what the race controllers call, forwarded to the view, and the
// view's two buttons: settings opens the controls pop-up (through OnControlsPopUpClicked),
// back asks whether to give the race up.
class HudCommonController final : public IHudCommonController, public views::IViewController {
public:
    struct LocalizationKeys {
        std::string GiveUpTitle = "give_up.title";
        std::string GiveUpMsg = "give_up.message";
        std::string GiveUpYes = "give_up.yes";
        std::string GiveUpNo = "give_up.no";
    };
    // The give-up question, localised, and where its answer goes.
    struct Confirmation {
        std::string title;
        std::string message;
        std::string yes;
        std::string no;
        std::function<void(bool)> result;
    };
    // What the application lends the HUD.
    struct Dependencies {
        std::shared_ptr<const IAssistPreferences> preferences;
        std::shared_ptr<const AssistConfig> assistConfig;
        // Shows a confirmation pop-up; without it the back button does nothing.
        std::function<void(Confirmation)> showConfirmation;
        // Records the given-up race at this place with no rewards and returns to the menu.
        std::function<void(int lastPlace)> giveUp;
        // The versus mode's largest field in the game data: the place a given-up race counts as.
        int versusMaxPlayers = 0;
    };

    HudCommonController(HudCommonView& view, Dependencies dependencies);
    ~HudCommonController() override;

    // The race's track: its centre line on the minimap, its laps counted on circuits only.
    void Setup(views::IScreenContext& screenContext, const TrackController& trackController, int numberOfLaps) override;
    void Setup(std::span<const platform::engine::Vector3> centreLine, bool isCircuit, int numberOfLaps);

    platform::engine::Event<>& OnControlsPopUpClicked() override { return _onControlsPopUpClicked; }
    void RecreateMinimap(std::span<const platform::engine::Vector3> points) override;
    void SetSpeedText(float speed) override;
    void SetTimerText(float timer) override;
    void SetLastLapText(float timer) override;
    void SetBestLapText(float timer) override;
    void SetLaps(int lap, int lapTotal, bool show) override;
    void SetTutorialHud(bool enableBack) override;
    void SetCountdownHud(bool enableBack) override;
    void SetRaceHud(bool enableBack) override;
    void ShowMinimap() override;
    void HideMinimap() override;
    void ShowLapTip(int lap, int lapTotal) override;
    void StartCountDown(float time, bool showAssistTip) override;
    void ShowFinishedPanel() override;
    void PlayerLeft() override;
    void UpdatePlayerPos(platform::engine::Vector3 pos, bool isLocalPlayer, int count) override;
    void SetWaitingPanelState(bool state) override;
    void Hide() override;
    void Show() override;

    // Subscribes the view's buttons; Dismiss removes them.
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    HudCommonView* view() const { return _view.Get(); }

private:
    void ResgisterViewEvents();
    void UnresgisterViewEvents();
    void OnBackClicked();

    platform::engine::Ref<HudCommonView> _view;
    Dependencies _dependencies;
    LocalizationKeys _localizationKeys;
    platform::engine::Event<> _onControlsPopUpClicked;
    platform::engine::Event<>::Subscription _configSubscription = 0;
    platform::engine::Event<>::Subscription _backSubscription = 0;
};

}  // namespace torvane
