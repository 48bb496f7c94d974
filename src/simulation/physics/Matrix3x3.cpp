/*
 * Implements the matrix arithmetic, the inverse by cofactors, and builders for 2D transforms. The
 * builders start from the identity and set only the elements they need, so their third column
 * stays (0, 0, 1) and products of them remain valid 2D transforms.
 */
#include "simulation/physics/Matrix3x3.h"

#include <cmath>
#include <cstdio>

namespace torvane {

Matrix3x3::Matrix3x3(float m11, float m12, float m13, float m21, float m22, float m23, float m31, float m32, float m33)
    : matrix{{m11, m12, m13}, {m21, m22, m23}, {m31, m32, m33}} {}

// Order matters: for row vectors first is applied before second, while for a column vector in M p
// second acts first.
Matrix3x3 Matrix3x3::Mult(const Matrix3x3& first, const Matrix3x3& second) {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Summed in a local because result starts as the identity; adding straight into it
            // would leave an extra 1 on the diagonal.
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k) sum += first.matrix[r][k] * second.matrix[k][c];
            result.matrix[r][c] = sum;
        }
    }
    return result;
}

Matrix3x3 Matrix3x3::Mult(const Matrix3x3& matrix, float value) {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) result.matrix[r][c] = matrix.matrix[r][c] * value;
    }
    return result;
}

Vector3 Matrix3x3::Mult(Vector3 p) const {
    return {m11() * p.x + m12() * p.y + m13() * p.z, m21() * p.x + m22() * p.y + m23() * p.z, m31() * p.x + m32() * p.y + m33() * p.z};
}

float Matrix3x3::Determinant() const {
    return m11() * m22() * m33() + m12() * m23() * m31() + m13() * m21() * m32() - m13() * m22() * m31() - m12() * m21() * m33() -
           m11() * m23() * m32();
}

Matrix3x3 Matrix3x3::Coefficient() const {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // r0 and r1 are the two rows other than r, in ascending order, and c0 and c1 likewise
            // for columns. For r = 1, c = 0 the minor uses rows 0 and 2 and columns 1 and 2, and
            // its sign is flipped because r + c is odd.
            const int r0 = r == 0 ? 1 : 0;
            const int r1 = r == 2 ? 1 : 2;
            const int c0 = c == 0 ? 1 : 0;
            const int c1 = c == 2 ? 1 : 2;
            const float minor = matrix[r0][c0] * matrix[r1][c1] - matrix[r0][c1] * matrix[r1][c0];
            result.matrix[r][c] = (r + c) % 2 == 0 ? minor : -minor;
        }
    }
    return result;
}

Matrix3x3 Matrix3x3::Transpose() const {
    Matrix3x3 result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) result.matrix[r][c] = matrix[c][r];
    }
    return result;
}

Matrix3x3 Matrix3x3::Inverse() const {
    const float reciprocal = 1.0f / Determinant();
    // The transpose turns cofactors into the adjugate; leaving it out would go unnoticed with
    // symmetric matrices. For a diagonal of 2, 4, 5 the determinant is 40, the cofactors are 20,
    // 10, 8, and the result is 0.5, 0.25, 0.2.
    return Coefficient().Transpose().Mult(reciprocal);
}

// As a row vector, (1, 0) becomes (cos, sin), so a positive angle turns x towards y.
Matrix3x3 Matrix3x3::RotateTransform(float radians) {
    Matrix3x3 result;
    result.m11() = std::cos(radians);
    result.m12() = std::sin(radians);
    result.m21() = -std::sin(radians);
    result.m22() = std::cos(radians);
    return result;
}

Matrix3x3 Matrix3x3::ScaleTransform(Vector2 scale) {
    Matrix3x3 result;
    result.m11() = scale.x;
    result.m22() = scale.y;
    return result;
}

Matrix3x3 Matrix3x3::ShearXTransform(float shear) {
    Matrix3x3 result;
    result.m12() = shear;
    return result;
}

Matrix3x3 Matrix3x3::ShearYTransform(float shear) {
    Matrix3x3 result;
    result.m21() = shear;
    return result;
}

Matrix3x3 Matrix3x3::TranslateTransform(Vector2 translation) {
    Matrix3x3 result;
    result.m31() = translation.x;
    result.m32() = translation.y;
    return result;
}

// The rows are the local axes and the origin. With right (0, 1), up (-1, 0) and position (5, 5),
// local (2, 1) lands on (4, 7). The axes are used as given, so their lengths act as scale.
Matrix3x3 Matrix3x3::WorldTransform(Vector2 right, Vector2 up, Vector2 position) {
    Matrix3x3 result;
    result.m11() = right.x;
    result.m12() = right.y;
    result.m21() = up.x;
    result.m22() = up.y;
    result.m31() = position.x;
    result.m32() = position.y;
    return result;
}

std::string Matrix3x3::ToString() const {
    char text[256];
    // snprintf cuts the text at 255 characters, so very large elements can lose the end of the
    // output but cannot overrun the buffer.
    std::snprintf(text, sizeof text, "{m11=%.3f, m12=%.3f, m13=%.3f}\n{m21=%.3f, m22=%.3f, m23=%.3f}\n{m31=%.3f, m32=%.3f, m33=%.3f}",
                  static_cast<double>(m11()), static_cast<double>(m12()), static_cast<double>(m13()), static_cast<double>(m21()),
                  static_cast<double>(m22()), static_cast<double>(m23()), static_cast<double>(m31()), static_cast<double>(m32()),
                  static_cast<double>(m33()));
    return text;
}

}  // namespace torvane
