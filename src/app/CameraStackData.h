#pragma once

#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/Camera.h"

namespace torvane::app {

// The stacking data of a camera, beside it on its object: whether it renders as a base or as an
// overlay, and for a base camera the overlay cameras drawn over it, in order. A camera without
// it counts as a base camera with an empty stack.
class CameraStackData final : public platform::engine::Component {
public:
    enum class RenderType { Base, Overlay };

    RenderType renderType = RenderType::Base;
    std::vector<platform::engine::Ref<platform::render::Camera>> cameraStack;
};

}  // namespace torvane::app
