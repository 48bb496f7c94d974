/*
 * Converts vectors and quaternions between the engine's types and Bullet's, and detects NaN or
 * infinity so that callers can refuse it.
 */
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

inline btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

inline bool IsFinite(float f) { return std::isfinite(f); }
inline bool IsFinite(Vector3 v) { return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z); }
// A zero quaternion passes too; SetPose tests the length separately.
inline bool IsFinite(Quaternion q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

}  // namespace torvane::platform::engine
