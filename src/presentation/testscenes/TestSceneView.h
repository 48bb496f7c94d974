#pragma once

#include <memory>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace torvane::Scripts::Debug {

// Draws the debug lines, and solid boxes under them, through one camera looking from an eye
// at a target. Lines are thin unlit boxes so that they keep their colour on any renderer.
class TestSceneView {
public:
    TestSceneView(platform::engine::Vector3 eye, platform::engine::Vector3 target, float fieldOfView = 50.0f);

    // Clears the frame to the sky.
    void Begin(platform::render::Renderer& renderer);
    void DrawBox(platform::render::Renderer& renderer, platform::engine::Vector3 position, platform::engine::Quaternion rotation,
                 platform::engine::Vector3 size, platform::engine::Color color);
    // Every debug line still showing.
    void DrawLines(platform::render::Renderer& renderer, float lineWidth = 0.04f);

    // A world point to pixels of the frame last begun (origin lower left).
    platform::engine::Vector3 ToScreen(platform::engine::Vector3 world) const;

    static constexpr platform::engine::Color kSky{0.12f, 0.14f, 0.18f, 1.0f};

private:
    platform::engine::Matrix4x4 _view;
    float _fieldOfView;
    platform::engine::Matrix4x4 _viewProjection;
    int _width = 1;
    int _height = 1;
    std::shared_ptr<const platform::render::Mesh> _cube;
    platform::render::Material _unlit;
    platform::render::Material _lit;
};

}  // namespace torvane::Scripts::Debug
