#pragma once

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

// The engine's value types, as the simulation writes them.
namespace torvane {

using platform::engine::MathHelpers;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

}  // namespace torvane
