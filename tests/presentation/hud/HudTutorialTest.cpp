/*
 * Plays the tutorial's tips frame by frame and checks them from three sides: the panel the view
 * shows, the game speeds published, and the calls that reach recording controls and analytics. A
 * test sets the direction and dragging fields of the controls, and the tips read them as frames
 * run. Most timings are counted in frames of 0.25 s, so changing a tip's duration shifts the frame
 * counts here.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "driving/input/IHudInputController.h"
#include "presentation/hud/HudTutorialView.h"
#include "race/hud/NullHudVersusController.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {
namespace {

using Tip = HudTutorialView::Tip;

// The tutorial's analytics events, by name and value; the rest of the vocabulary does nothing.
class RecordingAnalytics final : public NullTorvaneAnalytics {
public:
    std::vector<std::string> events;

    void TutorialControl(ControlType control, ControlType newControl, bool noShow) override {
        // Controls are written as their enum numbers, so renumbering ControlType changes the texts
        // the tests expect.
        events.push_back("Tutorial_Control " + std::to_string(static_cast<int>(control)) + " " +
                         std::to_string(static_cast<int>(newControl)) + (noShow ? " no_show" : ""));
    }
    void TutorialAcceleration() override { events.push_back("Tutorial_Acceleration"); }
    void TutorialCurve(int curve) override { events.push_back("Tutorial_Curve " + std::to_string(curve)); }
    void TutorialNitro() override { events.push_back("Tutorial_Nitro"); }
    void TutorialBrake() override { events.push_back("Tutorial_Brake"); }
    void TutorialCompleteFirstLap(float) override { events.push_back("Tutorial_Complete_First_Lap"); }
    void TutorialFinishedFirstLap(float) override { events.push_back("Tutorial_Finished_First_Lap"); }
};

// The player's controls as the tips read them: a direction and whether a finger is down.
class HandControls final : public IHudInputController {
public:
    void Setup(views::IScreenContext&, GameCameraController*, const InputCalibrationData&) override {}
    Vector2 Direction() const override { return direction; }
    void Hide() override {}
    void Show() override {}
    void SetCarFields(ICar&, ACarInputHandler&, platform::engine::Transform*) override {}
    void SetControlSensitivity() override { calls.push_back("sensitivity"); }
    void UpdateSelectedControl() override { calls.push_back("selected control"); }
    void UpdateAssists() override {}
    void HighlightBrakeButtons() override { calls.push_back("highlight brakes"); }
    void CallBrakeAttention(float) override {}
    // The duration is cut to whole seconds and a side is added only when true, so "control tips 7
    // left" also says that right was false.
    void ShowControlTipsConditioned(bool, float tipDuration, bool left, bool right) override {
        calls.push_back("control tips " + std::to_string(static_cast<int>(tipDuration)) + (left ? " left" : "") + (right ? " right" : ""));
    }
    bool IsDragging() const override { return dragging; }
    void SetBrakeButtonsState(bool) override {}

    Vector2 direction = Vector2::Zero();
    bool dragging = false;
    std::vector<std::string> calls;
};

class HudTutorial : public testing::HudWorld {
protected:
    RaceHudView::Dependencies Dependencies() override {
        RaceHudView::Dependencies dependencies;
        dependencies.input = controls;
        dependencies.tutorial.analytics = analytics;
        // The selection is read and written through these two callbacks, so a control confirmed in
        // the pop-up is at once visible to the test in selected.
        dependencies.tutorial.selectedControl = [this] { return selected; };
        dependencies.tutorial.cacheSelectedControl = [this](ControlType control) { selected = control; };
        // This is the control the pop-up offers in its right slot.
        dependencies.tutorial.alternativeTutorialControl = ControlType::Accelerometer;
        dependencies.tutorial.finishIntro = [this] { ++introsFinished; };
        return dependencies;
    }
    // Each call starts a fresh tutorial HUD with fresh controls and records.
    void SetUp() override {
        // The order matters: HudWorld::SetUp() calls Dependencies(), which hands these objects
        // over, so they must be renewed first. The speed event can be subscribed to only
        // afterwards, once the controllers exist.
        controls = std::make_shared<HandControls>();
        analytics = std::make_shared<RecordingAnalytics>();
        selected = ControlType::LeftRightOpposingSide;
        speeds.clear();
        HudWorld::SetUp();
        controllers.Tutorial->EventSetGameSpeed().Subscribe([this](float speed) { speeds.push_back(speed); });
    }
    HudTutorialView& view() const { return hud->tutorialView(); }
    IHudTutorialController& tutorial() const { return *controllers.Tutorial; }

    std::shared_ptr<HandControls> controls;
    std::shared_ptr<RecordingAnalytics> analytics;
    ControlType selected = ControlType::None;
    std::vector<float> speeds;
    int introsFinished = 0;
};

TEST_F(HudTutorial, ABrakeTipEndsAtTheFirstBrakingFrameAfterTwoSeconds) {
    Frames(1, 0.25f);
    tutorial().ShowBrakeTip(-1);
    EXPECT_EQ(analytics->events, std::vector<std::string>{"Tutorial_Brake"});
    EXPECT_EQ(speeds, std::vector<float>{0.25f});
    EXPECT_TRUE(view().TipShown(Tip::Brake));
    EXPECT_TRUE(view().HoldRight()) << "the left/right scheme's brake panel has the thumb animation";
    EXPECT_EQ(controls->calls, std::vector<std::string>{"highlight brakes"});

    // Braking is held from the start. The tip's own first step and six frames make 7 x 0.25 = 1.75
    // s, so the panel must stay; the seventh frame reaches 2 s.
    controls->direction = {0.0f, -1.0f};
    Frames(6, 0.25f);  // 1.75 s: braking this early does not count
    EXPECT_TRUE(view().PanelShown());
    EXPECT_EQ(speeds.size(), 1u);
    Frames(1, 0.25f);  // 2 s: it counts, the tip ends on the next frame
    Frames(1, 0.25f);
    EXPECT_FALSE(view().PanelShown()) << "a tip ended early disappears without fading";
    // The slowdown to 0.25 is followed by a single return to 1, so ending early restores the speed
    // just once.
    EXPECT_EQ(speeds, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_FALSE(view().HoldRight());
}

TEST_F(HudTutorial, AFirstCurveTipEndsOnlyOnALeftwardInputWhileTouchingAfterTwoSeconds) {
    struct Case {
        Vector2 direction;
        bool dragging;
        bool endsEarly;
    };
    // The first case meets both conditions; the others each break one: no touch, a rightward
    // direction, and a leftward one of 0.05, too slight to count.
    const Case cases[] = {
        {{-0.5f, 1.0f}, true, true}, {{-0.5f, 1.0f}, false, false}, {{0.5f, 1.0f}, true, false}, {{-0.05f, 1.0f}, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction.x) + (c.dragging ? " touching" : ""));
        SetUp();
        tutorial().ShowCurveTip(0);
        controls->direction = c.direction;
        controls->dragging = c.dragging;
        // Nine frames are 2.25 s, just past the two seconds before which input is ignored. The 20
        // frames below bring the total to 7.25 s, past the tip's limit.
        Frames(9, 0.25f);
        EXPECT_EQ(view().PanelShown(), !c.endsEarly);
        // Two speeds are the slowdown and the return to normal; one means the tip is still holding
        // the game slow.
        EXPECT_EQ(speeds.size(), c.endsEarly ? 2u : 1u) << "the game speed comes back when the tip ends";
        Frames(20, 0.25f);
        EXPECT_FALSE(view().PanelShown()) << "seven seconds at most";
        EXPECT_EQ(controls->calls.front(), "control tips 7 left");
        EXPECT_EQ(analytics->events.back(), "Tutorial_Curve 0");
    }
}

TEST_F(HudTutorial, AfterAnyAbilityPressEveryNitroTipEndsOnItsFirstFrame) {
    tutorial().ShowNitroTip();
    // One second without a press leaves the tip up, so its end below comes from the ability event.
    Frames(4, 0.25f);
    EXPECT_TRUE(view().PanelShown());
    // The press is raised on the versus controller, not the tutorial's, so this also covers the
    // link between the two.
    controllers.Versus->OnAbilitySent().Invoke(0);
    Frames(2, 0.25f);
    EXPECT_FALSE(view().PanelShown());
    // Cleared so that only the second tip's speeds remain. No further press is made: the earlier
    // one is remembered, and the tip still slows the game to 0.1 before restoring it.
    speeds.clear();
    tutorial().ShowNitroTip();
    Frames(2, 0.25f);
    EXPECT_FALSE(view().PanelShown());
    EXPECT_EQ(speeds, (std::vector<float>{0.1f, 1.0f}));
}

TEST_F(HudTutorial, BrakingGameTipsLeaveThePanelHalfSizeAtTheAnchor) {
    tutorial().ShowMiniGameTip();
    // Five seconds let the shrinking finish. This tip does not close but stays opaque at scale
    // 0.5, at the scaled-down position.
    Frames(20, 0.25f);
    EXPECT_TRUE(view().PanelShown());
    EXPECT_FLOAT_EQ(view().PanelAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(view().PanelScale().x, 0.5f);
    EXPECT_FLOAT_EQ(view().PanelPosition().x, view().ScaledDownPosition().x);
    tutorial().ShowSpeedTip();
    // No frame runs in between, so the scale must be reset within ShowSpeedTip() itself.
    EXPECT_FLOAT_EQ(view().PanelScale().x, 0.8f) << "the next tip resets it";
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"Tutorial_Complete_First_Lap", "Tutorial_Acceleration"}));
}

TEST_F(HudTutorial, WelcomeAndCoachTipsEndTheirWaitAndTheIntro) {
    EXPECT_FALSE(tutorial().WelcomeTipEnded());
    tutorial().ShowWelcomeMessage();
    // 23 frames are 5.75 s and two more make 6.25 s, so the welcome wait must end between these
    // times.
    Frames(23, 0.25f);
    EXPECT_FALSE(tutorial().WelcomeTipEnded());
    Frames(2, 0.25f);
    EXPECT_TRUE(tutorial().WelcomeTipEnded());

    tutorial().ShowRaceCoach();
    // 18 frames are 4.5 s, by which time the intro must have been finished exactly once.
    Frames(18, 0.25f);
    EXPECT_EQ(introsFinished, 1);
    EXPECT_EQ(analytics->events.back(), "Tutorial_Finished_First_Lap");
}

TEST_F(HudTutorial, ConfirmingAControlStoresItAndShowsTipsOnlyForANewOne) {
    struct Case {
        bool pickRight;
        ControlType chosen;
        std::vector<std::string> calls;
    };
    // Confirming without a pick keeps the current control and still refreshes selection and
    // sensitivity. A different control adds the tips, with duration -1 and no side.
    const Case cases[] = {
        {false, ControlType::LeftRightOpposingSide, {"selected control", "sensitivity"}},
        {true, ControlType::Accelerometer, {"selected control", "sensitivity", "control tips -1"}},
    };
    for (const Case& c : cases) {
        // Each case needs its own HUD, since the previous one left a changed selection and
        // recorded calls behind.
        SetUp();
        std::vector<std::pair<ControlType, ControlType>> reported;
        tutorial().ShowControllerPopUp(
            [&](ControlType oldControl, ControlType newControl) { reported.emplace_back(oldControl, newControl); });
        EXPECT_TRUE(view().controlPopUp().Shown());
        if (c.pickRight) view().controlPopUp().RightSlot().Select();
        view().controlPopUp().Confirm();
        Frames(1);
        EXPECT_FALSE(view().controlPopUp().Shown());
        EXPECT_EQ(selected, c.chosen);
        EXPECT_TRUE(tutorial().ControlSelected());
        EXPECT_EQ(controls->calls, c.calls);
        ASSERT_EQ(reported.size(), 1u);
        // selected has been overwritten by now, so the old control can be checked only through the
        // value the callback received.
        EXPECT_EQ(reported[0].first, ControlType::LeftRightOpposingSide);
        EXPECT_EQ(reported[0].second, c.chosen);
        // The 1 is the enum number of LeftRightOpposingSide, the control SetUp() selects.
        EXPECT_EQ(analytics->events.back(), "Tutorial_Control 1 " + std::to_string(static_cast<int>(c.chosen)));
    }
}

}  // namespace
}  // namespace torvane
