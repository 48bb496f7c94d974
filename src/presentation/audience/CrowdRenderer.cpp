/*
 * Draws many animated figures with one instanced call per renderer, leaving the animation to the
 * vertex shader. Gather flattens the active members into blocks of seven vectors, Draw copies the
 * blocks that may be in view into a second list, and the shader picks a row of the baked sheet
 * from each block's clip parameters and the current time. Enabled renderers sit in a shared list
 * that DrawAll walks. The block layout has to agree between Gather, Draw and the shader's
 * attribute locations.
 */
#include "presentation/audience/CrowdRenderer.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Frustum.h"
#include "presentation/audience/AudienceAnimator.h"
#include "presentation/audience/AudienceShaderGlobals.h"

namespace torvane {

using platform::engine::Vector4;
using platform::render::Shader;

namespace {

// A clip vector holds start time, cycles per second, first row and share of the sheet's rows. With
// 128 rows, a clip at row 16 with share 0.125 has 16 frames, and at phase 2.5 it shows row 16 + 8
// = 24. The custom clip replaces the idle one from its start time, until its first cycle ends or,
// with looping on, for good. Vertices beyond the sheet's width keep their mesh position.
constexpr const char* kCrowdVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec4 inColour;
layout(location = 5) in vec4 inModel0;
layout(location = 6) in vec4 inModel1;
layout(location = 7) in vec4 inModel2;
layout(location = 8) in vec4 inModel3;
layout(location = 9) in vec4 inIdle;
layout(location = 10) in vec4 inCustom;
layout(location = 11) in vec4 inTint;
uniform mat4 _ViewProjection;
uniform sampler2D _AnimTex;
uniform vec4 _AnimBoundsMin;
uniform vec4 _AnimBoundsSize;
uniform float _FrameCount;
uniform vec4 _Time;
uniform float _LoopCustomAnimation;
out vec4 colour;
out vec3 normal;

// The sheet row a clip shows at the shader time, from its parameter vector.
int ClipFrame(vec4 clip, float phase) {
    float frames = max(clip.w * _FrameCount, 1.0);
    return int(clip.z) + int(min(floor(fract(phase) * frames), frames - 1.0));
}

void main() {
    float t = _Time.y;
    float customPhase = (t - inCustom.x) * inCustom.y;
    bool custom = inCustom.y > 0.0 && t >= inCustom.x && (_LoopCustomAnimation > 0.5 || customPhase < 1.0);
    int frame = custom ? ClipFrame(inCustom, customPhase) : ClipFrame(inIdle, (t - inIdle.x) * inIdle.y);
    ivec2 size = textureSize(_AnimTex, 0);
    frame = clamp(frame, 0, size.y - 1);
    // The texture's rows are stored bottom up.
    vec3 baked = texelFetch(_AnimTex, ivec2(gl_VertexID, size.y - 1 - frame), 0).rgb;
    vec3 local = size.x > gl_VertexID ? _AnimBoundsMin.xyz + baked * _AnimBoundsSize.xyz : inPosition;
    mat4 model = mat4(inModel0, inModel1, inModel2, inModel3);
    gl_Position = _ViewProjection * model * vec4(local, 1.0);
    normal = mat3(model) * inNormal;
    vec3 shirt = vec3(0.15 + 0.75 * inTint.r, 0.15 + 0.75 * inTint.g, inTint.b * (0.4 + 0.6 * inTint.a));
    colour = vec4(inColour.a < 0.5 ? shirt : inColour.rgb, 1.0);
}
)";

// Brightness runs from 0.45 for faces turned away to 1.0 for faces looking straight at the light.
// The tiny z term keeps normalize from receiving a zero vector when the direction is zero.
constexpr const char* kCrowdFragment = R"(#version 330 core
in vec4 colour;
in vec3 normal;
uniform vec4 _LightDirection;
out vec4 fragment;
void main() {
    vec3 toLight = -normalize(_LightDirection.xyz + vec3(0.0, 0.0, 1e-6));
    float light = 0.45 + 0.55 * max(dot(normalize(normal), toLight), 0.0);
    fragment = vec4(colour.rgb * light, 1.0);
}
)";

// The pointers are not owned. As a local static, the list exists as soon as the first renderer
// asks for it, whatever the order of static initialisation.
std::vector<CrowdRenderer*>& Live() {
    static std::vector<CrowdRenderer*> live;
    return live;
}

}  // namespace

// Each renderer has its own material, so crowds can use different sheets while sharing one shader.
CrowdRenderer::CrowdRenderer() : material(CrowdShader(), "Crowd") {
    material.opaque = true;
    // The figure's boxes are closed: their back faces are always hidden, and skipping them
    // halves the triangles a software renderer sets up.
    material.cullBackFaces = true;
    // The way the light travels, which the shader negates. An upward face gets a dot product of
    // about 0.87 and so a brightness of about 0.93.
    material.SetVector("_LightDirection", Vector4(-0.35f, -1.0f, 0.45f, 0.0f));
}

std::shared_ptr<const Shader> CrowdRenderer::CrowdShader() {
    static const auto shader = std::make_shared<const Shader>("Audience/Crowd", kCrowdVertex, kCrowdFragment);
    return shader;
}

// The sheet must be baked from the mesh in use, as its columns are looked up by vertex number. The
// bounds are also kept for the culling in Draw.
void CrowdRenderer::SetSheet(const AnimationSheet& sheet) {
    material.SetTexture("_AnimTex", sheet.texture);
    material.SetVector("_AnimBoundsMin", Vector4(sheet.minBound.x, sheet.minBound.y, sheet.minBound.z, 0.0f));
    const platform::engine::Vector3 size = sheet.maxBound - sheet.minBound;
    material.SetVector("_AnimBoundsSize", Vector4(size.x, size.y, size.z, 0.0f));
    material.SetFloat("_FrameCount", static_cast<float>(sheet.frameCount));
    _sheetBounds = {sheet.minBound, sheet.maxBound, false};
}

// Ignores a repeated member, which would otherwise be drawn twice. The member must not be null and
// must be removed before it is destroyed, because Gather follows the plain pointer.
void CrowdRenderer::Add(AudienceAnimator* member) {
    if (std::find(_members.begin(), _members.end(), member) == _members.end()) _members.push_back(member);
    _changed = true;
}

// An unknown member leaves the list as it is but still causes a new gather.
void CrowdRenderer::Remove(AudienceAnimator* member) {
    std::erase(_members, member);
    _changed = true;
}

void CrowdRenderer::OnEnable() { Live().push_back(this); }

void CrowdRenderer::OnDisable() { std::erase(Live(), this); }

// Takes a snapshot of the active members. A later move, tint change or deactivation shows only
// once Add, Remove or MarkChanged has set the flag again.
void CrowdRenderer::Gather() {
    _instances.clear();
    _instances.reserve(_members.size() * kInstanceStride);
    for (const AudienceAnimator* member : _members) {
        if (!member->entity()->activeInHierarchy()) continue;
        const platform::engine::Matrix4x4 model = member->transform()->localToWorldMatrix();
        // The push order is the shader's: locations 5 to 8 take the columns, 9 the idle clip, 10
        // the custom clip and 11 the tint.
        for (int column = 0; column < 4; ++column) _instances.push_back(model.GetColumn(column));
        const platform::render::MaterialPropertySet& block = member->propertySet();
        _instances.push_back(block.GetVector(AudienceAnimator::kIdleAnimParams));
        _instances.push_back(block.GetVector(AudienceAnimator::kCustomAnimParams));
        const platform::engine::Color tint = block.GetColor(AudienceAnimator::kTintColor);
        _instances.push_back(Vector4(tint.r, tint.g, tint.b, tint.a));
    }
    _changed = false;
}

void CrowdRenderer::Draw(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection) {
    Draw(renderer, viewProjection, platform::render::Frustum(viewProjection));
}

// Without a mesh it returns before gathering, so the changed flag stays set for a later draw.
void CrowdRenderer::Draw(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection,
                         const platform::render::Frustum& within) {
    if (!mesh) return;
    if (_changed) Gather();
    if (_instances.empty()) return;
    // Each member inside the box of its mesh and of every baked pose.
    platform::render::Mesh::Bounds bounds = mesh->bounds();
    // A pose can reach outside the rest mesh, as when a standing clip lifts the figure, so culling
    // by the mesh alone could drop a visible person.
    if (!_sheetBounds.empty) {
        bounds = bounds.empty ? _sheetBounds
                              : platform::render::Mesh::Bounds{platform::engine::Vector3::Min(bounds.min, _sheetBounds.min),
                                                               platform::engine::Vector3::Max(bounds.max, _sheetBounds.max), false};
    }
    constexpr auto stride = static_cast<std::size_t>(kInstanceStride);
    _seen.clear();
    // Moves one block at a time: 100 active members give 700 vectors, with blocks starting at 0, 7
    // and so on up to 693.
    for (std::size_t first = 0; first + stride <= _instances.size(); first += stride) {
        const platform::engine::Matrix4x4 model(_instances[first], _instances[first + 1], _instances[first + 2], _instances[first + 3]);
        const auto begin = _instances.begin() + static_cast<std::ptrdiff_t>(first);
        if (within.MayShow(bounds, model)) _seen.insert(_seen.end(), begin, begin + static_cast<std::ptrdiff_t>(stride));
    }
    if (_seen.empty()) return;
    // Set on each draw instead of being gathered, so the figures keep animating while the instance
    // data stays untouched.
    material.SetVector(AudienceAnimator::kTime, AudienceShaderGlobals::Time());
    material.SetFloat(AudienceAnimator::kLoopCustomAnimation, static_cast<float>(AudienceShaderGlobals::LoopCustomAnimation()));
    renderer.DrawMeshInstanced(mesh, material, nullptr, _seen, kInstanceStride, viewProjection);
}

void CrowdRenderer::DrawAll(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection) {
    DrawAll(renderer, viewProjection, platform::render::Frustum(viewProjection));
}

// One frustum serves all the crowds. A draw must not enable or disable a renderer, as that would
// change the list during the loop.
void CrowdRenderer::DrawAll(platform::render::Renderer& renderer, const platform::engine::Matrix4x4& viewProjection,
                            const platform::render::Frustum& within) {
    for (CrowdRenderer* crowd : Live()) crowd->Draw(renderer, viewProjection, within);
}

}  // namespace torvane
