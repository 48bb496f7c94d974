/*
 * Builds, combines, inverts and applies 4x4 transforms. Access by row and column or by index goes
 * through the kElements table, which fixes the column-major order in one place, while the hot
 * arithmetic names the fields directly. Builders start from the identity that the default
 * constructor gives and overwrite only what differs, so their bottom row stays 0, 0, 0, 1 unless a
 * function sets it.
 */
#include "platform/engine/math/Matrix4x4.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace torvane::platform::engine {

namespace {

// Column-major order, so index = row + 4 * column.
constexpr float Matrix4x4::*kElements[16] = {
    &Matrix4x4::m00, &Matrix4x4::m10, &Matrix4x4::m20, &Matrix4x4::m30, &Matrix4x4::m01, &Matrix4x4::m11, &Matrix4x4::m21, &Matrix4x4::m31,
    &Matrix4x4::m02, &Matrix4x4::m12, &Matrix4x4::m22, &Matrix4x4::m32, &Matrix4x4::m03, &Matrix4x4::m13, &Matrix4x4::m23, &Matrix4x4::m33,
};

}  // namespace

Matrix4x4::Matrix4x4(Vector4 column0, Vector4 column1, Vector4 column2, Vector4 column3) {
    SetColumn(0, column0);
    SetColumn(1, column1);
    SetColumn(2, column2);
    SetColumn(3, column3);
}

float& Matrix4x4::operator()(int row, int column) {
    // Row and column are checked separately because a bad pair can still form a valid index: row
    // 4, column 0 would silently reach m01.
    if (row < 0 || row > 3 || column < 0 || column > 3) {
        throw std::out_of_range("Invalid matrix index!");
    }
    // Member pointers reach each field by name, without treating separate members as one array.
    return this->*kElements[row + 4 * column];
}

float& Matrix4x4::operator[](int index) {
    if (index < 0 || index > 15) {
        throw std::out_of_range("Invalid matrix index!");
    }
    return this->*kElements[index];
}

Matrix4x4 Matrix4x4::Zero() {
    Matrix4x4 m;
    // A new matrix is the identity, so only the diagonal needs clearing.
    m.m00 = m.m11 = m.m22 = m.m33 = 0.0f;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    // Equals Translate * Rotate * Scale without the two multiplications. Scaling applied before
    // rotation multiplies whole columns, so scale.x goes to column 0, scale.y to column 1 and
    // scale.z to column 2. With no rotation, scale 2 and position (5, 0, 0), the point (1, 0, 0)
    // lands on (7, 0, 0).
    Matrix4x4 m = Rotate(rotation);
    m.m00 *= scale.x;
    m.m10 *= scale.x;
    m.m20 *= scale.x;
    m.m01 *= scale.y;
    m.m11 *= scale.y;
    m.m21 *= scale.y;
    m.m02 *= scale.z;
    m.m12 *= scale.z;
    m.m22 *= scale.z;
    m.m03 = position.x;
    m.m13 = position.y;
    m.m23 = position.z;
    return m;
}

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 m;
    m.m03 = offset.x;
    m.m13 = offset.y;
    m.m23 = offset.z;
    return m;
}

// Expects a unit quaternion and does not normalize it; other lengths give a matrix that is not a
// pure rotation. For 90 degrees about z, z and w are both about 0.7071, so zz and wz are 0.5, m00
// is 0 and m10 is 1: the x axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 m;
    m.m00 = 1.0f - 2.0f * (yy + zz);
    m.m01 = 2.0f * (xy - wz);
    m.m02 = 2.0f * (xz + wy);
    m.m10 = 2.0f * (xy + wz);
    m.m11 = 1.0f - 2.0f * (xx + zz);
    m.m12 = 2.0f * (yz - wx);
    m.m20 = 2.0f * (xz - wy);
    m.m21 = 2.0f * (yz + wx);
    m.m22 = 1.0f - 2.0f * (xx + yy);
    return m;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 m;
    m.m00 = scale.x;
    m.m11 = scale.y;
    m.m22 = scale.z;
    return m;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion over 2x2 minors of the top and bottom row pairs.
    float s0 = m00 * m11 - m10 * m01;
    float s1 = m00 * m12 - m10 * m02;
    float s2 = m00 * m13 - m10 * m03;
    float s3 = m01 * m12 - m11 * m02;
    float s4 = m01 * m13 - m11 * m03;
    float s5 = m02 * m13 - m12 * m03;
    // The s values come from rows 0 and 1, the c values from rows 2 and 3. In the determinant each
    // s is paired with the c of the two remaining columns, so their indices add up to 5: s0 uses
    // columns 0 and 1, c5 columns 2 and 3.
    float c5 = m22 * m33 - m32 * m23;
    float c4 = m21 * m33 - m31 * m23;
    float c3 = m21 * m32 - m31 * m22;
    float c2 = m20 * m33 - m30 * m23;
    float c1 = m20 * m32 - m30 * m22;
    float c0 = m20 * m31 - m30 * m21;
    float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The zero test is exact, with no tolerance, so a small uniform scale such as 0.001
    // (determinant about 1e-9) still inverts. Infinite or NaN determinants also give the zero
    // matrix.
    if (determinant == 0.0f || !std::isfinite(determinant)) {
        return Zero();
    }
    float d = 1.0f / determinant;
    Matrix4x4 r;
    // Each element is a transposed cofactor over the determinant. The left two columns use the c
    // minors and the right two the s minors. For Scale(2, 4, 5), s0 = 8, c5 = 5 and the
    // determinant is 40, so m00 = 4 * 5 / 40 = 0.5.
    r.m00 = (m11 * c5 - m12 * c4 + m13 * c3) * d;
    r.m01 = (-m01 * c5 + m02 * c4 - m03 * c3) * d;
    r.m02 = (m31 * s5 - m32 * s4 + m33 * s3) * d;
    r.m03 = (-m21 * s5 + m22 * s4 - m23 * s3) * d;
    r.m10 = (-m10 * c5 + m12 * c2 - m13 * c1) * d;
    r.m11 = (m00 * c5 - m02 * c2 + m03 * c1) * d;
    r.m12 = (-m30 * s5 + m32 * s2 - m33 * s1) * d;
    r.m13 = (m20 * s5 - m22 * s2 + m23 * s1) * d;
    r.m20 = (m10 * c4 - m11 * c2 + m13 * c0) * d;
    r.m21 = (-m00 * c4 + m01 * c2 - m03 * c0) * d;
    r.m22 = (m30 * s4 - m31 * s2 + m33 * s0) * d;
    r.m23 = (-m20 * s4 + m21 * s2 - m23 * s0) * d;
    r.m30 = (-m10 * c3 + m11 * c1 - m12 * c0) * d;
    r.m31 = (m00 * c3 - m01 * c1 + m02 * c0) * d;
    r.m32 = (-m30 * s3 + m31 * s1 - m32 * s0) * d;
    r.m33 = (m20 * s3 - m21 * s1 + m22 * s0) * d;
    return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
    Matrix4x4 t;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Writing to a separate matrix matters: in place, a swapped element would be
            // overwritten before it was read.
            t(column, row) = (*this)(row, column);
        }
    }
    return t;
}

// Uses the same minors and signs as Inverse, which computes its own copy, so a change to one
// expansion belongs in both. Scale(2, 3, 4) gives s0 = 6, c5 = 4 and the result 24.
float Matrix4x4::Determinant() const {
    float s0 = m00 * m11 - m10 * m01;
    float s1 = m00 * m12 - m10 * m02;
    float s2 = m00 * m13 - m10 * m03;
    float s3 = m01 * m12 - m11 * m02;
    float s4 = m01 * m13 - m11 * m03;
    float s5 = m02 * m13 - m12 * m03;
    float c5 = m22 * m33 - m32 * m23;
    float c4 = m21 * m33 - m31 * m23;
    float c3 = m21 * m32 - m31 * m22;
    float c2 = m20 * m33 - m30 * m23;
    float c1 = m20 * m32 - m30 * m22;
    float c0 = m20 * m31 - m30 * m21;
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

Vector4 Matrix4x4::GetColumn(int index) const { return {(*this)(0, index), (*this)(1, index), (*this)(2, index), (*this)(3, index)}; }

// A bad index throws on the first element, before anything is written.
void Matrix4x4::SetColumn(int index, Vector4 column) {
    for (int row = 0; row < 4; ++row) {
        (*this)(row, index) = column[row];
    }
}

Vector4 Matrix4x4::GetRow(int index) const { return {(*this)(index, 0), (*this)(index, 1), (*this)(index, 2), (*this)(index, 3)}; }

void Matrix4x4::SetRow(int index, Vector4 row) {
    for (int column = 0; column < 4; ++column) {
        (*this)(index, column) = row[column];
    }
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    float x = m00 * p.x + m01 * p.y + m02 * p.z + m03;
    float y = m10 * p.x + m11 * p.y + m12 * p.z + m13;
    float z = m20 * p.x + m21 * p.y + m22 * p.z + m23;
    // With a bottom row of 0, 0, 0, 1 this factor is 1 and the result matches MultiplyPoint3x4. A
    // point whose w comes out as 0 gives infinite or NaN components.
    float w = 1.0f / (m30 * p.x + m31 * p.y + m32 * p.z + m33);
    return {x * w, y * w, z * w};
}

Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {m00 * p.x + m01 * p.y + m02 * p.z + m03, m10 * p.x + m11 * p.y + m12 * p.z + m13, m20 * p.x + m21 * p.y + m22 * p.z + m23};
}

// The length is not restored, so a uniform scale of 2 doubles the vector.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z, m20 * v.x + m21 * v.y + m22 * v.z};
}

std::string Matrix4x4::ToString() const {
    std::string text;
    char line[128];
    for (int row = 0; row < 4; ++row) {
        Vector4 r = GetRow(row);
        // Extremely large values can overflow the buffer size; snprintf then shortens that row,
        // losing its newline.
        std::snprintf(line, sizeof line, "%.5f\t%.5f\t%.5f\t%.5f\n", static_cast<double>(r.x), static_cast<double>(r.y),
                      static_cast<double>(r.z), static_cast<double>(r.w));
        text += line;
    }
    return text;
}

// The sums go into a separate result, so assigning the product back to an operand, as in m = m *
// n, reads only old values.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a(row, k) * b(k, column);
            }
            result(row, column) = sum;
        }
    }
    return result;
}

// No divide by w takes place. A w of 1 picks up the translation column, and a w of 0 leaves it
// out.
Vector4 operator*(const Matrix4x4& m, Vector4 v) {
    return {m.m00 * v.x + m.m01 * v.y + m.m02 * v.z + m.m03 * v.w, m.m10 * v.x + m.m11 * v.y + m.m12 * v.z + m.m13 * v.w,
            m.m20 * v.x + m.m21 * v.y + m.m22 * v.z + m.m23 * v.w, m.m30 * v.x + m.m31 * v.y + m.m32 * v.z + m.m33 * v.w};
}

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
    for (int column = 0; column < 4; ++column) {
        // Equality is decided by Vector4's comparison on each column, stopping at the first
        // mismatch.
        if (a.GetColumn(column) != b.GetColumn(column)) {
            return false;
        }
    }
    return true;
}

}  // namespace torvane::platform::engine
