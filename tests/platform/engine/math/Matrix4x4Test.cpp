/*
 * Pins down the conventions of the 4x4 matrix: column vectors on the right, columns stored one
 * after another, and translation in the last column. Most expected values are small enough to work
 * out by hand, so a swapped index or product order shows up as a wrong number. The inverse is the
 * exception: it is checked by undoing a mixed transform within a tolerance.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/math/Matrix4x4.h"
#include "support/MathPrinters.h"

namespace torvane::platform::engine {
namespace {

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    // (1, 0, 0) scaled to (2, 0, 0), turned to (0, 0, -2), moved to (1, 2, 1).
    EXPECT_EQ(m.MultiplyPoint(Vector3(1, 0, 0)), Vector3(1, 2, 1));
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(1, 2, 1));
    // A vector ignores translation: the point result (1, 2, 1) less the move (1, 2, 3) leaves (0,
    // 0, -2).
    EXPECT_EQ(m.MultiplyVector(Vector3(1, 0, 0)), Vector3(0, 0, -2));
    EXPECT_EQ(m,
              Matrix4x4::Translate(Vector3(1, 2, 3)) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) * Matrix4x4::Scale(Vector3(2, 2, 2)));
}

TEST(Matrix4x4, TranslationLivesInTheFourthColumn) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(4, 5, 6));
    EXPECT_EQ(m.GetColumn(3), Vector4(4, 5, 6, 1));
    EXPECT_EQ(m.m03, 4);
    EXPECT_EQ(m(1, 3), 5);
    // The flat index counts down the columns: 3 * 4 + 2 = 14 is row 2 of column 3.
    EXPECT_EQ(m[14], 6);
    EXPECT_EQ(m.GetRow(3), Vector4(0, 0, 0, 1));
    EXPECT_EQ(m * Vector4(1, 1, 1, 1), Vector4(5, 6, 7, 1));
    // With w = 0 the fourth column is multiplied away, so the translation has no effect.
    EXPECT_EQ(m * Vector4(1, 1, 1, 0), Vector4(1, 1, 1, 0));
    EXPECT_EQ(m.Transpose().GetRow(3), Vector4(4, 5, 6, 1));
    EXPECT_THROW(m(4, 0), std::out_of_range);
    EXPECT_THROW(m[16], std::out_of_range);
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    const Matrix4x4 m = Matrix4x4::TRS(Vector3(-3, 7, 0.5f), Quaternion::Euler(25, -140, 60), Vector3(1, 3, 0.5f));
    const Matrix4x4 inverse = m.Inverse();
    const Vector3 points[] = {{0, 0, 0}, {1, 2, 3}, {-10, 4, 0.25f}};
    for (Vector3 p : points) {
        Vector3 back = inverse.MultiplyPoint(m.MultiplyPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_NEAR(back.z, p.z, 1e-4f);
    }
    const Matrix4x4 product = m * inverse;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_NEAR(product(row, column), row == column ? 1 : 0, 1e-5f) << row << "," << column;
        }
    }
    // A rotation has determinant 1, leaving the product of the scales: 1 * 3 * 0.5 = 1.5.
    EXPECT_NEAR(m.Determinant(), 1.5f, 1e-4f);
    // A zero scale makes the determinant 0; the inverse is then the zero matrix.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).Inverse(), Matrix4x4::Zero());
}

TEST(Matrix4x4, MultiplyPointDividesByTheProjectedW) {
    Matrix4x4 m;
    // This row makes w equal to z, so (2, 4, 2) is divided by 2.
    m.SetRow(3, Vector4(0, 0, 1, 0));
    EXPECT_EQ(m.MultiplyPoint(Vector3(2, 4, 2)), Vector3(1, 2, 1));
    EXPECT_EQ(m.MultiplyPoint3x4(Vector3(2, 4, 2)), Vector3(2, 4, 2));
}

TEST(Matrix4x4, DefaultIsIdentityAndDeterminantMultipliesTheScale) {
    EXPECT_EQ(Matrix4x4(), Matrix4x4::Identity());
    EXPECT_FLOAT_EQ(Matrix4x4::Scale(Vector3(2, 3, 4)).Determinant(), 24);
    EXPECT_EQ(Matrix4x4::Zero().GetColumn(0), Vector4::Zero());
    const Matrix4x4 columns(Vector4(1, 2, 3, 4), Vector4(5, 6, 7, 8), Vector4(9, 10, 11, 12), Vector4(13, 14, 15, 16));
    EXPECT_EQ(columns.m21, 7);
    EXPECT_EQ(columns.Transpose().m12, 7);
}

}  // namespace
}  // namespace torvane::platform::engine
