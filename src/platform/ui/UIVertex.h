#pragma once

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

namespace torvane::platform::ui {

// One vertex of a graphic's mesh, in the graphic's local space. Graphics emit quads of four
// vertices: bottom left, top left, top right, bottom right.
struct UIVertex {
    engine::Vector3 position;
    engine::Vector3 normal{0.0f, 0.0f, -1.0f};
    engine::Vector4 tangent{1.0f, 0.0f, 0.0f, -1.0f};
    engine::Color32 color{255, 255, 255, 255};
    engine::Vector2 uv0;
    engine::Vector2 uv1;
    engine::Vector2 uv2;
    engine::Vector2 uv3;
};

}  // namespace torvane::platform::ui
