#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/HeadlessRace.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/services/PreferenceStore.h"
#include "presentation/car/CarVisual.h"
#include "simulation/physics/RigidBody.h"
#include "support/RaceCarRig.h"
#include "support/TempFolder.h"

namespace torvane {
namespace {

using testing::CarKind;

class CarVisualTest : public testing::RaceCarTest {
protected:
    CarVisual& VisualOf(PlayerCarController& car) {
        auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
        visual->Init(car, {}, false, nullptr);
        visual->EventDrifted.Subscribe([this](float seconds) { drifted += seconds; });
        visual->EventOnSurface.Subscribe([this](float seconds, int surface) { surfaces.emplace_back(seconds, surface); });
        visual->EventGrounded.Subscribe([this](float airborne) { landings.push_back(airborne); });
        return *visual;
    }

    // One frame whose physics step leaves the car sliding sideways at this speed.
    void SlideFrame(PlayerCarController& car, float lateralSpeed) {
        Step([&] {
            car.UpdatePhysicsClient();
            car.Rb().lateralSpeed = lateralSpeed;
        });
    }

    testing::RaceCarEnd end;
    float drifted = 0.0f;
    std::vector<std::pair<float, int>> surfaces;
    std::vector<float> landings;
};

TEST_F(CarVisualTest, ReportsDriftOnlyOnTheGroundAboveItsSidewaysSpeed) {
    struct Case {
        const char* label;
        float lateralSpeed;
        float height;
        bool drifts;
    };
    const Case cases[] = {
        {"sliding on the ground", 6.0f, 0.0f, true},
        {"sliding backwards the other way", -6.0f, 0.0f, true},
        {"sliding slower than a drift shows", 3.0f, 0.0f, false},
        {"sliding in the air", 6.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PlayerCarController& car = end.AddCar(CarKind::LocalOffline, {0.0f, c.height, 0.0f});
        if (c.height == 0.0f) Settle(car);
        CarVisual& visual = VisualOf(car);
        drifted = 0.0f;
        surfaces.clear();
        for (int frame = 0; frame < 10; ++frame) SlideFrame(car, c.lateralSpeed);
        EXPECT_EQ(visual.IsDriftPlaying(), c.drifts);
        EXPECT_NEAR(drifted, c.drifts ? 0.2f : 0.0f, 1e-4f);
        // Every frame reports its surface, the flat test ground being surface 0.
        ASSERT_EQ(surfaces.size(), 10u);
        for (const auto& [seconds, surface] : surfaces) {
            EXPECT_FLOAT_EQ(seconds, 0.02f);
            EXPECT_EQ(surface, 0);
        }
        platform::engine::Object::DestroyImmediate(car.entity());
        platform::engine::Object::DestroyImmediate(visual.entity());
    }
}

TEST_F(CarVisualTest, ReportsTheTimeInTheAirOnLandingAndGoesWithItsCar) {
    PlayerCarController& car = end.AddCar(CarKind::LocalOffline, {0.0f, 1.5f, 0.0f});
    platform::engine::Ref<CarVisual> visual = &VisualOf(car);
    for (int frame = 0; frame < 100 && landings.empty(); ++frame) Step([&] { car.UpdatePhysicsClient(); });
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(landings[0], 0.1f);

    platform::engine::Object::DestroyImmediate(car.entity());
    Step();
    Step();
    EXPECT_EQ(visual.Get(), nullptr);
}

// The client's races spawn a visual per car, whose surface and drift times reach the race's
// finish event.
TEST(CarVisualRace, EveryCarOfAHeadlessRaceReportsItsSurfaceTime) {
    CarVisual::Register();
    testing::TempFolder folder;
    platform::engine::PreferenceStore::UseFile(folder.Path() / "prefs.json");
    auto bridge = std::make_shared<platform::android::DesktopAndroidBridge>(folder.Path());
    auto previous = platform::android::AndroidBridge::Install(bridge);
    std::ostringstream out;
    std::ostringstream err;
    const int code = HeadlessRace::Main({"--headless", "--race", "versus", "--laps", "1", "--seed", "3"}, out, err);
    platform::android::AndroidBridge::Install(previous);
    platform::engine::PreferenceStore::Reset();
    ASSERT_EQ(code, 0) << err.str();

    std::ifstream file(bridge->AnalyticsFile());
    nlohmann::json finish;
    for (std::string line; std::getline(file, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["event"] == "Match_Finish") finish = event["parameters"];
    }
    ASSERT_FALSE(finish.is_null());
    for (int car = 0; car < 8; ++car) {
        const std::string key = std::to_string(car) + "_Surface_0_Time";
        ASSERT_TRUE(finish.contains(key)) << key;
        EXPECT_GT(std::stof(finish[key].get<std::string>()), 30.0f) << key;
        EXPECT_TRUE(finish.contains(std::to_string(car) + "_DriftTime"));
    }
}

}  // namespace
}  // namespace torvane
