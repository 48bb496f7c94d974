/*
 * Checks what a car is like right after it has been created: flags, tag, bit, parameter objects
 * and track lines. Most cars come from the rig's AddCar, while the last test calls CarFactory
 * directly. A physics step is run where a flag shows only in behaviour, such as whether the car
 * numbers its own inputs.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogicCache.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using testing::CarKind;
using testing::RaceCarEnd;

class CarFactoryTest : public testing::RaceCarTest {
protected:
    // GoogleTest builds a new fixture for each test, so the bits handed out by this end start
    // again at 1 every time.
    RaceCarEnd end;
};

TEST_F(CarFactoryTest, CreatesEveryKindWithItsFlagsTagAndBit) {
    struct Case {
        CarKind kind;
        const char* tag;
        bool predicts;
        bool follower;
        bool ignoresCars;
        bool stepsEachPhysicsStep;
    };
    // The order of the rows matters: all seven cars join the same end, and row n expects bit 1 <<
    // n, from 1 for the first to 64 for the last.
    const Case cases[] = {
        {CarKind::LocalOnline, "Player", true, false, false, true},
        {CarKind::LocalOffline, "Player", true, false, false, true},
        {CarKind::Remote, "Car", false, false, true, true},
        {CarKind::Follower, "Car", false, true, false, false},
        {CarKind::Bot, "Car", true, false, false, true},
        {CarKind::ServerPlayer, "Car", false, false, true, false},
        {CarKind::ServerBot, "Car", true, false, false, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Cars stay in the scene while later rows run, so each gets its own place 10 m further
        // along x.
        PlayerCarController& car = end.AddCar(c.kind, {10.0f * static_cast<float>(index), 0.0f, 0.0f});
        EXPECT_EQ(car.entity()->tag(), c.tag) << index;
        EXPECT_EQ(car.IsFollower(), c.follower) << index;
        EXPECT_EQ(car.IgnoreCarToCarCollision(), c.ignoresCars) << index;
        EXPECT_EQ(car.BitId(), 1 << index) << index;
        EXPECT_EQ(car.LogicCache().BitId(), 1 << index) << index;
        EXPECT_EQ(car.Body().GroundPosition(), Vector3(10.0f * static_cast<float>(index), 0.0f, 0.0f)) << index;
        bool stepped = false;
        Step([&] { stepped = car.UpdatePhysicsClient(); });
        EXPECT_EQ(stepped, c.stepsEachPhysicsStep) << index;
        // Only a predicting car has numbered an input after one step. The Remote row shows that
        // the two flags are independent: it steps, yet its tick stays 0.
        EXPECT_EQ(car.CurrentInput().Tick, c.predicts ? 1u : 0u) << index;
        ++index;
    }
}

TEST_F(CarFactoryTest, BaseAndCurrentParametersAreTwoObjects) {
    PlayerCarController& car = end.AddCar(CarKind::Bot);
    EXPECT_NE(&car.BaseCarInfo(), &car.CurrentCarInfo());
    EXPECT_EQ(car.BaseCarInfo().TopSpeed(), car.CurrentCarInfo().TopSpeed());
    // Apply multiplies in place, 38 * 2 = 76. Were both references one object, the base would read
    // 76 as well and the next step would start from an already scaled value.
    car.CurrentCarInfo().Apply(PhysicsStatsFactor(2.0f, 1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(car.CurrentCarInfo().TopSpeed(), 76.0f);
    EXPECT_EQ(car.BaseCarInfo().TopSpeed(), 38.0f);
}

TEST_F(CarFactoryTest, CarsOfATrackStartOnItsRaceLines) {
    RaceCarEnd onTrack("9f071e31-799b-5336-aa79-b7cd55f01fba");
    PlayerCarController& car = onTrack.AddCar(CarKind::Bot, onTrack.SlotPosition(0), onTrack.SlotRotation(0));
    // The track pointers are dereferenced below, so a null one has to end the test here.
    ASSERT_NE(car.CenterTrack(), nullptr);
    ASSERT_NE(car.IdealTrack(), nullptr);
    EXPECT_LT(Vector3::Distance(car.CenterTrack()->CurrentPoint().Point, onTrack.SlotPosition(0)), 10.0f);
}

TEST_F(CarFactoryTest, TestCarsCountTheirBitsUp) {
    CarFactory factory(end.scene);
    // Owns the cars, so the earlier ones are still alive while the next is created.
    std::vector<std::unique_ptr<CarPhysics>> cars;
    // These ids go up by one, unlike the doubling bits of AddCar. The same number spaces the cars,
    // at z = 5, 10 and 15.
    for (int expected : {1, 2, 3}) {
        cars.push_back(factory.CreateMockCarLogic(testing::TestCarTemplate(), {0.0f, 1.0f, 5.0f * static_cast<float>(expected)},
                                                  Quaternion::Identity()));
        EXPECT_EQ(cars.back()->Cache().BitId(), expected);
        EXPECT_EQ(cars.back()->BaseInfo().TopSpeed(), 38.0f);
        EXPECT_NE(&cars.back()->BaseInfo(), &cars.back()->CurrentInfo());
    }
}

}  // namespace
}  // namespace torvane
