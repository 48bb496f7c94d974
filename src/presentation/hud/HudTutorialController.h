#pragma once

#include <functional>
#include <map>
#include <memory>

#include "config/driving/ControlType.h"
#include "config/game/GameMode.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "race/hud/IHudTutorialController.h"
#include "race/tutorial/TutorialControllerPopUp.h"
#include "views/IViewController.h"

namespace torvane {

class HudTutorialView;
class IHudInputController;
class IHudVersusController;
class ITorvaneAnalytics;

// The tutorial HUD's controller: each tip the tutorial asks for, with its analytics event,
// the control-choice sequence, and the intro's end (back to the menu).
class HudTutorialController final : public IHudTutorialController, public views::IViewController {
public:
    struct Dependencies {
        std::shared_ptr<ITorvaneAnalytics> analytics;
        // The device settings' scheme, and storing a new one.
        std::function<ControlType()> selectedControl;
        std::function<void(ControlType)> cacheSelectedControl;
        // The input configuration's second scheme to offer.
        ControlType alternativeTutorialControl = ControlType::Accelerometer;
        // The control-scheme descriptions by scheme.
        std::map<ControlType, ControlDescription> controlsDescriptionData;
        // Marks the intro done, caches the menu views and returns to the menu.
        std::function<void()> finishIntro;
        int raceCount = 0;
    };

    HudTutorialController(HudTutorialView& view, Dependencies dependencies);
    ~HudTutorialController() override;

    void Setup(IHudInputController* hudInputController, IHudVersusController* hudVersusController, GameMode gameMode);

    platform::engine::Event<float>& EventSetGameSpeed() override { return _eventSetGameSpeed; }
    bool ControlSelected() const override { return _controlSelected; }
    void SetControlSelected(bool selected) override { _controlSelected = selected; }
    bool WelcomeTipEnded() const override { return _welcomeTipEnded; }

    void ShowWelcomeMessage() override;
    void ShowSpeedTip() override;
    void ShowCurveTip(int curveCount) override;
    void ShowBrakeTip(int curveCount) override;
    void ShowBrakeGameplayTip() override;
    void ShowMiniGameTip() override;
    void ShowRaceCoach() override;
    void ShowRaceCoachAfterName() override;
    void ShowNitroTip() override;
    void ShowControllerPopUp(ControlChosen onChosen) override;
    void ShowControlSelect();
    void NoShowControlPopup();

    // Subscribes the view's events; Dismiss removes them.
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    HudTutorialView* view() const { return _view.Get(); }

private:
    void ResgisterViewEvents();
    void UnresgisterViewEvents();
    void OnShowRaceCoachEnded();
    void OnControlSelected(ControlType control);
    ControlType SelectedControl() const;
    ControlDescription Description(ControlType control) const;

    platform::engine::Ref<HudTutorialView> _view;
    Dependencies _dependencies;
    IHudInputController* _hudInputController = nullptr;
    float _time = 0.0f;
    bool _controlSelected = false;
    bool _welcomeTipEnded = false;
    ControlType _oldControl = ControlType::None;
    ControlChosen _onChosen;
    platform::engine::Event<float> _eventSetGameSpeed;
    platform::engine::Event<float>::Subscription _gameSpeedSubscription = 0;
    platform::engine::Event<>::Subscription _welcomeSubscription = 0;
    platform::engine::Event<>::Subscription _coachSubscription = 0;
    platform::engine::Event<ControlType>::Subscription _controlSubscription = 0;
};

}  // namespace torvane
