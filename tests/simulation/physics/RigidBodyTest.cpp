/*
 * Checks the arithmetic under the car simulation: 3x3 matrix operations, the inertia of a solid
 * box, and how a rigid body state is blended, copied and reset. The matrix cases use small numbers
 * that can be worked out by hand. The rigid body cases show which operations rewrite the Euler
 * angles in the 0 to 360 form, and which leave them or the stored speeds alone.
 */
#include <gtest/gtest.h>

#include "simulation/physics/RigidBody.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

TEST(Matrix3x3, IsTheIdentityWhenNewAndInvertsByAdjugateOverDeterminant) {
    const Matrix3x3 identity;
    const Matrix3x3 inverse = identity.Inverse();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(inverse.matrix[r][c], r == c ? 1.0f : 0.0f);
    }
    // Rows are (2, 0, 1), (1, 3, 0) and (0, 1, 4); along the first row the determinant is 2 x (3 x
    // 4) + 1 x (1 x 1) = 25.
    const Matrix3x3 m(2, 0, 1, 1, 3, 0, 0, 1, 4);
    EXPECT_FLOAT_EQ(m.Determinant(), 2 * 12 + 1 * 1);
    const Matrix3x3 product = m * m.Inverse();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(product.matrix[r][c], r == c ? 1.0f : 0.0f, 1e-6f);
    }
    EXPECT_EQ(m.Mult(Vector3(1, 2, 3)), Vector3(5, 7, 14)) << "a column on the right";
    EXPECT_EQ(m.Transpose().m12(), 1.0f);
    EXPECT_EQ((m / 2.0f).m11(), 1.0f);
}

TEST(Matrix3x3, TransformBuildersPutTheTranslationInTheThirdRow) {
    const Matrix3x3 t = Matrix3x3::TranslateTransform({4, 5});
    EXPECT_EQ(t.m31(), 4.0f);
    EXPECT_EQ(t.m32(), 5.0f);
    const Matrix3x3 world = Matrix3x3::WorldTransform({1, 2}, {3, 4}, {5, 6});
    EXPECT_EQ(world.m12(), 2.0f);
    EXPECT_EQ(world.m21(), 3.0f);
    EXPECT_EQ(world.m32(), 6.0f);
    // Sine lands in m12 with a plus sign, which goes with row vectors on the left, as does a
    // translation in the third row.
    EXPECT_NEAR(Matrix3x3::RotateTransform(MathHelpers::PI / 2).m12(), 1.0f, 1e-6f);
}

TEST(Matrix3x3, PrintsThreeLinesWithThreeDecimals) {
    EXPECT_EQ(Matrix3x3().ToString(),
              "{m11=1.000, m12=0.000, m13=0.000}\n{m21=0.000, m22=1.000, m23=0.000}\n{m31=0.000, m32=0.000, m33=1.000}");
}

TEST(RigidBody, HoldsTheInertiaOfASolidBoxAndItsInverse) {
    // With a mass of 12 the factor m / 12 is 1, leaving sums of squared sides: 1 + 16 = 17, 4 + 16
    // = 20 and 4 + 1 = 5.
    const RigidBody body(Vector3::Zero(), Quaternion::Identity(), 12.0f, {2, 1, 4});
    EXPECT_FLOAT_EQ(body.inertiaMatrix.m11(), 17.0f);
    EXPECT_FLOAT_EQ(body.inertiaMatrix.m22(), 20.0f);
    EXPECT_FLOAT_EQ(body.inertiaMatrix.m33(), 5.0f);
    EXPECT_FLOAT_EQ(body.inverseInertiaMatrix.m11(), 1.0f / 17.0f);
    EXPECT_FLOAT_EQ(body.inverseInertiaMatrix.m22(), 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(body.inverseInertiaMatrix.m33(), 1.0f / 5.0f);
    EXPECT_EQ(body.inverseInertiaMatrix.m12(), 0.0f);
}

TEST(RigidBody, LerpMovesVectorsByTheFactorAndTheOrientationByTwiceIt) {
    RigidBody from({0, 0, 0}, Quaternion::Identity(), 1000.0f, {2, 1, 4});
    RigidBody to({10, 0, 0}, Quaternion::Euler(0, 90, 0), 1000.0f, {2, 1, 4});
    to.velocity = {2, 0, 0};
    from.Lerp(to, 0.5f);
    EXPECT_EQ(from.position, Vector3(5, 0, 0));
    EXPECT_EQ(from.velocity, Vector3(1, 0, 0));
    EXPECT_NEAR(from.eulerAngles.y, 90.0f, 1e-3f) << "orientation fully at the target";

    RigidBody tilted({0, 0, 0}, Quaternion::Identity(), 1000.0f, {2, 1, 4});
    tilted.eulerAngles = {-10, 0, 0};
    tilted.velocity = {3, 0, 0};
    tilted.Lerp(to, 0.0f);
    EXPECT_NEAR(tilted.eulerAngles.x, 350.0f, 1e-3f) << "rewritten in the 0 to 360 form";
    EXPECT_EQ(tilted.velocity, Vector3(3, 0, 0));
    // The factor is capped: 1.5 lands on the target at x = 10 and does not run on to 15.
    tilted.Lerp(to, 1.5f);
    EXPECT_EQ(tilted.position, to.position);
    EXPECT_NEAR(tilted.eulerAngles.y, 90.0f, 1e-3f);
}

TEST(RigidBody, SetKeepsTheSpeedsAndResetZeroesThem) {
    RigidBody body({0, 0, 0}, Quaternion::Identity(), 1000.0f, {2, 1, 4});
    body.forwardSpeed = 4.0f;
    body.lateralSpeed = 1.0f;
    RigidBody other({1, 2, 3}, Quaternion::Identity(), 1000.0f, {2, 1, 4});
    other.eulerAngles = {-5, 0, 0};
    other.velocity = {1, 1, 1};
    body.Set(other);
    EXPECT_EQ(body.position, Vector3(1, 2, 3));
    EXPECT_EQ(body.eulerAngles.x, -5.0f) << "copied as it is";
    EXPECT_EQ(body.forwardSpeed, 4.0f);
    body.Reset({7, 0, 0}, Quaternion::Euler(0, -90, 0));
    EXPECT_EQ(body.velocity, Vector3::Zero());
    EXPECT_EQ(body.forwardSpeed, 0.0f);
    EXPECT_EQ(body.lateralSpeed, 0.0f);
    // Reset takes a quaternion, so -90 degrees is read back as 270.
    EXPECT_NEAR(body.eulerAngles.y, 270.0f, 1e-3f);
}

}  // namespace
}  // namespace torvane
