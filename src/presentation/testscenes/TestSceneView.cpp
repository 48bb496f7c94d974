/*
 * Renders test scenes with a fixed camera, drawing solid boxes and debug lines alike as one cube
 * mesh that is scaled, turned and moved into place. Begin must come first in each frame: it takes
 * the frame size and computes the view-projection matrix that the box, line and screen-position
 * methods all use.
 */
#include "presentation/testscenes/TestSceneView.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Shader.h"
#include "presentation/testscenes/DebugDraw.h"

namespace torvane::Scripts::Debug {

using platform::engine::Color;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

// The field of view is vertical and in degrees; at 60 the focal factor is about 1.73. Visible
// points have negative z, and depth maps to -1 at the near plane and 1 at the far plane.
Matrix4x4 Projection(float fieldOfView, float aspect) {
    constexpr float nearPlane = 0.1f;
    constexpr float farPlane = 1000.0f;
    const float focal = 1.0f / std::tan(fieldOfView * platform::engine::MathHelpers::Deg2Rad * 0.5f);
    Matrix4x4 projection = Matrix4x4::Zero();
    projection.m00 = focal / aspect;
    projection.m11 = focal;
    projection.m22 = (farPlane + nearPlane) / (nearPlane - farPlane);
    projection.m23 = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    projection.m32 = -1.0f;
    return projection;
}

// A rotation whose forward is `forward`, with an up that is never parallel to it.
Quaternion Facing(Vector3 forward) {
    const Vector3 unit = forward.Normalized();
    // Upright lines, such as the vertical edges of a box, take the other up vector, as two
    // parallel vectors define no rotation.
    const Vector3 up = std::fabs(Vector3::Dot(unit, Vector3::Up())) > 0.99f ? Vector3::Right() : Vector3::Up();
    return Quaternion::LookRotation(unit, up);
}

}  // namespace

TestSceneView::TestSceneView(Vector3 eye, Vector3 target, float fieldOfView)
    : _view(Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * Matrix4x4::TRS(eye, Facing(target - eye), Vector3::One()).Inverse()),
      _fieldOfView(fieldOfView),
      _cube(platform::render::Mesh::Cube()),
      _unlit(platform::render::Shader::Unlit(), "debug lines"),
      _lit(platform::render::Shader::Lit(), "boxes") {
    _lit.SetVector("_LightDirection", {-0.3f, -1.0f, -0.5f, 0.0f});
}

void TestSceneView::Begin(platform::render::Renderer& renderer) {
    // At least 1, so that a frame of no size does not divide by zero in the aspect ratio.
    _width = std::max(1, renderer.frameWidth());
    _height = std::max(1, renderer.frameHeight());
    _viewProjection = Projection(_fieldOfView, static_cast<float>(_width) / static_cast<float>(_height)) * _view;
    renderer.SetViewport({0, 0, _width, _height});
    renderer.Clear(kSky, true);
}

void TestSceneView::DrawBox(platform::render::Renderer& renderer, Vector3 position, Quaternion rotation, Vector3 size, Color color) {
    _lit.SetColor(color);
    renderer.DrawMesh(_cube, _lit, Matrix4x4::TRS(position, rotation, size), _viewProjection);
}

void TestSceneView::DrawLines(platform::render::Renderer& renderer, float lineWidth) {
    for (const DebugLine& line : DebugDraw::Lines()) {
        const Vector3 along = line.to - line.from;
        const float length = along.Magnitude();
        // A line this short has no usable direction to turn the cube along.
        if (!(length > 1e-5f)) continue;
        _unlit.SetColor(line.color);
        const Matrix4x4 model =
            Matrix4x4::TRS((line.from + line.to) * 0.5f, Facing(along), Vector3(lineWidth, lineWidth, length + lineWidth));
        renderer.DrawMesh(_cube, _unlit, model, _viewProjection);
    }
}

Vector3 TestSceneView::ToScreen(Vector3 world) const {
    const platform::engine::Vector4 clip = _viewProjection * platform::engine::Vector4(world.x, world.y, world.z, 1.0f);
    const float w = std::fabs(clip.w) > 1e-6f ? clip.w : 1e-6f;
    return {(clip.x / w * 0.5f + 0.5f) * static_cast<float>(_width), (clip.y / w * 0.5f + 0.5f) * static_cast<float>(_height), w};
}

}  // namespace torvane::Scripts::Debug
