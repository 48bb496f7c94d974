/*
 * Checks how the player's input direction becomes thrust, steering and brake on the car, and how
 * the saved assist levels reach the four assist components. The fixture adds an offline car with
 * the handler, hands it a tuning and a race record, and then Levels stores preferences and has the
 * handler read them. Drive sets a direction, runs one physics step and returns what the car
 * received. The handler must be enabled before its input gets through.
 */
#include "driving/input/ArcadeCarInputHandler.h"

#include <gtest/gtest.h>

#include <vector>

#include "config/driving/AssistConfigJson.h"
#include "driving/input/IHudInputController.h"
#include "platform/engine/services/PreferenceStore.h"
#include "simulation/car/RaceCarState.h"
#include "support/FoundationSandbox.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;

// Records only the brake attention calls; the remaining overrides do nothing and exist because the
// interface requires them.
struct RecordingHud : IHudInputController {
    std::vector<float> attention;
    void CallBrakeAttention(float intensity) override { attention.push_back(intensity); }
    void Setup(views::IScreenContext&, GameCameraController*, const InputCalibrationData&) override {}
    Vector2 Direction() const override { return Vector2::Zero(); }
    void Hide() override {}
    void Show() override {}
    void SetCarFields(ICar&, ACarInputHandler&, platform::engine::Transform*) override {}
    void SetControlSensitivity() override {}
    void UpdateSelectedControl() override {}
    void UpdateAssists() override {}
    void HighlightBrakeButtons() override {}
    void ShowControlTipsConditioned(bool, float, bool, bool) override {}
    bool IsDragging() const override { return false; }
    void SetBrakeButtonsState(bool) override {}
};

// A saved level is an index into levels: 0 is off and 1 is on. The empty objects carry no
// calibration, so the values read for them are defaults.
constexpr const char* Tuning = R"({
    "track": {"name": "track", "levels": [{}, {"calibration": {"assistPow": 5}}]},
    "steering": {"name": "steering", "levels": [{}, {"calibration": {"straight": {}, "curve": {"strength": 0.5}}}]},
    "brake": {"name": "brake", "levels": [{}, {"calibration": {"autoBrakeIntensity": 0.5}}]},
    "hudBrake": {"name": "hudBrake", "levels": [{}, {}]}})";

class ArcadeCarInputHandlerTest : public testing::RaceCarTest {
protected:
    void SetUp() override {
        RaceCarTest::SetUp();
        config.ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Tuning)));
        car = &end.AddCar(testing::CarKind::LocalOffline);
        // Creating the component also adds the four assists to the same entity, so the tests can
        // use them without adding any themselves.
        handler = car->entity()->AddComponent<ArcadeCarInputHandler>();
        record = std::make_shared<RaceCarState>();
        handler->SetNumberOfLaps(3);
        handler->SetRaceCarState(record);
    }

    void Levels(int track, int steering, int brake, int hudBrake) {
        // The key is "assist_" followed by the assist's name in the tuning. The handler takes no
        // notice of these writes until UpdateAssists runs, so that call has to come last.
        PreferenceStore::SetInt("assist_track", track);
        PreferenceStore::SetInt("assist_steering", steering);
        PreferenceStore::SetInt("assist_brake", brake);
        PreferenceStore::SetInt("assist_hudBrake", hudBrake);
        handler->UpdateAssists(config, preferences);
    }

    // One physics step with the input direction; answers what the car was given.
    UserInput Drive(Vector2 direction) {
        handler->SetInputDirection(direction);
        Step();
        return car->CurrentInput();
    }

    // Members are destroyed in reverse order, so the sandbox outlives the car end and everything
    // built in it. The raw pointers below own nothing and are set only in SetUp.
    testing::FoundationSandbox sandbox;
    testing::RaceCarEnd end;
    AssistConfig config;
    AssistPreferences preferences;
    PlayerCarController* car = nullptr;
    ArcadeCarInputHandler* handler = nullptr;
    std::shared_ptr<RaceCarState> record;
};

TEST_F(ArcadeCarInputHandlerTest, CreationAddsTheFourAssistsToTheCar) {
    EXPECT_TRUE(handler->SteeringAssist());
    EXPECT_TRUE(handler->GetTrackAssist());
    EXPECT_TRUE(handler->GetBrakeAssist());
    EXPECT_TRUE(handler->GetHudBrakeAssist());
    EXPECT_EQ(handler->GetTrackAssist()->entity(), car->entity());
    EXPECT_FALSE(handler->CanReverse());
}

TEST_F(ArcadeCarInputHandlerTest, DisabledHandlerSendsNothing) {
    Levels(0, 0, 0, 0);
    // These values are put on the car directly; finding them unchanged after a step shows that the
    // disabled handler sent nothing, not even zeros.
    car->SetInput(0.3f, 4.0f, 0.2f);
    const auto input = Drive({1.0f, -1.0f});
    EXPECT_EQ(input.Thrust, 0.3f);
    EXPECT_EQ(input.SteeringAngle, 4.0f);
    EXPECT_EQ(input.BrakeIntensity, 0.2f);
}

TEST_F(ArcadeCarInputHandlerTest, WithoutAssistsTheDirectionScalesByTheMaximumSteeringAngle) {
    struct Case {
        Vector2 direction;
        bool canSteer;
        bool canBreak;
        float thrust;
        float steering;
        float brakeIntensity;
    };
    // The maximum steering angle is 25, so x = -0.5 gives -12.5. A positive y becomes thrust and a
    // negative y brake, never both. Forbidding the brake drops it without turning it into thrust,
    // and forbidding steering leaves the thrust alone.
    const Case cases[] = {
        {{-0.5f, 1.0f}, true, true, 1.0f, -12.5f, 0.0f}, {{0.2f, -1.0f}, true, true, 0.0f, 5.0f, 1.0f},
        {{0.2f, -1.0f}, true, false, 0.0f, 5.0f, 0.0f},  {{1.0f, 0.5f}, false, true, 0.5f, 0.0f, 0.0f},
        {{0.0f, -0.25f}, true, true, 0.0f, 0.0f, 0.25f},
    };
    Levels(0, 0, 0, 0);
    handler->Enabled = true;
    for (const auto& c : cases) {
        handler->CanSteer = c.canSteer;
        handler->CanBreak = c.canBreak;
        const auto input = Drive(c.direction);
        EXPECT_EQ(input.Thrust, c.thrust) << c.direction.x << " " << c.direction.y;
        EXPECT_FLOAT_EQ(input.SteeringAngle, c.steering) << c.direction.x << " " << c.direction.y;
        EXPECT_EQ(input.BrakeIntensity, c.brakeIntensity) << c.direction.x << " " << c.direction.y;
        EXPECT_EQ(handler->Thrust(), c.thrust);
    }
}

TEST_F(ArcadeCarInputHandlerTest, LastLapIsTheFinalLapOnly) {
    for (const auto& [lap, last] :
         {std::pair{-1, false}, std::pair{0, false}, std::pair{1, false}, std::pair{2, true}, std::pair{3, false}}) {
        record->lap = lap;
        EXPECT_EQ(handler->LastLap(), last) << lap;
    }
    // Taking the record away must be possible at any time; without one the handler has no lap and
    // answers false.
    handler->SetRaceCarState(nullptr);
    EXPECT_FALSE(handler->LastLap());
}

TEST_F(ArcadeCarInputHandlerTest, UpdateAssistsReadsTheSavedLevelsAndTheirCalibrations) {
    Levels(1, 0, 1, 1);
    EXPECT_TRUE(handler->TrackAssistEnabled());
    EXPECT_FALSE(handler->SteeringAssistEnabled());
    EXPECT_TRUE(handler->AutoBrakeEnabled());
    EXPECT_TRUE(handler->HudWarnBrakeEnabled());
    EXPECT_EQ(handler->GetTrackAssist()->Data()._assistPow, 5.0f);
    EXPECT_EQ(handler->GetBrakeAssist()->Data()._autoBrakeIntensity, 0.5f);
    // Level 0 of the steering is still read and handed over.
    EXPECT_EQ(handler->SteeringAssist()->Data()._curve, nullptr);
    Levels(0, 1, 0, 0);
    ASSERT_NE(handler->SteeringAssist()->Data()._curve, nullptr);
    EXPECT_EQ(handler->SteeringAssist()->Data()._curve->_strength, 0.5f);
    // Level 0 has no calibration, so the power goes back to its default of 3. The 5 from the
    // earlier level must not linger after a switch.
    EXPECT_EQ(handler->GetTrackAssist()->Data()._assistPow, 3.0f);
}

TEST_F(ArcadeCarInputHandlerTest, AssistsOnACarWithoutTheirViewLeaveTheInputAlone) {
    Levels(1, 1, 1, 1);
    handler->Enabled = true;
    // All four assists are on, yet the result is the plain mapping: full thrust and -0.5 * 25 =
    // -12.5.
    const auto input = Drive({-0.5f, 1.0f});
    EXPECT_EQ(input.Thrust, 1.0f);
    EXPECT_FLOAT_EQ(input.SteeringAngle, -12.5f);
}

TEST_F(ArcadeCarInputHandlerTest, SwitchingTheHudWarningOffClearsAWarningOnScreen) {
    auto hudHandle = std::make_shared<RecordingHud>();
    RecordingHud& hud = *hudHandle;
    // The HUD has to be attached before the levels change, as the clearing call goes to the
    // controller held at that moment.
    handler->SetIHudInputController(hudHandle);
    Levels(0, 0, 0, 1);
    EXPECT_TRUE(hud.attention.empty());
    Levels(0, 0, 0, 0);
    // An intensity of -1 clears the warning. It is sent once, on the change from on to off;
    // switching the warning on sent nothing.
    EXPECT_EQ(hud.attention, std::vector<float>{-1.0f});
}

TEST_F(ArcadeCarInputHandlerTest, AssistWithoutLevelsFallsBackToTheDefaultCalibration) {
    AssistConfig bare;
    // Track has an empty level list and the other three assists are absent altogether, so both
    // kinds of gap are covered.
    bare.ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(R"({"track": {"name": "track", "levels": []}})")));
    EXPECT_NO_THROW(handler->UpdateAssists(bare, preferences));
    EXPECT_FALSE(handler->TrackAssistEnabled());
    EXPECT_EQ(handler->GetTrackAssist()->Data()._assistCurveLength, 12.0f);
    // The default calibration builds its nested parts, unlike an empty level in a tuning, whose
    // parts stay null.
    ASSERT_NE(handler->SteeringAssist()->Data()._straight, nullptr);
    EXPECT_EQ(handler->GetBrakeAssist()->Data()._curvePercentageRan, 0.25f);
}

}  // namespace
}  // namespace torvane
