/*
 * Draws a planar mirror: before a perspective game camera renders, a disabled helper camera
 * renders the scene reflected in the surface's plane into a texture, which the surface then
 * samples by screen position. Enabling subscribes to the camera event and disabling unsubscribes,
 * while the helpers and the texture last until destruction. Helper cameras are kept per source
 * camera, but they share one texture, so its picture belongs to the source camera handled last.
 */
#include "platform/render/MirrorReflection.h"

#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/QualitySettings.h"

namespace torvane::platform::render {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

namespace {

// Layer 4 never shows in a reflection, whatever the authored mask.
constexpr unsigned kNeverReflected = 1u << 4;

// Zero stays zero, so a plane without tilt along an axis picks the middle of that axis as its
// corner below.
float Sign(float value) { return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f); }

// The clip position is handed over undivided; dividing by w here would make the interpolated
// screen position wrong across a triangle seen at an angle.
constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inColour;
uniform mat4 _ModelViewProjection;
out vec4 clip;
out vec4 colour;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    clip = gl_Position;
    colour = inColour;
}
)";

// The divide gives -1..1, moved to 0..1 for the lookup: 0.5 becomes 0.75. No flip is needed,
// because a point on the mirror plane lands on the same screen position in both views. Alpha stays
// the surface's own, whatever the reflectivity.
constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec4 clip;
in vec4 colour;
uniform vec4 _Color;
uniform float _Reflectivity;
uniform sampler2D _ReflectionTex;
out vec4 fragment;
void main() {
    vec2 screen = clip.xy / clip.w * 0.5 + 0.5;
    vec3 reflected = texture(_ReflectionTex, screen).rgb;
    vec4 own = colour * _Color;
    fragment = vec4(mix(own.rgb, reflected, _Reflectivity), own.a);
}
)";

}  // namespace

// Made on the first call and shared by every surface after that.
std::shared_ptr<const Shader> MirrorReflection::SurfaceShader() {
    static const auto shader = std::make_shared<const Shader>("MirrorSurface", kSurfaceVertex, kSurfaceFragment);
    return shader;
}

void MirrorReflection::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    // Without a renderer and shader there is nothing to show the picture on, so the component
    // removes itself and m_Rend is never set.
    if (renderer == nullptr || !renderer->material.shader()) {
        engine::Object::Destroy(this);
        return;
    }
    m_Rend = renderer;
}

void MirrorReflection::OnEnable() {
    // The callback captures this, so it must not outlive the component; OnDisable takes it back.
    _subscription =
        CameraPipeline::BeginCameraRendering().Subscribe([this](CameraPipeline& context, Camera& cam) { RenderReflection(context, cam); });
}

void MirrorReflection::OnDisable() {
    // Zero stands for no subscription, which makes a repeated disable harmless.
    if (_subscription != 0) CameraPipeline::BeginCameraRendering().Unsubscribe(_subscription);
    _subscription = 0;
}

// Released here rather than kept for the life of the process: a surface made per race would
// leak a target and a camera per source camera each time.
void MirrorReflection::OnDestroy() { ReleaseMirrorObjects(); }

void MirrorReflection::ReleaseMirrorObjects() {
    for (auto& [source, camera] : m_ReflectionCameras) {
        // The whole entity goes, as it was created only to carry this camera. A helper that is
        // already gone answers null and is skipped.
        if (Camera* held = camera.Get()) engine::Object::DestroyImmediate(held->entity());
    }
    m_ReflectionCameras.clear();
    m_ReflectionTexture.reset();
    m_OldReflectionTextureSize = 0;
}

// Null both when no helper was made and when the one on record has since been destroyed;
// CreateMirrorObjects then makes a new one under the same id.
Camera* MirrorReflection::ReflectionCameraFor(const Camera& source) const {
    const auto found = m_ReflectionCameras.find(source.instanceId());
    return found == m_ReflectionCameras.end() ? nullptr : found->second.Get();
}

void MirrorReflection::RenderReflection(CameraPipeline& context, Camera& cam) {
    const MeshRenderer* rend = m_Rend.Get();
    // The last test stops a render started below from coming back in here. Helper cameras are also
    // turned away by their Reflection type, so a mirror does not reflect through another mirror's
    // helper.
    if (!isActiveAndEnabled() || rend == nullptr || !rend->isActiveAndEnabled() || cam.cameraType != Camera::CameraType::Game ||
        cam.orthographic || s_InsideRendering)
        return;
    s_InsideRendering = true;
    Camera* reflectionCamera = CreateMirrorObjects(cam);
    const Vector3 pos = transform()->position();
    // The mirror faces along its object's local up, whatever normals the mesh has.
    const Vector3 normal = transform()->up();
    const int oldPixelLightCount = QualitySettings::pixelLightCount;
    if (m_DisablePixelLights) QualitySettings::pixelLightCount = 0;
    UpdateCameraModes(cam, reflectionCamera);
    // The mirror is sampled in the source camera's screen space: same shape of view.
    const Renderer& renderer = context.renderer();
    const PixelRect viewport = cam.targetTexture ? PixelRect{0, 0, cam.targetTexture->width(), cam.targetTexture->height()}
                                                 : cam.PixelViewport(renderer.frameWidth(), renderer.frameHeight());
    // An aspect of zero or less was copied from the source, so the ratio comes from its viewport
    // instead: 1920 by 1080 gives about 1.78. It must be settled before the projection is built
    // from it.
    if (cam.aspect <= 0.0f && viewport.height > 0) {
        reflectionCamera->aspect = static_cast<float>(viewport.width) / static_cast<float>(viewport.height);
    }

    // Points p on the plane satisfy dot(normal, p) + w = 0. The offset moves the plane along the
    // normal: height 2 with offset 0.05 gives w = -2.05.
    const Vector4 plane(normal.x, normal.y, normal.z, -Vector3::Dot(normal, pos) - m_ClipPlaneOffset);
    const Matrix4x4 reflection = CalculateReflectionMatrix(plane);
    const Vector3 oldPos = cam.transform()->position();
    const Vector3 newPos = reflection.MultiplyPoint(oldPos);
    // The world is reflected first and then seen by the source camera, which is what keeps both
    // views aligned on the mirror plane.
    reflectionCamera->worldToCameraOverride = cam.worldToCameraMatrix() * reflection;
    // Comes after the view override because it reads that camera's matrix. The plane becomes the
    // near plane, so things behind the mirror do not cover the reflection.
    const Vector4 clip = CameraSpacePlane(*reflectionCamera, pos, normal, 1.0f);
    reflectionCamera->projectionOverride = CalculateObliqueMatrix(cam.ProjectionMatrix(reflectionCamera->aspect), clip);
    reflectionCamera->cullingMask = m_ReflectLayers & ~kNeverReflected;
    reflectionCamera->targetTexture = m_ReflectionTexture;
    // A reflection reverses triangle winding, so back-face culling would drop the wrong side. The
    // switch belongs to the shared renderer and has to be undone before the source camera draws.
    context.renderer().SetInvertCulling(true);
    reflectionCamera->transform()->SetPosition(newPos);
    const Vector3 euler = cam.transform()->eulerAngles();
    reflectionCamera->transform()->SetEulerAngles({0.0f, euler.y, euler.z});
    context.Render(*reflectionCamera);
    reflectionCamera->transform()->SetPosition(oldPos);
    context.renderer().SetInvertCulling(false);

    MeshRenderer* surface = m_Rend.Get();
    // The material must already carry the property to receive the picture; others are left
    // untouched. The renderer is fetched again in case it went away during the render.
    if (surface != nullptr && surface->material.HasProperty("_ReflectionTex")) {
        surface->material.SetTexture("_ReflectionTex", std::shared_ptr<const RenderTarget>(m_ReflectionTexture));
    }
    if (m_DisablePixelLights) QualitySettings::pixelLightCount = oldPixelLightCount;
    s_InsideRendering = false;
}

Camera* MirrorReflection::CreateMirrorObjects(Camera& currentCamera) {
    // A changed size replaces the texture, while the helper cameras are kept and pointed at the
    // new one on their next render.
    if (!m_ReflectionTexture || m_TextureSize != m_OldReflectionTextureSize) {
        m_ReflectionTexture =
            std::make_shared<RenderTarget>(m_TextureSize, m_TextureSize, "__MirrorReflection" + std::to_string(instanceId()));
        m_OldReflectionTextureSize = m_TextureSize;
    }
    if (Camera* found = ReflectionCameraFor(currentCamera)) return found;
    engine::Entity* object = engine::Entity::Create("Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
                                                    std::to_string(currentCamera.instanceId()));
    auto* camera = object->AddComponent<Camera>();
    // Disabled so that it renders only when RenderReflection asks for it.
    camera->SetEnabled(false);
    camera->depth = -10.0f;
    camera->cameraType = Camera::CameraType::Reflection;
    camera->pipeline = {false, false, false};
    object->transform()->SetPosition(transform()->position());
    object->transform()->SetRotation(transform()->rotation());
    m_ReflectionCameras[currentCamera.instanceId()] = camera;
    return camera;
}

// Runs for every reflection, so changes to the source's lens or background carry over to a helper
// made earlier.
void MirrorReflection::UpdateCameraModes(const Camera& src, Camera* dest) {
    if (dest == nullptr) return;
    dest->clearFlags = src.clearFlags;
    dest->backgroundColor = src.backgroundColor;
    dest->farClipPlane = src.farClipPlane;
    dest->nearClipPlane = src.nearClipPlane;
    dest->orthographic = src.orthographic;
    dest->fieldOfView = src.fieldOfView;
    dest->aspect = src.aspect;
    dest->orthographicSize = src.orthographicSize;
}

Vector4 MirrorReflection::CameraSpacePlane(const Camera& cam, Vector3 pos, Vector3 normal, float sideSign) const {
    const Vector3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const Matrix4x4 m = cam.worldToCameraMatrix();
    const Vector3 cpos = m.MultiplyPoint(offsetPos);
    const Vector3 cnormal = m.MultiplyVector(normal).Normalized() * sideSign;
    // With this w, points on the plane give zero. A sideSign of -1 would flip which side is kept.
    return {cnormal.x, cnormal.y, cnormal.z, -Vector3::Dot(cpos, cnormal)};
}

Matrix4x4 MirrorReflection::CalculateReflectionMatrix(Vector4 plane) {
    Matrix4x4 m = Matrix4x4::Zero();
    // Holds for a unit normal only. For the plane (0, 1, 0, -2), m11 is -1 and m13 is 4, so a
    // point at height 5 goes to -1, as far below height 2 as it was above.
    m.m00 = 1.0f - 2.0f * plane.x * plane.x;
    m.m01 = -2.0f * plane.x * plane.y;
    m.m02 = -2.0f * plane.x * plane.z;
    m.m03 = -2.0f * plane.w * plane.x;
    m.m10 = -2.0f * plane.y * plane.x;
    m.m11 = 1.0f - 2.0f * plane.y * plane.y;
    m.m12 = -2.0f * plane.y * plane.z;
    m.m13 = -2.0f * plane.w * plane.y;
    m.m20 = -2.0f * plane.z * plane.x;
    m.m21 = -2.0f * plane.z * plane.y;
    m.m22 = 1.0f - 2.0f * plane.z * plane.z;
    m.m23 = -2.0f * plane.w * plane.z;
    m.m33 = 1.0f;
    return m;
}

// Lengyel's oblique near plane: the clip-space corner opposite the plane, brought back to
// camera space, fixes the scale that puts the plane at depth -1.
Matrix4x4 MirrorReflection::CalculateObliqueMatrix(const Matrix4x4& projection, Vector4 clipPlane) {
    const Vector4 corner(Sign(clipPlane.x), Sign(clipPlane.y), 1.0f, 1.0f);
    const Vector4 q = projection.Inverse() * corner;
    // Makes dot(c, q) equal 2, which also cancels the length of the plane passed in.
    const Vector4 c = clipPlane * (2.0f / Vector4::Dot(clipPlane, q));
    Matrix4x4 result = projection;
    // Depth becomes dot(c, p) minus the old w. On the plane that is -w, or -1 after the divide; at
    // q, where w is 1, it is 2 - 1 = 1, the far limit. The x, y and w rows stay, so screen
    // positions do not move.
    result.m20 = c.x - projection.m30;
    result.m21 = c.y - projection.m31;
    result.m22 = c.z - projection.m32;
    result.m23 = c.w - projection.m33;
    return result;
}

}  // namespace torvane::platform::render
