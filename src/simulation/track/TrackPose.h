#pragma once

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// A placed transform of the track: a spawn slot, a preview camera key, a light.
struct TrackPose {
    platform::engine::Vector3 position;
    platform::engine::Quaternion rotation;

    platform::engine::Vector3 Forward() const { return rotation * platform::engine::Vector3::Forward(); }
    platform::engine::Vector3 Right() const { return rotation * platform::engine::Vector3::Right(); }
    platform::engine::Vector3 Up() const { return rotation * platform::engine::Vector3::Up(); }
};

}  // namespace torvane
