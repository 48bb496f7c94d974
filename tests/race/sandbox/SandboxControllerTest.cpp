/*
 * Runs the sandbox with real configuration data and checks how it treats car lists it can't fully
 * honour. Configure judges the list as a whole and may refuse it with an error; the cars
 * themselves come later, while frames run until Ready, and one that fails there is logged and
 * skipped. Each test therefore configures, runs until ready and then looks at AllCars, whose ids
 * are the positions in the configured list.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "race/sandbox/SandboxController.h"
#include "simulation/car/ICar.h"
#include "support/LogCapture.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;

TEST_F(RaceMatchTest, SandboxLeavesOutACarThatCannotBeCreated) {
    // The parts are the first entry of each catalogue, so the cars differ only where a test
    // changes one afterwards.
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
    std::string error;
    // Configure accepts the list although one entry lacks its engine; that failure shows up only
    // once the cars are created.
    ASSERT_TRUE(sandbox->Configure(config, Track(HarbourLoop),
                                   {car(config->Cars().begin()->second), broken, car(config->Cars().begin()->second)}, error));
    RunUntil([&] { return sandbox->Ready(); }, 1.0);

    ASSERT_TRUE(sandbox->Ready());
    EXPECT_TRUE(log.Contains("[Sandbox] Car 1 could not be created"));
    // The failed car leaves a gap at id 1 and the third keeps id 2, so ids still match the
    // configured order.
    EXPECT_NE(sandbox->AllCars().Find(0), nullptr);
    EXPECT_EQ(sandbox->AllCars().Find(1), nullptr);
    EXPECT_NE(sandbox->AllCars().Find(2), nullptr);
    // Counting the child objects as well shows that the failed car left no half-built object in
    // the scene, which AllCars alone would not reveal.
    int carObjects = 0;
    const platform::engine::Transform& root = *sandbox->transform();
    for (int i = 0; i < root.childCount(); ++i) carObjects += root.GetChild(i)->entity()->name() == "Car" ? 1 : 0;
    EXPECT_EQ(carObjects, 2);
    // The cars left drive on.
    RunFor(1.0);
    EXPECT_EQ(sandbox->AllCars().Count(), 2u);
}

TEST_F(RaceMatchTest, SandboxRefusesMoreCarsThanItsCollisionSetHolds) {
    const SandboxController::SandboxCar car{config->Cars().begin()->second,           config->CarEngines().begin()->second,
                                            config->CarGearboxes().begin()->second,   config->CarIntakes().begin()->second,
                                            config->CarSuspensions().begin()->second, config->CarBrakingSystems().begin()->second};
    testing::LogCapture log;
    auto* sandbox = platform::engine::Entity::Create("Sandbox")->AddComponent<SandboxController>();
    std::string error;
    // One car too many refuses the whole list instead of cutting it to eight. The same sandbox can
    // still be configured afterwards, as the next call does.
    EXPECT_FALSE(sandbox->Configure(config, Track(HarbourLoop), std::vector(SandboxController::MaxCars + 1, car), error));
    EXPECT_EQ(error, "the sandbox takes at most 8 cars; 9 are configured");
    EXPECT_TRUE(log.Contains("[Sandbox] the sandbox takes at most 8 cars"));
    // Eight fit, on slots 0 to 7 with one collision bit each.
    ASSERT_TRUE(sandbox->Configure(config, Track(HarbourLoop), std::vector(SandboxController::MaxCars, car), error));
    RunUntil([&] { return sandbox->Ready(); }, 1.0);
    ASSERT_TRUE(sandbox->Ready());
    EXPECT_EQ(sandbox->AllCars().Count(), 8u);
    int bits = 0;
    // Eight cars can fill all eight low bits only if each has a bit of its own; two sharing one
    // would leave a hole in 0xFF.
    for (const auto& [id, added] : sandbox->AllCars()) bits |= added->BitId();
    EXPECT_EQ(bits, 0xFF);
}

}  // namespace
}  // namespace torvane
