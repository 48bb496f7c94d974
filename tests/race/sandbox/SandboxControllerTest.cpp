#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "race/sandbox/SandboxController.h"
#include "support/LogCapture.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;

TEST_F(RaceMatchTest, SandboxLeavesOutACarThatCannotBeCreated) {
    auto car = [&](std::shared_ptr<const CarData> carData) {
        return SandboxController::SandboxCar{std::move(carData),
                                             config->CarEngines().begin()->second,
                                             config->CarGearboxes().begin()->second,
                                             config->CarIntakes().begin()->second,
                                             config->CarSuspensions().begin()->second,
                                             config->CarBrakingSystems().begin()->second};
    };
    // A car without its engine cannot be built.
    auto broken = car(config->Cars().begin()->second);
    broken.carEngineData = nullptr;
    testing::LogCapture log;
    auto* sandbox = platform::engine::Entity::Create("Sandbox")->AddComponent<SandboxController>();
    sandbox->Configure(config, Track(HarbourLoop), {car(config->Cars().begin()->second), broken, car(config->Cars().begin()->second)});
    RunUntil([&] { return sandbox->Ready(); }, 1.0);

    ASSERT_TRUE(sandbox->Ready());
    EXPECT_TRUE(log.Contains("[Sandbox] Car 1 could not be created"));
    EXPECT_NE(sandbox->AllCars().Find(0), nullptr);
    EXPECT_EQ(sandbox->AllCars().Find(1), nullptr);
    EXPECT_NE(sandbox->AllCars().Find(2), nullptr);
    int carObjects = 0;
    const platform::engine::Transform& root = *sandbox->transform();
    for (int i = 0; i < root.childCount(); ++i) carObjects += root.GetChild(i)->entity()->name() == "Car" ? 1 : 0;
    EXPECT_EQ(carObjects, 2);
    // The cars left drive on.
    RunFor(1.0);
    EXPECT_EQ(sandbox->AllCars().Count(), 2u);
}

}  // namespace
}  // namespace torvane
