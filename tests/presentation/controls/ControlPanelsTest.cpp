/*
 * Feeds scripted fingers, keys and tilt to the control panels and checks the steering, throttle
 * and brake flags they set. On each frame the shared tracker reads the pointers first and then
 * every added panel refreshes from it, so input queued before a call to Frames shows in the flags
 * after it. Brake buttons, tips and warnings are called directly on the panels. The panels differ
 * in how they brake, and the tests pin down those differences.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/InputFrames.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/controls/TouchDrag.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Input;

// A 1000 x 500 screen: left area on the left third, right area on the right third; the tilt
// panel's brake area is the left third.
class ControlPanelsTest : public testing::InputFramesTest {
protected:
    void SetUp() override {
        InputFramesTest::SetUp();
        drag = Entity::Create("Tracker")->AddComponent<TouchDrag>();
        drag->touchPath = true;
        drag->multiTouch = true;
        OnEachFrame([this] {
            // The tracker must run before the panels, or they would refresh from the previous
            // frame's fingers.
            drag->Track();
            for (ITouchInputController* panel : panels) panel->Refresh();
        });
    }

    template <class Panel>
    Panel* Add() {
        auto* panel = Entity::Create("Panel")->AddComponent<Panel>(drag);
        // Chosen at compile time, because only the left-right family has two steering areas; the
        // tilt panel has a single brake area and would not compile with the first branch.
        if constexpr (std::is_base_of_v<LeftRightBreakTouchInputController, Panel>) {
            panel->leftArea = {{0.0f, 0.0f}, {333.0f, 500.0f}};
            panel->rightArea = {{666.0f, 0.0f}, {1000.0f, 500.0f}};
        } else {
            panel->brakeArea = {{0.0f, 0.0f}, {333.0f, 500.0f}};
        }
        panels.push_back(panel);
        return panel;
    }

    // Only x matters to the tests: 100 falls in the left area, 900 in the right one and 500 in
    // neither.
    void Down(int id, float x) { Pointer(Kind::PointerDown, id, {x, 250.0f}); }

    KeyboardInputView* AddKeyboard() {
        // The keyboard panel takes no tracker, so it cannot be made by Add.
        auto* panel = Entity::Create("Keyboard")->AddComponent<KeyboardInputView>();
        panels.push_back(panel);
        return panel;
    }

    TouchDrag* drag = nullptr;
    std::vector<ITouchInputController*> panels;
};

TEST_F(ControlPanelsTest, TheLeftRightPanelSteersWithItsAreasAndBrakesWithItsButtons) {
    auto* panel = Add<LeftRightBreakTouchInputController>();
    Frames(1);
    EXPECT_TRUE(panel->Accel) << "the car accelerates from the panel's first frame";
    EXPECT_FALSE(panel->IsDragging) << "no finger, nothing held";
    // Fingers stay down until released, so the second one below joins the first and both areas are
    // held at once.
    Down(1, 100.0f);
    Frames(1);
    EXPECT_TRUE(panel->Left);
    EXPECT_FALSE(panel->Right);
    Down(2, 900.0f);
    Frames(1);
    EXPECT_TRUE(panel->Left && panel->Right && panel->IsDragging);
    panel->BrakeTriggered();
    EXPECT_TRUE(panel->Break);
    EXPECT_FALSE(panel->Accel);
    panel->BrakeReleased();
    EXPECT_TRUE(panel->Accel);
    EXPECT_FALSE(panel->Break);
}

TEST_F(ControlPanelsTest, BothAreasBrakeOnlyWhereBrakingIsAllowed) {
    auto* panel = Add<LeftRightBothBreakTouchInputController>();
    Down(1, 100.0f);
    Down(2, 900.0f);
    Frames(1);
    EXPECT_TRUE(panel->Left && panel->Right) << "braking not allowed: both steer";
    EXPECT_TRUE(panel->Accel);
    // The two fingers are still down; the same touch that steered both ways now brakes, and
    // neither side steers any more.
    panel->SetBrakeButtonsState(true);
    Frames(1);
    EXPECT_TRUE(panel->Break);
    EXPECT_FALSE(panel->Accel || panel->Left || panel->Right);
    Down(3, 500.0f);
    Frames(1);
    // The rule runs after every finger: a third one in neither area undoes the brake.
    EXPECT_FALSE(panel->Break);
    EXPECT_TRUE(panel->Accel);
}

TEST_F(ControlPanelsTest, TheTiltPanelSteersThroughItsCurveAndBrakesWhileAFingerIsInTheArea) {
    auto* panel = Add<AccelerometerBreakTouchInput>();
    testing::RaceCarEnd end;
    Input::SetAcceleration({-0.2f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(panel->Direction.x, 0.0f) << "no car, no work";
    panel->SetDependencies(&end.AddCar(testing::CarKind::LocalOffline));
    panel->SetSensitivity(2.0f);
    Frames(1);
    // 0.2 g x 2 on the curve reaching full lock at 0.5: 0.8 to the left.
    EXPECT_FLOAT_EQ(panel->Direction.x, -0.8f);
    EXPECT_TRUE(panel->Accel);
    Down(1, 100.0f);
    Frames(1);
    // The second finger is outside the brake area and must not cancel the brake held by the first,
    // unlike the third finger on the two-area panel.
    Down(2, 900.0f);
    Frames(1);
    EXPECT_TRUE(panel->Break);
    EXPECT_FALSE(panel->Accel);
    Input::SetAcceleration({0.0f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(panel->Direction.x, panel->accelToSteerCurve.Evaluate(0.0f));
}

TEST_F(ControlPanelsTest, TheKeyboardPanelReadsTheKeys) {
    auto* panel = AddKeyboard();
    struct Case {
        std::vector<const char*> keys;
        bool keyboardAccel, left, right, accel, brake;
    };
    // With keyboardAccel off the car accelerates by itself until s brakes; with it on, throttle
    // needs w, so no key means neither. Opposite steering keys are both reported and do not cancel
    // out.
    const Case cases[] = {
        {{}, false, false, false, true, false}, {{"a"}, false, true, false, true, false}, {{"a", "d", "s"}, false, true, true, false, true},
        {{}, true, false, false, false, false}, {{"w"}, true, false, false, true, false},
    };
    for (const Case& c : cases) {
        for (const char* key : c.keys) Key(key, true);
        panel->keyboardAccel = c.keyboardAccel;
        Frames(1);
        EXPECT_EQ(panel->Left, c.left);
        EXPECT_EQ(panel->Right, c.right);
        EXPECT_EQ(panel->Accel, c.accel);
        EXPECT_EQ(panel->Break, c.brake);
        // The keys are let go and a frame is run, so the next case starts with nothing held.
        for (const char* key : c.keys) Key(key, false);
        Frames(1);
    }
}

TEST_F(ControlPanelsTest, TipsShowOnceOnTheLeftRightPanelEveryTimeOnTheOthers) {
    auto* leftRight = Add<LeftRightBreakTouchInputController>();
    auto* both = Add<LeftRightBothBreakTouchInputController>();
    auto* tilt = Add<AccelerometerBreakTouchInput>();
    std::vector<float> shown[3];
    leftRight->EventShowTips.Subscribe([&](float seconds, bool, bool) { shown[0].push_back(seconds); });
    both->EventShowTips.Subscribe([&](float seconds, bool, bool) { shown[1].push_back(seconds); });
    tilt->EventShowTips.Subscribe([&](float seconds, bool, bool) { shown[2].push_back(seconds); });
    for (auto* panel : std::initializer_list<ITouchInputController*>{leftRight, both, tilt}) {
        // A negative duration means none was given. The left-right panel passes it on and then
        // ignores the second call, while the tilt panel replaces it with 3 s.
        panel->ShowControlTips(-1.0f, false, false);
        panel->ShowControlTips(2.0f, true, false);
    }
    EXPECT_EQ(shown[0], (std::vector<float>{-1.0f}));
    EXPECT_EQ(shown[1], (std::vector<float>{-1.0f, 2.0f}));
    EXPECT_EQ(shown[2], (std::vector<float>{3.0f, 2.0f})) << "no duration on the tilt tip: 3 s";
}

TEST_F(ControlPanelsTest, HidingTheReverseTipGivesTheThrottleBack) {
    auto* panel = Add<LeftRightBreakTouchInputController>();
    panel->SetReverseTipState(true);
    panel->BrakeTriggered();
    // The tip is already shown, so this call must leave the brake pressed; only the change to
    // hidden below releases it.
    panel->SetReverseTipState(true);
    EXPECT_TRUE(panel->Break) << "no change, nothing done";
    panel->SetReverseTipState(false);
    EXPECT_TRUE(panel->Accel);
    EXPECT_FALSE(panel->Break);
    EXPECT_FALSE(panel->ReverseTipShown());
}

TEST_F(ControlPanelsTest, TheBrakeWarningShowsOnTiltAndKeysOnlyWhereBrakingIsAllowed) {
    auto* tilt = Add<AccelerometerBreakTouchInput>();
    auto* keys = AddKeyboard();
    auto* leftRight = Add<LeftRightBreakTouchInputController>();
    for (ITouchInputController* panel : std::initializer_list<ITouchInputController*>{tilt, keys}) {
        // Braking is not allowed yet, so the warning is refused and stays negative, which stands
        // for no warning.
        panel->CallBrakeAttention(0.7f);
        EXPECT_LT(panel->BrakeAttention(), 0.0f);
        panel->SetBrakeButtonsState(true);
        panel->CallBrakeAttention(0.7f);
        EXPECT_FLOAT_EQ(panel->BrakeAttention(), 0.7f);
        // A negative value takes a running warning away even while braking is allowed.
        panel->CallBrakeAttention(-1.0f);
        EXPECT_LT(panel->BrakeAttention(), 0.0f);
    }
    // Braking was never allowed on this panel, and the warning is still accepted.
    leftRight->CallBrakeAttention(0.4f);
    EXPECT_FLOAT_EQ(leftRight->BrakeAttention(), 0.4f) << "the buttons' warnings take every call";
}

}  // namespace
}  // namespace torvane
