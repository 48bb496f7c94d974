#pragma once

#include <string>

#include "simulation/EngineTypes.h"

namespace torvane {

// A 3x3 float matrix, row-major: m11 is row 1, column 1. A new matrix is the identity. Every
// operation returns a new value and leaves its operands alone. A 3-vector multiplies as a
// column on the right (M p); the 2D transform builders follow the row-vector convention
// ([x y 1] M), so their translation sits in the third row.
class Matrix3x3 {
public:
    Matrix3x3() = default;
    Matrix3x3(float m11, float m12, float m13, float m21, float m22, float m23, float m31, float m32, float m33);

    float matrix[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    float& m11() { return matrix[0][0]; }
    float& m12() { return matrix[0][1]; }
    float& m13() { return matrix[0][2]; }
    float& m21() { return matrix[1][0]; }
    float& m22() { return matrix[1][1]; }
    float& m23() { return matrix[1][2]; }
    float& m31() { return matrix[2][0]; }
    float& m32() { return matrix[2][1]; }
    float& m33() { return matrix[2][2]; }
    float m11() const { return matrix[0][0]; }
    float m12() const { return matrix[0][1]; }
    float m13() const { return matrix[0][2]; }
    float m21() const { return matrix[1][0]; }
    float m22() const { return matrix[1][1]; }
    float m23() const { return matrix[1][2]; }
    float m31() const { return matrix[2][0]; }
    float m32() const { return matrix[2][1]; }
    float m33() const { return matrix[2][2]; }

    static Matrix3x3 Mult(const Matrix3x3& first, const Matrix3x3& second);
    static Matrix3x3 Mult(const Matrix3x3& matrix, float value);
    Matrix3x3 Mult(const Matrix3x3& second) const { return Mult(*this, second); }
    Matrix3x3 Mult(float value) const { return Mult(*this, value); }
    Vector3 Mult(Vector3 point) const;

    static float Determinant(const Matrix3x3& matrix) { return matrix.Determinant(); }
    float Determinant() const;
    static Matrix3x3 Coefficient(const Matrix3x3& matrix) { return matrix.Coefficient(); }
    // The matrix of cofactors.
    Matrix3x3 Coefficient() const;
    static Matrix3x3 Transpose(const Matrix3x3& matrix) { return matrix.Transpose(); }
    Matrix3x3 Transpose() const;
    static Matrix3x3 Inverse(const Matrix3x3& matrix) { return matrix.Inverse(); }
    // Adjugate over determinant; a singular matrix gives non-finite elements.
    Matrix3x3 Inverse() const;

    static Matrix3x3 RotateTransform(float radians);
    static Matrix3x3 ScaleTransform(Vector2 scale);
    static Matrix3x3 ShearXTransform(float shear);
    static Matrix3x3 ShearYTransform(float shear);
    static Matrix3x3 TranslateTransform(Vector2 translation);
    static Matrix3x3 WorldTransform(Vector2 right, Vector2 up, Vector2 position);

    // "{m11=1.000, m12=0.000, m13=0.000}\n{m21=..." with three decimals.
    std::string ToString() const;

    friend Matrix3x3 operator*(const Matrix3x3& first, const Matrix3x3& second) { return Mult(first, second); }
    friend Matrix3x3 operator*(const Matrix3x3& matrix, float value) { return Mult(matrix, value); }
    friend Matrix3x3 operator/(const Matrix3x3& first, const Matrix3x3& second) { return first * second.Inverse(); }
    friend Matrix3x3 operator/(const Matrix3x3& matrix, float value) { return matrix * (1.0f / value); }
};

}  // namespace torvane
