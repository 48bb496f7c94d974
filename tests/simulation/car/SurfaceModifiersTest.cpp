/*
 * Checks which pair of stat factors, slowdown and grip, a car gets for the surface it drives on.
 * SetSurfaces gives the track's sets and SetCarMultipliers the car's overrides, which are matched
 * to a surface by its id; Get then takes the surface's position in the track's list, the forward
 * speed and the car's top speed.
 */
#include <gtest/gtest.h>

#include "config/json/JsonMapping.h"
#include "simulation/car/SurfaceModifiers.h"

namespace torvane {
namespace {

const UniqueId Tarmac = UniqueId::Parse("aaaaaaaa-0000-0000-0000-000000000001");
const UniqueId Grass = UniqueId::Parse("aaaaaaaa-0000-0000-0000-000000000002");

// The order of the list matters: Tarmac becomes surface 0 and Grass surface 1, the number the
// tests pass to Get. Tarmac's sets are neutral, while Grass halves the top speed and doubles the
// air drag.
SurfaceModifiers TwoSurfaces() {
    SurfaceModifiers modifiers;
    modifiers.SetSurfaces({std::make_shared<PhysicsModifierData>(Tarmac, PhysicsStatsFactor(), PhysicsStatsFactor()),
                           std::make_shared<PhysicsModifierData>(Grass, PhysicsStatsFactor(0.5f, 2.0f, 1.0f, 1.0f, 1.0f),
                                                                 PhysicsStatsFactor(1.0f, 1.0f, 1.0f, 0.8f, 0.8f))});
    return modifiers;
}

TEST(SurfaceModifiers, GivesTheTracksSetsOfTheSurfaceAndNoneForUnknownIds) {
    SurfaceModifiers modifiers = TwoSurfaces();
    auto [slowdown, grip] = modifiers.Get(1, 10.0f, 38.0f);
    EXPECT_EQ(*slowdown, PhysicsStatsFactor(0.5f, 2.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_EQ(*grip, PhysicsStatsFactor(1.0f, 1.0f, 1.0f, 0.8f, 0.8f));
    // 2 is the first index past the end and -1 lies before the start; both must yield neutral sets
    // that can still be dereferenced.
    for (int unknown : {2, 3, -1}) {
        auto [none, alsoNone] = modifiers.Get(unknown, 10.0f, 38.0f);
        EXPECT_EQ(*none, PhysicsStatsFactor()) << unknown;
        EXPECT_EQ(*alsoNone, PhysicsStatsFactor()) << unknown;
    }
}

TEST(SurfaceModifiers, TheCarsOverrideReplacesBothSets) {
    SurfaceModifiers modifiers = TwoSurfaces();
    CarData::SurfaceMultiplier own;
    own._surfaceId = Grass;
    own._slowdownStatsFactor = PhysicsStatsFactor(0.9f, 1.0f, 1.0f, 1.0f, 1.0f);
    modifiers.SetCarMultipliers({own});
    auto [slowdown, grip] = modifiers.Get(1, 10.0f, 38.0f);
    EXPECT_EQ(*slowdown, own._slowdownStatsFactor);
    // The override sets only the slowdown, and still the track's 0.8 grip values are gone: the two
    // sets are replaced together, not merged field by field.
    EXPECT_EQ(*grip, PhysicsStatsFactor());
}

TEST(SurfaceModifiers, BrakesACarFasterThanTheSurfaceAllowsWithThirtyTimesTheDrag) {
    struct Case {
        float forwardSpeed;
        float airDrag;
    };
    // Grass allows half the top speed of 38 m/s: 19 m/s is at the limit, not above it.
    for (const Case c : {Case{18.0f, 2.0f}, Case{19.0f, 2.0f}, Case{std::nextafter(19.0f, 20.0f), 30.0f}, Case{30.0f, 30.0f}}) {
        // A new object for each speed, so that a raised drag cannot carry over into the next case.
        SurfaceModifiers modifiers = TwoSurfaces();
        auto [slowdown, grip] = modifiers.Get(1, c.forwardSpeed, 38.0f);
        // Above the limit the drag factor is 30 in place of the surface's 2, not 60. nextafter
        // gives the smallest float above 19, which pins the comparison as strictly greater.
        EXPECT_EQ(slowdown->UAirDragCoeff(), c.airDrag) << c.forwardSpeed;
        EXPECT_EQ(slowdown->UTopSpeed(), 0.5f) << c.forwardSpeed;
    }
}

TEST(SurfaceModifiers, OfTwoOverridesForOneSurfaceUsesTheFirst) {
    SurfaceModifiers modifiers = TwoSurfaces();
    CarData::SurfaceMultiplier first;
    first._surfaceId = Grass;
    first._slowdownStatsFactor = PhysicsStatsFactor(0.9f, 1.0f, 1.0f, 1.0f, 1.0f);
    // Copying keeps the Grass id, so both overrides match and only their order decides.
    CarData::SurfaceMultiplier second = first;
    second._slowdownStatsFactor = PhysicsStatsFactor(0.1f, 1.0f, 1.0f, 1.0f, 1.0f);
    modifiers.SetCarMultipliers({first, second});
    // The member first of the returned pair is the slowdown set; 0.1 here would mean that the
    // later override won.
    EXPECT_EQ(*modifiers.Get(1, 10.0f, 38.0f).first, first._slowdownStatsFactor);
}

}  // namespace
}  // namespace torvane
