/*
 * Checks the contact response of box-shaped cars against fixed scenery and against each other,
 * with results worked out by hand from a box of 2 x 1 x 4 m. Static cases call the car's own
 * logic, which returns a CollisionResolution that moves nothing until it is applied. Dynamic cases
 * run one solver over a set of car caches; it adds to the resolution stored in each cache, so a
 * caller has to read it, apply it and reset it. Both report contacts through events on the cache,
 * which the tests collect by subscribing before they solve.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "simulation/physics/DynamicCollisionSolver.h"
#include "support/CarRig.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using testing::CarRig;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString();
}

// The car's box bottom sits 0.5 m below its centre of mass.
constexpr float HalfHeight = 0.5f;

class StaticCollisionSolverTest : public ::testing::Test {
protected:
    // Computes the response without moving the car, so a test can solve twice from one pose;
    // ApplyCollision is the separate step that moves it.
    CollisionResolution Solve(CarPhysics& car) { return car.Logic().AggregateStaticCollision(car.Cache()); }

    CarRig rig;
    std::vector<CollisionInfo> events;
};

TEST_F(StaticCollisionSolverTest, NothingWithinFiveMetresGivesAnEmptyResult) {
    rig.AddWall({0, 1, 5.6f}, 0.0f, {20, 2, 0.2f});  // nearest face 5.5 m from the centre
    CarPhysics& car = rig.AddCar({0, 10, 0});
    car.Cache().OnStaticCollisionEnter.Subscribe([&](CollisionInfo info) { events.push_back(info); });
    const CollisionResolution r = Solve(car);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.HitWall);
    EXPECT_TRUE(events.empty());
}

TEST_F(StaticCollisionSolverTest, CarSinkingIntoTheRoadAtRestIsLiftedByExactlyItsDepth) {
    rig.AddGround();
    // Away from the world origin: a contact point exactly there reads as an overlap at the
    // sweep's start and falls back to the box centre.
    CarPhysics& car = rig.AddCar({3, HalfHeight - 0.02f, 5});
    car.Cache().OnStaticCollisionEnter.Subscribe([&](CollisionInfo info) { events.push_back(info); });
    const CollisionResolution r = Solve(car);
    ExpectNear(r.PositionCorrection, {0, 0.02f, 0}, 1e-6f);
    EXPECT_EQ(r.LinearVelocityChange, Vector3::Zero());
    EXPECT_EQ(r.AngularVelocityChange, Vector3::Zero());
    EXPECT_FALSE(r.HitWall);
    ASSERT_EQ(events.size(), 1u);
    ExpectNear(events[0].HitNormal, Vector3::Up(), 1e-6f);
    ExpectNear(events[0].HitPoint, {3, 0, 5}, 1e-4f);  // the middle of the car's bottom face
    EXPECT_EQ(events[0].CollisionFlag, 0);
    // Applying moves both the rigid body state and the scene body; 0.48 + 0.02 puts the centre
    // back at half the box height.
    car.Logic().ApplyCollision(r);
    EXPECT_NEAR(car.Rb().position.y, HalfHeight, 1e-6f);
    EXPECT_NEAR(car.Body().CenterOfMass().y, HalfHeight, 1e-6f);
}

TEST_F(StaticCollisionSolverTest, AWallWithinTheSphereSetsTheFlagWhetherOrNotTheCarTouchesIt) {
    rig.AddGround();
    rig.AddWall({0, 1, 4.25f}, 0.0f);  // 4 m from the centre to the face; the nose is at 2 m
    CarPhysics& car = rig.AddCar({0, HalfHeight - 0.02f, 0});
    const CollisionResolution r = Solve(car);
    // The flag comes from the wall being within the five metre search, while the correction needs
    // real overlap: 4 m is inside the first, and 2 m short of the nose.
    EXPECT_TRUE(r.HitWall);
    ExpectNear(r.PositionCorrection, {0, 0.02f, 0}, 1e-6f);  // only the road is touched
}

TEST_F(StaticCollisionSolverTest, AWallThatIsATriggerNeverSetsTheFlag) {
    rig.AddWall({0, 1, 4.25f}, 0.0f).SetTrigger(true);
    CarPhysics& car = rig.AddCar({0, 1, 0});
    EXPECT_FALSE(Solve(car).HitWall);
}

TEST_F(StaticCollisionSolverTest, ContactMovingAwayStillGetsTheImpulseWithTheOppositeSign) {
    rig.AddGround();
    CarPhysics& car = rig.AddCar({0, HalfHeight - 0.02f, 0});
    car.Rb().velocity = {0, -1, 0};
    // 1.6 is one plus a bounce of 0.6: 1 m/s downward becomes -1 + 1.6 = 0.6 m/s upward. The pose
    // is untouched, so the second solve meets the same contact.
    const float into = Solve(car).LinearVelocityChange.y;
    EXPECT_NEAR(into, 1.6f, 1e-4f) << "1.6 times the approach speed, against it";
    car.Rb().velocity = {0, 1, 0};
    EXPECT_NEAR(Solve(car).LinearVelocityChange.y, -1.6f, 1e-4f) << "no approach test: it pulls the car back";
}

TEST_F(StaticCollisionSolverTest, OnlyTheYawPartOfTheImpulsesTurnIsKept) {
    rig.AddWall({0, 1, 2.6f}, 0.0f, {20, 4, 1});  // near face at z = 2.1
    // Unturned, the nose would stop at z = 2.0, short of the wall. A 30 degree yaw alone carries
    // the front corner to about 2 x 0.87 + 1 x 0.5 = 2.23, past the face at 2.1.
    CarPhysics& car = rig.AddCar({0, 1, 0}, Quaternion::Euler(10, 30, 5));
    car.Rb().velocity = {0, 0, 10};
    const CollisionResolution r = Solve(car);
    ASSERT_FALSE(r.IsEmpty());
    // Pitch and roll are in the pose, so the contact arm has parts on all axes; exact zeroes show
    // that x and z are dropped rather than merely small.
    EXPECT_EQ(r.AngularVelocityChange.x, 0.0f);
    EXPECT_EQ(r.AngularVelocityChange.z, 0.0f);
    EXPECT_NE(r.AngularVelocityChange.y, 0.0f) << "a corner hit turns the car";
    EXPECT_LT(r.LinearVelocityChange.z, 0.0f);
}

TEST_F(StaticCollisionSolverTest, ACarDrivenIntoAWallIsPushedOutAndBouncedNeverThrough) {
    struct Case {
        float speed;
        float angleDegrees;  // between the car's heading and the wall's normal
    };
    const Case cases[] = {{10, 0}, {38, 0}, {20, 30}, {38, 60}};
    for (const Case& c : cases) {
        CarRig track;
        track.AddGround();
        track.AddWall({0, 1, 20.25f}, 0.0f, {200, 2, 0.5f});  // face at z = 20
        const Quaternion heading = Quaternion::Euler(0, c.angleDegrees, 0);
        CarPhysics& car = track.AddCar({0, CarRig::RideHeight, 0}, heading);
        UserInput drive;
        drive.Thrust = 1.0f;
        track.Run(car, drive, 50);
        car.Rb().velocity = heading * Vector3(0, 0, c.speed);
        // Full throttle keeps driving it back at the wall; an oblique hit may first turn the car
        // and bounce it on the next contact.
        bool hit = false;
        bool bounced = false;
        for (int i = 0; i < 300; ++i) {
            track.Run(car, drive, 1);
            ASSERT_LT(car.Rb().position.z, 20.0f) << "speed " << c.speed << ", angle " << c.angleDegrees;
            const CollisionResolution& r = car.Cache().StaticCollisionResolution();
            // HitWall alone is set by nearness, so a push against +z is needed as well to count as
            // a contact.
            if (r.HitWall && r.LinearVelocityChange.z < 0.0f) hit = true;
            if (hit && car.Rb().velocity.z < -1.0f) bounced = true;
        }
        EXPECT_TRUE(hit && bounced) << "speed " << c.speed << ", angle " << c.angleDegrees;
    }
}

TEST_F(StaticCollisionSolverTest, HeadOnIntoAWallTheNormalSpeedComesBackAtSixTenths) {
    rig.AddWall({0, 1, 2.5f}, 0.0f, {20, 4, 1});  // near face at z = 2.0, the nose at 2.1
    CarPhysics& car = rig.AddCar({0, 1, 0.1f});
    car.Rb().velocity = {0, 0, 10};
    const CollisionResolution r = Solve(car);
    // The nose at 0.1 + 2 = 2.1 is 0.1 m past the face. The speed change is 1.6 x 10 = 16 m/s,
    // which leaves 10 - 16 = -6 m/s.
    ExpectNear(r.PositionCorrection, {0, 0, -0.1f}, 1e-5f);
    ExpectNear(r.LinearVelocityChange, {0, 0, -16}, 1e-3f);
    EXPECT_EQ(r.AngularVelocityChange, Vector3::Zero()) << "the contact lies on the line through the centre";
}

class DynamicCollisionSolverTest : public ::testing::Test {
protected:
    // The solver is built from the rig's scene and layers, so rig has to stay declared before
    // solver: members are constructed in declaration order.
    DynamicCollisionSolverTest() : solver(rig.scene, rig.layers), set(DynamicCollisionSolver::MaxCars) {}

    // Tags each event with the car's place in rig.cars, which is how a test tells which car was
    // notified. The car is not in the set yet; the test adds those that should collide.
    CarPhysics& Car(Vector3 centerOfMass, float yawDegrees = 0.0f) {
        CarPhysics& car = rig.AddCar(centerOfMass, Quaternion::Euler(0, yawDegrees, 0));
        const int index = static_cast<int>(rig.cars.size()) - 1;
        car.Cache().OnDynamicCollisionEnter.Subscribe([this, index](CollisionInfo info) { events.push_back({index, info}); });
        return car;
    }

    // Adds to what the caches already hold; without ResetCollisionResolution in between, a second
    // call sums the results of two steps.
    void Solve() { solver.AggregateCollisionsResolution(set); }

    CarRig rig;
    DynamicCollisionSolver solver;
    FiniteArray<CarLogicCache*> set;
    std::vector<std::pair<int, CollisionInfo>> events;
};

TEST_F(DynamicCollisionSolverTest, EqualCarsMeetingHeadOnSeparateAtFourTenthsOfTheirClosingSpeed) {
    CarPhysics& a = Car({0, 1, 0});
    CarPhysics& b = Car({0, 1, 3.9f}, 180.0f);  // noses overlap by 0.1 m
    a.Rb().velocity = {0, 0, 7};
    b.Rb().velocity = {0, 0, -7};
    set.Add(&a.Cache());
    set.Add(&b.Cache());
    Solve();
    const CollisionResolution ra = a.Cache().GetCollisionResolution();
    const CollisionResolution rb = b.Cache().GetCollisionResolution();
    // j = 1.4 x 14 / (2 / m): each car's speed changes by 1.4 x 7 = 9.8 m/s.
    ExpectNear(ra.LinearVelocityChange, {0, 0, -9.8f}, 1e-3f);
    ExpectNear(rb.LinearVelocityChange, {0, 0, 9.8f}, 1e-3f);
    // Speeds after the bounce are 7 - 9.8 = -2.8 and -7 + 9.8 = 2.8, so the cars part at 5.6 m/s,
    // four tenths of 14.
    EXPECT_NEAR((b.Rb().velocity.z + rb.LinearVelocityChange.z) - (a.Rb().velocity.z + ra.LinearVelocityChange.z), 0.4f * 14.0f, 1e-3f);
    ExpectNear(ra.PositionCorrection, {0, 0, -0.05f}, 1e-5f);
    ExpectNear(rb.PositionCorrection, {0, 0, 0.05f}, 1e-5f);
    EXPECT_EQ(ra.AngularVelocityChange, Vector3::Zero());
    EXPECT_FALSE(ra.HitWall);
    ASSERT_EQ(events.size(), 2u) << "one record, raised on A then on B";
    EXPECT_EQ(events[0].first, 0);
    EXPECT_EQ(events[1].first, 1);
    EXPECT_EQ(events[0].second.CollisionFlag, a.Cache().BitId() | b.Cache().BitId());
    // The normal points from the first car of the pair to the second.
    ExpectNear(events[0].second.HitNormal, Vector3::Forward(), 1e-6f);
    EXPECT_NEAR(events[0].second.HitDistance, 0.1f, 1e-5f);

    Solve();
    EXPECT_EQ(events.size(), 4u) << "once per pair and step";
}

TEST_F(DynamicCollisionSolverTest, CarsDrivingIntoEachOtherBounceApartWhenTheResultIsCarriedIntoTheNextStep) {
    rig.AddGround();
    CarPhysics& a = Car({0, CarRig::RideHeight, 0});
    CarPhysics& b = Car({0, CarRig::RideHeight, 10}, 180.0f);
    set.Add(&a.Cache());
    set.Add(&b.Cache());
    UserInput idle;
    rig.StepAll(idle, 100);
    a.Rb().velocity = {0, 0, 7};
    b.Rb().velocity = {0, 0, -7};
    int contactSteps = 0;
    for (int i = 0; i < 100; ++i) {
        // Order matters: last step's result is added and cleared before the cars move, then Solve
        // fills it again from the new poses. Leaving out the reset would apply an old push again.
        for (auto* car : {&a, &b}) {
            // The race car carries the accumulated result as its next input's offsets.
            const CollisionResolution r = car->Cache().GetCollisionResolution();
            car->Rb().position += r.PositionCorrection;
            car->Rb().velocity += r.LinearVelocityChange;
            car->Rb().angularVelocity += r.AngularVelocityChange;
            car->Cache().ResetCollisionResolution();
        }
        const size_t before = events.size();
        rig.StepAll(idle);
        Solve();
        if (events.size() > before) ++contactSteps;
        // Two 4 m cars nose to nose have centres 4 m apart, so keeping more than 3.5 m between
        // them limits the overlap to under 0.5 m.
        ASSERT_LT(a.Rb().position.z + 4.0f, b.Rb().position.z + 0.5f) << "never deep into each other";
    }
    EXPECT_GE(contactSteps, 1);
    EXPECT_LT(a.Rb().velocity.z, -2.0f);
    EXPECT_GT(b.Rb().velocity.z, 2.0f);
    EXPECT_NEAR(b.Rb().velocity.z, -a.Rb().velocity.z, 1e-3f) << "symmetric";
}

TEST_F(DynamicCollisionSolverTest, ACarOutsideTheSetIsNeverFoundAndAloneNothingHappens) {
    CarPhysics& a = Car({0, 1, 0});
    Car({0, 1, 3.9f}, 180.0f);  // ignores car-to-car collisions: left out of the set
    set.Add(&a.Cache());
    Solve();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(a.Cache().GetCollisionResolution().IsEmpty());
}

TEST_F(DynamicCollisionSolverTest, ThreeOverlappingCarsMakeThreeRecordsAndTheMiddleOneSumsItsCorrections) {
    // a and b side by side 0.7 m into each other, c across both their noses 0.7 m deep.
    CarPhysics& a = Car({0, 1, 0});
    CarPhysics& b = Car({1.3f, 1, 0});
    CarPhysics& c = Car({0.65f, 1, 3.3f});
    for (CarPhysics* car : {&a, &b, &c}) set.Add(&car->Cache());
    Solve();
    std::vector<int> flags;
    // Each record is raised twice in a row, once per car, so every second event is taken. The
    // flags combine bits 1, 2 and 4 for a, b and c.
    for (size_t i = 0; i < events.size(); i += 2) flags.push_back(events[i].second.CollisionFlag);
    EXPECT_EQ(flags, (std::vector<int>{1 | 2, 1 | 4, 2 | 4})) << "each pair once, found from its first car";
    // c is the second car of both its pairs: pushed out of each by half the depth.
    ExpectNear(c.Cache().GetCollisionResolution().PositionCorrection, {0, 0, 0.35f + 0.35f}, 1e-5f);
    ExpectNear(a.Cache().GetCollisionResolution().PositionCorrection, {-0.35f, 0, -0.35f}, 1e-5f);
}

TEST_F(DynamicCollisionSolverTest, APenetrationStraightUpChangesNothing) {
    CarPhysics& a = Car({0, 1, 0});
    CarPhysics& b = Car({0, 1.9f, 0});
    a.Rb().velocity = {0, 0, 0};
    b.Rb().velocity = {0, -3, 0};
    set.Add(&a.Cache());
    set.Add(&b.Cache());
    Solve();
    ASSERT_EQ(events.size(), 2u);
    ExpectNear(events[0].second.HitNormal, Vector3::Up(), 1e-6f);
    // The cars overlap by 0.1 m and close at 3 m/s, so there is something to respond to; along a
    // vertical normal the response is still zero, though the event is raised.
    for (CarPhysics* car : {&a, &b}) {
        const CollisionResolution r = car->Cache().GetCollisionResolution();
        ExpectNear(r.PositionCorrection, Vector3::Zero(), 1e-6f);
        ExpectNear(r.LinearVelocityChange, Vector3::Zero(), 1e-6f);
        ExpectNear(r.AngularVelocityChange, Vector3::Zero(), 1e-6f);
    }
}

TEST_F(DynamicCollisionSolverTest, ACorrectionTowardTheTrackStopsAQuarterMetreShortOfIt) {
    rig.AddWall({0.35f, 1, 0}, 90.0f, {20, 4, 0.5f});  // face 0.1 m from the centre
    CarPhysics& a = Car({0, 1, 0});
    set.Add(&a.Cache());
    CollisionResolution push;
    push.PositionCorrection = {1, 0, 0};
    push.LinearVelocityChange = {2, 0, 0};
    // Puts a result into the cache as another contact would, since a car alone in the set produces
    // none. Moving by 1 m would carry the centre through the face 0.1 m away.
    a.Cache().AggregateCollisionResponse(push);
    Solve();
    const CollisionResolution r = a.Cache().GetCollisionResolution();
    // 0.1 m to the face less the 0.25 m margin is -0.15: the car is already too near, so the
    // correction turns into a move away.
    ExpectNear(r.PositionCorrection, {-0.15f, 0, 0}, 1e-5f);
    EXPECT_EQ(r.LinearVelocityChange, Vector3(2, 0, 0)) << "only the correction is replaced";
}

}  // namespace
}  // namespace torvane
