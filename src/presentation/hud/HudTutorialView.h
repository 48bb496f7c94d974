#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/driving/ControlType.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "presentation/hud/HudTutorialModel.h"
#include "race/tutorial/TutorialControllerPopUp.h"
#include "views/AView.h"

namespace torvane {

namespace platform::ui {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace platform::ui

// The tutorial's coaching tips in one shared panel that shows a tip, keeps it for a set time
// and fades it out or shrinks it into a corner, and the flows of the curve, brake and nitro
// tips that slow the game while the tip is up and end it early once the player does what it
// asks. Its timed effects advance in Tick, once a frame, while the view is on screen.
class HudTutorialView final : public views::AView<HudTutorialModel> {
public:
    static constexpr std::string_view kClassName = "HudTutorialView";
    // Steering or braking counts only from this long into a tip.
    static constexpr float kFlowGraceSeconds = 2.0f;
    static constexpr float kSlowGameSpeed = 0.25f;
    static constexpr float kNitroGameSpeed = 0.1f;

    enum class Tip { Welcome, Speed, Curve, Brake, Nitro, BrakeGame, RaceCoach, RaceCoachAfterName };

    struct LocalizationKeys {
        std::string SwipeSimpleCarSpeed = "tutorial.tip_swipe_speed";
        std::string LeftRight = "tutorial.tip_curve_left_right";
        std::string LeftRightSameSide = "tutorial.tip_curve_left_right_same_side";
        std::string SwipeCarButton = "tutorial.tip_swipe_button";
        std::string SwipeCarButtonAccumulate = "tutorial.tip_swipe_button_accumulate";
        std::string SwipeDirection = "tutorial.tip_swipe_direction";
        std::string Slider = "tutorial.tip_slider";
        std::string Accelerometer = "tutorial.tip_curve_tilt";
    };
    struct BrakePanelByControlType {
        platform::engine::Entity* _brakePanel = nullptr;
        ControlType _controlType = ControlType::None;
        bool _showThumbAnimation = false;
    };

    void Setup(const HudTutorialModel& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    // Shows one tip's text in the panel with the others in `hidden` put away, for `duration`
    // seconds; `stopOthers` ends the tips and flows already running first.
    void ShowTip(Tip tip, std::initializer_list<Tip> hidden, float duration, bool stopOthers);
    void StartShowTip(std::function<void()> onEnd);
    void StartShowTipAndScaleDown(std::function<void()> onEnd);
    void StartCurveFlow(ControlType control, int curveCount);
    void StartBrakeFlow(ControlType control);
    void StartNitroFlow();
    void WelcomeEnd() { OnWelcomeTipEnded.Invoke(); }
    void AfterNameEnd();
    void ShowControlChoice(ControlDescription current, ControlDescription alternative);
    void ShowControlSelect();
    // The ready button.
    void ReadyClicked() { OnShowRaceCoachEnded.Invoke(); }
    void StopAllRoutines();

    void Tick(float deltaTime);

    float tipDuration() const { return _tipDuration; }
    bool TipShown(Tip tip) const;
    bool PanelShown() const;
    float PanelAlpha() const;
    platform::engine::Vector3 PanelScale() const;
    platform::engine::Vector2 PanelPosition() const;
    platform::engine::Vector2 ScaledDownPosition() const;
    bool HoldRight() const { return _holdRight; }
    TutorialControllerPopUp& controlPopUp() { return _tutorialControllerPopUp; }
    std::vector<BrakePanelByControlType>& brakeDescriptions() { return _brakeDescriptions; }
    LocalizationKeys& localizationKeys() { return _localizationKeys; }
    int runningRoutines() const { return static_cast<int>(_routines.size()); }

    float _tipDuration = 3.0f;
    float _tipFadeDuration = 0.5f;
    platform::engine::Vector3 TipScale{0.8f, 0.8f, 0.8f};

    platform::engine::Event<float> OnSetGameSpeed;
    platform::engine::Event<> OnWelcomeTipEnded;
    platform::engine::Event<> OnShowRaceCoachEnded;
    platform::engine::Event<ControlType> OnControlSelected;

protected:
    void OnAttached() override;

private:
    struct Routine {
        std::function<bool(float)> step;
        int startedFrame = 0;
        bool ended = false;
    };
    // Runs the first step now, as the engine's routines do, and keeps it while it goes on.
    void StartRoutine(std::function<bool(float)> step);
    platform::ui::Text* Label(Tip tip) const;
    void SetCurveHand(bool shown);

    platform::ui::CanvasGroup* _tipPanel = nullptr;
    platform::ui::RectTransform* _tipPanelRect = nullptr;
    std::map<Tip, platform::ui::Text*> _tips;
    platform::engine::Entity* _curveTipAnimator = nullptr;
    bool _holdRight = false;
    platform::engine::Entity* _controlChoicePanel = nullptr;
    platform::engine::Entity* _controlPopUpPanel = nullptr;
    platform::ui::Text* _leftSlotLabel = nullptr;
    platform::ui::Text* _rightSlotLabel = nullptr;
    platform::ui::RectTransform* _tipScaledDownAnchor = nullptr;
    LocalizationKeys _localizationKeys;
    TutorialControllerPopUp _tutorialControllerPopUp;
    std::vector<BrakePanelByControlType> _brakeDescriptions;
    IHudInputController* _hudInputController = nullptr;
    IHudVersusController* _hudVersusController = nullptr;
    platform::engine::Event<int>::Subscription _abilitySubscription = 0;
    GameMode _gameMode = GameMode::Tutorial;
    int _raceCount = 0;
    platform::engine::Vector2 _tipPanelStartAnchoredPos;
    bool _abilityUsed = false;
    // Shared, so a routine that ends every routine from inside its step lives to its end.
    std::vector<std::shared_ptr<Routine>> _routines;
    int _generation = 0;
};

}  // namespace torvane
