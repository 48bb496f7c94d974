/*
 * Checks how a curve turns a time into a value: held ends, cubic interpolation between keys, and
 * steps at infinite tangents. It also covers the editing rules that interpolation relies on,
 * namely that keys stay sorted by time and that no two share one.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::engine {
namespace {

TEST(AnimationCurve, EmptyIsZeroAndOneKeyIsItsValueEverywhere) {
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    const AnimationCurve single({Keyframe(2, 7)});
    for (float t : {-10.0f, 2.0f, 50.0f}) {
        EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
    }
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideTheKeys) {
    const AnimationCurve curve = AnimationCurve::Linear(1, 10, 3, 30);
    struct Case {
        float time, value;
    };
    // Time 1.5 lies a quarter of the way from 1 to 3, so the value is 10 + 0.25 * 20 = 15.
    const Case cases[] = {{-5, 10}, {1, 10}, {1.5f, 15}, {2, 20}, {3, 30}, {100, 30}};
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-4f) << c.time;
    }
    // An infinite time has to be caught by the end check, because interpolating with it would not
    // give a finite value.
    EXPECT_EQ(curve.Evaluate(MathHelpers::Infinity), 30.0f);
}

TEST(AnimationCurve, InterpolatesCubicHermiteWithTangentsScaledBySegmentLength) {
    // At s = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875, so
    // 0.140625 * 2 * 4 + 0.15625 * 1 + (-0.046875) * 2 * (-1) = 1.375.
    const AnimationCurve curve({Keyframe(0, 0, 0, 4), Keyframe(2, 1, -1, 0)});
    // The keys are 2 apart, so time 0.5 is s = 0.25 and both tangents are multiplied by 2. The
    // first key's value is 0, so its h00 term drops out.
    EXPECT_NEAR(curve.Evaluate(0.5f), 1.375f, 1e-5f);

    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // With flat tangents the curve is 3s² - 2s³, here 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-5f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-5f);
}

TEST(AnimationCurve, InfiniteTangentHoldsTheEarlierValue) {
    // Infinity can't go through the cubic formula, so the segment becomes a step that changes only
    // at the next key's own time.
    const AnimationCurve curve({Keyframe(0, 5, 0, MathHelpers::Infinity), Keyframe(1, 9)});
    EXPECT_EQ(curve.Evaluate(0.99f), 5.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 9.0f);
}

TEST(AnimationCurve, KeepsKeysSortedAndRefusesASecondKeyAtTheSameTime) {
    AnimationCurve curve({Keyframe(2, 20), Keyframe(0, 0)});
    EXPECT_EQ(curve[0].time, 0.0f);
    // AddKey returns the index at which the key was inserted, or -1 when the time is taken; the
    // existing key then keeps its value.
    EXPECT_EQ(curve.AddKey(Keyframe(1, 10)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(3, 30)), 3);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 99)), -1);
    EXPECT_EQ(curve.Length(), 4);
    EXPECT_EQ(curve.Keys()[1].value, 10.0f);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.Keys().front().time, 1.0f);
    // Three keys are left after the removal, so valid indexes run from 0 to 2.
    EXPECT_THROW(curve[4], std::out_of_range);
    EXPECT_THROW(curve.RemoveKey(-1), std::out_of_range);
}

TEST(AnimationCurve, AddedValueKeyTakesTheSlopeOfItsNeighbours) {
    AnimationCurve curve = AnimationCurve::Linear(0, 0, 2, 2);
    // The slope to either neighbour is 1, so the new key leaves the straight line unchanged.
    ASSERT_EQ(curve.AddKey(1.0f, 1.0f), 1);
    EXPECT_FLOAT_EQ(curve[1].inTangent, 1.0f);
    EXPECT_FLOAT_EQ(curve[1].outTangent, 1.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.5f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 1.5f, 1e-5f);
}

TEST(AnimationCurve, FactoriesWithEqualTimesMakeOneKey) {
    // Equal times leave no span to divide by for a slope, so one key with the first value remains.
    EXPECT_EQ(AnimationCurve::Linear(1, 4, 1, 8).Length(), 1);
    EXPECT_EQ(AnimationCurve::EaseInOut(1, 4, 1, 8).Evaluate(5), 4.0f);
    const AnimationCurve constant = AnimationCurve::Constant(0, 1, 3);
    EXPECT_EQ(constant.Evaluate(0.5f), 3.0f);
    EXPECT_EQ(constant.Length(), 2);
}

}  // namespace
}  // namespace torvane::platform::engine
