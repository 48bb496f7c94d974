/*
 * Drives a HudInputController through whole frames and checks the results where they land: the
 * view's panels, the camera rig, the car's input handler and the preference store. SetUp builds
 * the car, cameras, view and tuning; Start then picks a scheme on the fake context and calls
 * Setup, Present and SetCarFields in that order. Key presses are queued and taken up by the next
 * frame of 0.02 s, so the expected steering values are frame counts times rates. Fixture and
 * controller share the context, so a test can change a setting or raise an event while the
 * controller runs.
 */
#include "presentation/controls/HudInputController.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/driving/InputConfig.h"
#include "config/driving/InputConfigJson.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "driving/input/InputCalibrationDataJson.h"
#include "driving/input/InputLeftRightCalibrationDataJson.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/IControlsContext.h"
#include "presentation/controls/InputFrames.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "simulation/car/NetworkClock.h"
#include "support/FoundationSandbox.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Input;
using platform::engine::PreferenceStore;

// The defaults describe a keyboard player with one race driven and both tutorial races finished,
// so a test sets only what it departs from. Both events are handed out by reference, so invoking
// them on the fake reaches whatever the controller subscribed.
struct FakeContext : IControlsContext {
    ControlType SelectedControl() const override { return selected; }
    int RaceCount() const override { return raceCount; }
    // A step other than FirstRace reads secondRace, so these two flags answer for whatever step is
    // asked about.
    bool IsTutorialStepFinished(TutorialStep step) const override { return step == TutorialStep::FirstRace ? firstRace : secondRace; }
    bool HeadBob() const override { return headBob; }
    double DaysSinceLastSession() const override { return daysAway; }
    platform::engine::Event<GameplayCameraType>& CameraTypeChanged() override { return cameraTypeChanged; }
    platform::engine::Event<bool>& HeadBobChanged() override { return headBobChanged; }

    ControlType selected = ControlType::Keyboard;
    int raceCount = 1;
    bool firstRace = true;
    bool secondRace = true;
    bool headBob = false;
    double daysAway = 0.0;
    platform::engine::Event<GameplayCameraType> cameraTypeChanged;
    platform::engine::Event<bool> headBobChanged;
};

// The two sensitivity defaults differ, 1 and 1.5, so a value taken from the wrong block would
// show.
constexpr const char* Tuning = R"({
    "leftRight": {"name": "leftRight", "sensitivity": {"min": 0.5, "default": 1, "max": 2}},
    "accelerometer": {"name": "accelerometer", "sensitivity": {"min": 0.5, "default": 1.5, "max": 3}},
    "activeControls": ["Keyboard", "Accelerometer"], "defaultControl": "Keyboard", "alternativeTutorialControl": "Accelerometer"})";

// The keyboard scheme on a car with a 25-degree lock, timing 1 s / 2 s / 0.5 s, and a response
// curve of half the timing position.
class HudInputControllerTest : public testing::InputFramesTest {
protected:
    void SetUp() override {
        InputFramesTest::SetUp();
        // The clock follows physics time, which moves on only with the frames a test runs. It is
        // installed before the car exists and taken away after the car is gone.
        NetworkClock::Install([] { return platform::engine::Time::fixedTime(); });
        end = std::make_unique<testing::RaceCarEnd>();
        car = &end->AddCar(testing::CarKind::LocalOffline);
        handler = car->entity()->AddComponent<ArcadeCarInputHandler>();
        handler->Enabled = true;
        cameras = GameCameraController::CreateRig();
        view = HudInputView::Create();
        auto config = std::make_shared<InputConfig>();
        config->ReceiveData(ReadJsonText<InputConfig>(Tuning));
        controller = std::make_unique<HudInputController>(*view, HudInputController::Dependencies{context, config, nullptr, nullptr});
        // One straight curve serves both arguments below. It runs from -0.5 at timing -1 to 0.5 at
        // timing 1, so a timing of -0.5 steers by -0.25.
        InputLeftRightCalibrationData::Data timing;
        timing._curves->push_back(platform::engine::AnimationCurve::Linear(-1.0f, -0.5f, 1.0f, 0.5f));
        *calibration.LeftRightData() = InputLeftRightCalibrationData(timing, timing);
    }
    void TearDown() override {
        // The controller goes first because it was built on the view and handed the car, its
        // handler and its transform. The car goes next, while its clock is still installed, and
        // the base class resets the world last.
        controller.reset();
        end.reset();
        NetworkClock::Install({});
        InputFramesTest::TearDown();
    }

    // The scheme is on the context before Setup runs, and the car is handed over only once the
    // controls are up. Tests that change scheme call Dismiss before calling this again.
    void Start(ControlType scheme = ControlType::Keyboard) {
        context->selected = scheme;
        controller->Setup(cameras, calibration);
        controller->Present(false);
        controller->SetCarFields(*car, *handler, car->transform());
    }

    // Members are destroyed in reverse order, so the sandbox outlives the rest, and the
    // controller, declared last, would go before the calibration and the context it was given.
    testing::FoundationSandbox sandbox;
    std::shared_ptr<FakeContext> context = std::make_shared<FakeContext>();
    std::unique_ptr<testing::RaceCarEnd> end;
    PlayerCarController* car = nullptr;
    ArcadeCarInputHandler* handler = nullptr;
    GameCameraController* cameras = nullptr;
    HudInputView* view = nullptr;
    InputCalibrationData calibration;
    std::unique_ptr<HudInputController> controller;
};

TEST_F(HudInputControllerTest, SetUpShowsTheSelectedSchemeBehindTheCar) {
    context->raceCount = 0;
    Start(ControlType::LeftRightSameSide);
    const auto& panels = view->GetPanels();
    EXPECT_TRUE(panels.leftRightSameSide->entity()->activeSelf());
    // The panels have different types, so each is cast to the shared interface to fit in one list.
    for (ITouchInputController* other :
         {static_cast<ITouchInputController*>(panels.leftRightOpposingSide), static_cast<ITouchInputController*>(panels.keyboard),
          static_cast<ITouchInputController*>(panels.accelerometer)}) {
        EXPECT_FALSE(other->entity()->activeSelf());
    }
    EXPECT_EQ(cameras->ActiveType(), GameplayCameraType::BehindLow);
    EXPECT_FALSE(view->RearViewButtonShown()) << "no race driven yet";
    EXPECT_FLOAT_EQ(panels.leftRightSameSide->Sensitivity(), 1.0f);
}

TEST_F(HudInputControllerTest, TheRearViewButtonShowsOnlyBehindTheCarLow) {
    Start();
    EXPECT_TRUE(view->RearViewButtonShown());
    // The event is the only prompt: the controller has to move the rig and hide the button in
    // answer to it.
    context->cameraTypeChanged.Invoke(GameplayCameraType::BehindHigh);
    EXPECT_FALSE(view->RearViewButtonShown());
    EXPECT_EQ(cameras->ActiveType(), GameplayCameraType::BehindHigh);
    context->cameraTypeChanged.Invoke(GameplayCameraType::Fixed);
    EXPECT_TRUE(view->InputDirectionVisualShown()) << "the arrow shows from the top";
}

TEST_F(HudInputControllerTest, HoldingOneSideSwingsToFullLockInTheSingleTime) {
    Start();
    Key("a", true);
    Frames(25);
    EXPECT_NEAR(controller->InputTime(), -0.5f, 1e-4f);
    EXPECT_NEAR(controller->Direction().x, -0.25f, 1e-4f) << "the curve halves the timing position";
    // Thirty more frames at 0.02 each would carry the timing to -1.1, so this also proves the stop
    // at -1.
    Frames(30);
    EXPECT_FLOAT_EQ(controller->InputTime(), -1.0f) << "held at the lock";
    // The arrow follows the steering, not the timing: at timing -1 the curve gives -0.5, which
    // turns it 12.5 degrees of the 25.
    EXPECT_NEAR(view->InputDirectionVisualEuler().y, -0.5f * 25.0f, 1e-3f);
}

TEST_F(HudInputControllerTest, ReleasedSteeringReturnsToTheCentreWithoutCrossingIt) {
    Start();
    Key("d", true);
    Frames(15);
    ASSERT_NEAR(controller->InputTime(), 0.3f, 1e-4f);
    Key("d", false);
    Frames(7);
    // 0.04 per frame back: 0.02 left after 0.14 s, the centre at 0.15 s and no further.
    EXPECT_NEAR(controller->InputTime(), 0.02f, 1e-4f);
    Frames(1);
    EXPECT_FLOAT_EQ(controller->InputTime(), 0.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(controller->InputTime(), 0.0f);
}

TEST_F(HudInputControllerTest, HoldingBothSidesReturnsAtTheSlowerRate) {
    Start();
    Key("d", true);
    // 1.2 s is longer than the 1 s swing, so the timing is sure to start from 1 when the second
    // key goes down. The 25 frames after that take off 0.25; at the release rate of 0.04 a frame
    // they would have brought it to 0.
    Frames(60);
    Key("a", true);
    Frames(25);
    EXPECT_NEAR(controller->InputTime(), 0.75f, 1e-4f) << "0.5 s at 1 / (2 s x 1)";
}

TEST_F(HudInputControllerTest, SpaceBrakesInEverySchemeAndBeforeTheSecondRaceTheCarAlwaysAccelerates) {
    for (ControlType scheme : {ControlType::Keyboard, ControlType::LeftRightOpposingSide, ControlType::Accelerometer}) {
        SCOPED_TRACE(static_cast<int>(scheme));
        context->secondRace = true;
        Start(scheme);
        Key("space", true);
        Frames(1);
        EXPECT_FLOAT_EQ(controller->Direction().y, -1.0f);
        context->secondRace = false;
        // Handing the car over again makes the controller work under the changed race setting.
        // Space is still down, yet the direction must turn from -1 to 1.
        controller->SetCarFields(*car, *handler, car->transform());
        Frames(1);
        EXPECT_FLOAT_EQ(controller->Direction().y, 1.0f);
        // Key state outlives the controller's scheme, so space is let go before the next round
        // starts.
        Key("space", false);
        Frames(1);
        controller->Dismiss();
    }
}

TEST_F(HudInputControllerTest, AKeyPressReachesTheCarInThePhysicsStepOfTheSameFrame) {
    Start();
    // An idle frame first, so that the key press is the only thing new in the frame being
    // measured.
    Frames(1);
    Key("d", true);
    Frames(1);
    // One frame of D: timing 0.02, steering 0.01 of the 25-degree lock, already sent to the car.
    EXPECT_NEAR(controller->Direction().x, 0.01f, 1e-5f);
    EXPECT_NEAR(handler->SteeringAngle(), 0.25f, 1e-4f);
}

TEST_F(HudInputControllerTest, TheTipsCounterRisesOnlyForTheSchemeOnScreen) {
    context->firstRace = true;
    Start(ControlType::Keyboard);
    int tipsShown = 0;
    // This panel is not the selected one, so its event has to stay silent through all the calls
    // below.
    view->GetPanels().accelerometer->EventShowTips.Subscribe([&](float, bool, bool) { ++tipsShown; });
    controller->ShowControlTipsConditioned(false, -1.0f, false, false);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Keyboard", 0), 1);
    controller->ShowControlTipsConditioned(false, -1.0f, false, false);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Keyboard", 0), 1) << "shown once already";
    controller->ShowControlTipsConditioned(true, -1.0f, false, false);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Keyboard", 0), 2) << "a forced tip counts";
    // The limit itself does not bring the tip back; only the 5.5 days below are past it and raise
    // the counter to 3.
    context->daysAway = 5.0;
    controller->ShowControlTipsConditioned(false, -1.0f, false, false);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Keyboard", 0), 2) << "five days away is not more than five";
    context->daysAway = 5.5;
    controller->ShowControlTipsConditioned(false, -1.0f, false, false);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Keyboard", 0), 3);
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_Accelerometer", 0), 0);
    EXPECT_EQ(tipsShown, 0);
}

TEST_F(HudInputControllerTest, DraggingFollowsTheScheme) {
    Start(ControlType::Accelerometer);
    auto* tilt = view->GetPanels().accelerometer;
    // The tuning's default for tilt is 1.5, which would scale the direction and spoil the numbers
    // below.
    tilt->SetSensitivity(1.0f);
    // At sensitivity 1 a tilt of 0.025 becomes a direction of 0.05, exactly the limit, and the
    // comparison is strict. The 0.03 tried next is past it.
    Input::SetAcceleration({0.025f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(tilt->Direction.x, 0.05f);
    EXPECT_FALSE(controller->IsDragging()) << "a direction of 0.05 is not a drag";
    Input::SetAcceleration({0.03f, 0.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(controller->IsDragging());
    controller->Dismiss();
    Start(ControlType::Keyboard);
    EXPECT_FALSE(controller->IsDragging());
    // The keyboard does not share the tilt limit: one frame of A steers by just 0.01 and already
    // counts as a drag.
    Key("a", true);
    Frames(1);
    EXPECT_TRUE(controller->IsDragging());
}

TEST_F(HudInputControllerTest, BrakeButtonsFollowTheSecondRaceAndTheTutorialsSwitch) {
    context->secondRace = false;
    Start(ControlType::LeftRightOpposingSide);
    EXPECT_FALSE(handler->CanBreak);
    EXPECT_FALSE(view->GetPanels().leftRightOpposingSide->BrakeButtonsShown());
    // The switch overrides the unfinished second race. It reaches the car's handler and also
    // panels that are not selected, so a later change of scheme finds them already unlocked.
    controller->SetBrakeButtonsState(true);
    EXPECT_TRUE(handler->CanBreak);
    EXPECT_TRUE(view->GetPanels().leftRightOpposingSideBothToBreak->BrakeEnabled());
    EXPECT_TRUE(view->GetPanels().leftRightSameSide->BrakeButtonsShown());
}

TEST_F(HudInputControllerTest, WithoutACarOrASchemeNothingIsDriven) {
    // Start is not used here because it would hand over a car. The calls below must then do
    // nothing, even a forced tip, which otherwise counts.
    context->selected = ControlType::None;
    controller->Setup(cameras, calibration);
    controller->Present(false);
    Key("d", true);
    Frames(3);
    EXPECT_FLOAT_EQ(controller->Direction().x, 0.0f);
    controller->ShowControlTipsConditioned(true, -1.0f, false, false);
    controller->SetControlSensitivity();
    EXPECT_FALSE(controller->IsDragging());
    EXPECT_EQ(PreferenceStore::GetInt("showCounter_None", 0), 0);
}

TEST_F(HudInputControllerTest, AViewGoneWithItsSceneLeavesTheControllerSafeToDismiss) {
    Start();
    // The view is destroyed while the controller still refers to it. Dismissing and deleting the
    // controller must cope with that, and the two frames afterwards would run into any callback it
    // left behind.
    platform::engine::Object::DestroyImmediate(view->entity());
    controller->Dismiss();
    controller.reset();
    Frames(2);
}

}  // namespace
}  // namespace torvane
