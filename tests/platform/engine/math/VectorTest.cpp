/*
 * Fixes the numeric edges of the two, three and four component vectors: when a length counts as
 * zero, when two vectors count as equal, and what an operation returns when it has nothing to
 * divide by. Many later expectations compare vectors with the tolerant equality tested here, so
 * they accept small rounding errors. The remaining tests use short hand-worked cases for angles,
 * projections, clamped moves, products, conversions and indexing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

TEST(Vector, LengthOfOneHundredThousandthOrLessNormalisesToZero) {
    // The limit itself still counts as zero: 0.00001 gives the zero vector, while 0.000011 gives a
    // unit vector.
    EXPECT_EQ(Vector3(0.00001f, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3(0, 0, 0).Normalized(), Vector3::Zero());
    EXPECT_EQ(Vector3(0, 0.000011f, 0).Normalized(), Vector3::Up());
    EXPECT_EQ(Vector2(0, 0.00001f).Normalized(), Vector2::Zero());
    EXPECT_EQ(Vector2(0.000011f, 0).Normalized(), Vector2::Right());
    EXPECT_EQ(Vector4(0, 0, 0, 0.00001f).Normalized(), Vector4::Zero());

    Vector3 v(3, 0, 4);
    v.Normalize();
    EXPECT_EQ(v, Vector3(0.6f, 0, 0.8f));
}

TEST(Vector, EqualWhenCloserThanOneHundredThousandth) {
    // A difference of 0.000009 passes and 0.000011 fails. Floats near these values are spaced
    // finely enough to tell the two apart.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000009f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.000011f, 2, 3));
    EXPECT_EQ(Vector2(1, 2), Vector2(1, 2.000009f));
    EXPECT_NE(Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 4.000011f));
}

TEST(Vector, AngleIsTheClampedArcCosineInDegrees) {
    struct Case {
        Vector3 from, to;
        float degrees;
    };
    // Rounding can push the cosine of a vector with itself above 1, where the arc cosine is not a
    // number, so it has to be clamped. The last two rows are too short to have a direction and
    // give 0, even though the final pair is perpendicular.
    const Case cases[] = {
        {Vector3::Forward(), Vector3::Right(), 90},
        {Vector3::Forward(), Vector3::Back(), 180},
        {Vector3(0.3f, 0.3f, 0.3f), Vector3(0.3f, 0.3f, 0.3f), 0},
        {Vector3(1, 0, 0), Vector3(1, 1, 0), 45},
        {Vector3::Zero(), Vector3::Right(), 0},
        {Vector3(1e-9f, 0, 0), Vector3(0, 1e-9f, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-3f) << c.from.ToString() << " " << c.to.ToString();
    }
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(-1, 1)), 135, 1e-3f);
}

TEST(Vector, SignedAngleTakesTheSignOfTheAxis) {
    // The sign says on which side of the axis the cross product of the two vectors lies: forward
    // cross right is up, so the angle is positive about up and negative about down.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Left(), Vector3::Up()), -90, 1e-3f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Down()), -90, 1e-3f);
    // In two dimensions there is no axis, and a counter-clockwise turn is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90, 1e-3f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::Up(), Vector2::Right()), -90, 1e-3f);
}

TEST(Vector, ProjectionsDivideByTheNormalsSquaredLength) {
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3(0, 2, 0)), Vector3(1, 0, 3));
    // The dot product is 4 and the squared length of the normal is 4, so the factor is 1 and the
    // result (0, 2, 0). Without the division it would be (0, 8, 0).
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3(0, 2, 0)), Vector3(0, 2, 0));
    // A zero normal removes nothing from the vector, and the projection onto it is zero.
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(1, 2, 3), Vector3::Zero()), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Project(Vector3(1, 2, 3), Vector3::Zero()), Vector3::Zero());
}

TEST(Vector, MovesAndClampsWithoutPassingTheLimit) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 4), Vector3(0, 0, 4));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), Vector3(0, 0, 10), 40), Vector3(0, 0, 10));
    // The distance is 5, so a step of 2.5 covers half of (3, 4).
    EXPECT_EQ(Vector2::MoveTowards(Vector2::Zero(), Vector2(3, 4), 2.5f), Vector2(1.5f, 2));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 4), 2.5f), Vector3(0, 1.5f, 2));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 4), 6), Vector3(0, 3, 4));
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), Vector3::One(), 2), Vector3::One());
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::Zero(), Vector3::One(), 2), Vector3(2, 2, 2));
}

TEST(Vector, ProductsFollowTheEngineAxes) {
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    EXPECT_FLOAT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12);
    // The dot product with the normal is -1, and subtracting twice that along up turns y from -1
    // to 1.
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::Up()), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(1, 4, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 4, 3)), Vector3(2, 5, 3));
    EXPECT_FLOAT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5);
}

TEST(Vector, ConvertsBetweenSizesLikeTheEngine) {
    EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
    EXPECT_EQ(static_cast<Vector2>(Vector3(1, 2, 3)), Vector2(1, 2));
    // The added w is 0, which makes the vector a direction that a matrix does not translate. A
    // point needs the explicit 1 of the next line.
    EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
    EXPECT_EQ(Vector4(Vector3(1, 2, 3), 1), Vector4(1, 2, 3, 1));
    EXPECT_EQ(static_cast<Vector3>(Vector4(1, 2, 3, 4)), Vector3(1, 2, 3));
    EXPECT_EQ(static_cast<Vector2>(Vector4(1, 2, 3, 4)), Vector2(1, 2));
}

TEST(Vector, IndexesComponentsAndRejectsOthers) {
    Vector3 v(1, 2, 3);
    v[2] = 7;
    EXPECT_EQ(v[0] + v[1] + v[2], 10);
    EXPECT_THROW(v[3], std::out_of_range);
    // The index is signed, so a negative one has to be refused as well as one past the end.
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
    EXPECT_THROW(Vector4()[4], std::out_of_range);
}

}  // namespace
}  // namespace torvane::platform::engine
