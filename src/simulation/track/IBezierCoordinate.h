#pragma once

#include <concepts>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// A coordinate of a Bezier curve that may carry more channels than a position. Every
// operation returns a new value; the curve code never looks inside a coordinate.
// BezierToWorld turns this point and the curve's derivative at the same parameter into the
// local-to-world transform of a cross-section placed here.
template <typename T>
concept IBezierCoordinate = std::copyable<T> && requires(const T a, const T b, float f) {
    { a.Add(b) } -> std::same_as<T>;
    { a.Subtract(b) } -> std::same_as<T>;
    { a.MultiplyScalar(f) } -> std::same_as<T>;
    { a.WorldPoint() } -> std::same_as<platform::engine::Vector3>;
    { a.BezierToWorld(b) } -> std::same_as<platform::engine::Matrix4x4>;
};

}  // namespace torvane
