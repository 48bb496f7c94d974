/*
 * Gives GoogleTest readable text for the engine's math types in failure messages. The overloads
 * have to be in the same namespace as the types to be found, and a test must include them wherever
 * it compares such values.
 */
#pragma once

#include <ostream>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

// GoogleTest printers with full precision, found by argument-dependent lookup.
namespace torvane::platform::engine {

inline void PrintTo(const Vector2& v, std::ostream* os) { *os << '(' << v.x << ", " << v.y << ')'; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
inline void PrintTo(const Vector4& v, std::ostream* os) { *os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')'; }
inline void PrintTo(const Quaternion& q, std::ostream* os) { *os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')'; }
inline void PrintTo(const Color& c, std::ostream* os) { *os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')'; }
// Unary plus promotes each channel to int; a byte-sized channel would otherwise print as a
// character, 65 as "A".
inline void PrintTo(const Color32& c, std::ostream* os) { *os << "RGBA32(" << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a << ')'; }
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
    // The rows come out on one line, as "[(row 0) (row 1) (row 2) (row 3)]".
    for (int row = 0; row < 4; ++row) {
        *os << (row == 0 ? "[" : " ");
        PrintTo(m.GetRow(row), os);
    }
    *os << ']';
}

}  // namespace torvane::platform::engine
