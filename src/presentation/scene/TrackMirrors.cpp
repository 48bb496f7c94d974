/*
 * Lays reflecting strips over a track's road. The JSON entries are checked one by one, and each
 * good one becomes an entity with a flat mesh, the wet road material and a planar mirror. The
 * object keeps references to the mirrors, which may go away before it does, so each use checks
 * them first. While a reflection is being drawn, ReflectedArea projects the strip back into the
 * source view to tell which part of the picture can show.
 */
#include "presentation/scene/TrackMirrors.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/scene/RaceScene.h"

namespace torvane {

namespace render = platform::render;
using nlohmann::json;
using platform::engine::Color;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

// Over the road by this much: clear of its depth at the far end of the view, and well under
// the mirror's clip offset, so the road itself never shows in the reflection.
constexpr float kLift = 0.03f;

// The clip position is passed on whole because the fragment shader uses it twice: xy / w, moved
// from -1..1 to 0..1, is where to read the reflection, and w is the distance for the fog. The
// normal takes the model matrix without its translation, which suits a strip that is only moved
// and turned.
constexpr const char* kWetVertex = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec4 inColour;
uniform mat4 _ModelViewProjection;
uniform mat4 _Model;
out vec4 clip;
out vec4 colour;
out vec3 normal;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    clip = gl_Position;
    colour = inColour;
    normal = mat3(_Model) * inNormal;
}
)";

// The scene's light and fog (as RaceScene's own shader), the reflection mixed in before the fog.
constexpr const char* kWetFragment = R"(#version 330 core
in vec4 clip;
in vec4 colour;
in vec3 normal;
uniform vec4 _Color;
uniform vec4 _SunDirection;
uniform vec4 _SkyColour;
uniform vec4 _Lighting;
uniform float _Reflectivity;
uniform sampler2D _ReflectionTex;
out vec4 fragment;
void main() {
    vec3 n = normalize(normal);
    float sun = max(dot(n, -_SunDirection.xyz), 0.0);
    float hemisphere = mix(_Lighting.y, _Lighting.x, n.y * 0.5 + 0.5);
    vec3 lit = (colour * _Color).rgb * min(hemisphere + _Lighting.z * sun, 1.0);
    vec3 reflected = texture(_ReflectionTex, clip.xy / clip.w * 0.5 + 0.5).rgb;
    vec3 wet = mix(lit, reflected, _Reflectivity);
    float fog = 1.0 - exp(-max(clip.w, 0.0) * _Lighting.w);
    fragment = vec4(mix(wet, _SkyColour.rgb, fog), 1.0);
}
)";

// Takes exactly four numbers; a list of three, without alpha, is refused.
std::optional<Color> ReadColor(const json& value) {
    if (!value.is_array() || value.size() != 4) return std::nullopt;
    for (const json& channel : value) {
        if (!channel.is_number()) return std::nullopt;
    }
    return Color(value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>());
}

}  // namespace

// Built on the first call and shared by every strip's material from then on.
std::shared_ptr<const render::Shader> TrackMirrors::WetShader() {
    static const auto shader = std::make_shared<const render::Shader>("WetRoad", kWetVertex, kWetFragment);
    return shader;
}

std::unique_ptr<TrackMirrors> TrackMirrors::Load(const std::string& sceneFolder, const BuiltTrack& track,
                                                 const platform::engine::Transform* trackRoot) {
    const std::string path = sceneFolder + "/Surfaces.json";
    const auto document = platform::engine::Resources::LoadJson(path);
    // A missing file becomes an empty document, which yields no strips and no warning.
    return FromJson(document ? *document : json::object(), path, track, trackRoot);
}

std::unique_ptr<TrackMirrors> TrackMirrors::FromJson(const json& document, const std::string& source, const BuiltTrack& track,
                                                     const platform::engine::Transform* trackRoot) {
    std::unique_ptr<TrackMirrors> mirrors(new TrackMirrors());
    const auto list = document.find("mirrors");
    // Having no mirrors is normal and stays quiet. The result is an empty object, not null, here
    // and on the error path below.
    if (list == document.end()) return mirrors;
    if (!list->is_array()) {
        Logger::LogWarning("[Render] {0}: mirrors is not a list", source);
        return mirrors;
    }
    for (const json& item : *list) {
        Strip strip;
        // An absent field keeps the strip's default and counts as success; only a value of the
        // wrong type fails the entry.
        const auto number = [&](const char* name, float& into) {
            const auto found = item.find(name);
            if (found == item.end()) return true;
            if (!found->is_number()) return false;
            into = found->get<float>();
            return true;
        };
        // Read as a float because the helper writes floats; a fraction is cut off afterwards, so
        // 256.9 becomes 256.
        float size = static_cast<float>(strip.textureSize);
        bool read = item.is_object() && number("from", strip.from) && number("to", strip.to) && number("inset", strip.inset) &&
                    number("reflectivity", strip.reflectivity) && number("textureSize", size);
        if (read && item.contains("color")) {
            const auto color = ReadColor(item["color"]);
            read = color.has_value();
            if (color) strip.color = *color;
        }
        strip.textureSize = static_cast<int>(size);
        // Both ends default to 0, so an entry that gives neither is refused here, as is one whose
        // ends are equal.
        if (!read || strip.to <= strip.from || strip.textureSize < 16 || strip.textureSize > 2048) {
            Logger::LogWarning("[Render] {0}: a mirror needs numbers, from before to and a texture size of 16 to 2048", source);
            continue;
        }
        // Out of range is corrected rather than refused: 1.4 becomes 1, a full mirror. The shader
        // uses it as a mixing weight.
        strip.reflectivity = std::clamp(strip.reflectivity, 0.0f, 1.0f);
        mirrors->Add(strip, track, trackRoot, source);
    }
    return mirrors;
}

TrackMirrors::~TrackMirrors() {
    for (auto& mirror : _mirrors) {
        // The entity may already have been destroyed with its scene, in which case the reference
        // gives null and there is nothing to do.
        if (auto* held = mirror.Get()) platform::engine::Object::Destroy(held->entity());
    }
}

std::vector<render::MirrorReflection*> TrackMirrors::Mirrors() const {
    std::vector<render::MirrorReflection*> mirrors;
    for (const auto& mirror : _mirrors) {
        if (auto* held = mirror.Get()) mirrors.push_back(held);
    }
    return mirrors;
}

std::optional<render::Frustum::ScreenArea> TrackMirrors::ReflectedArea(const render::Camera& camera,
                                                                       const Matrix4x4& viewProjection) const {
    // Without this check, a camera with no target would match a mirror that has no reflection
    // texture yet.
    if (!camera.targetTexture) return std::nullopt;
    for (const auto& ref : _mirrors) {
        const render::MirrorReflection* mirror = ref.Get();
        if (mirror == nullptr || mirror->reflectionTexture() != camera.targetTexture) continue;
        const auto* surface = mirror->GetComponent<render::MeshRenderer>();
        if (surface == nullptr || !surface->mesh || surface->mesh->positions().empty()) return std::nullopt;
        // The reflection's view is the source camera's behind the mirror's reflection: reflected
        // back, the strip lands where the source camera sees it.
        const Vector3 normal = mirror->transform()->up();
        // A plane as normal and offset, moved along the normal by the clip offset. Facing up at
        // height 2 with an offset of 0.07, the last component is -2.07, which puts the plane at
        // height 2.07.
        const platform::engine::Vector4 plane(normal.x, normal.y, normal.z,
                                              -Vector3::Dot(normal, mirror->transform()->position()) - mirror->m_ClipPlaneOffset);
        const Matrix4x4 toScreen =
            viewProjection * render::MirrorReflection::CalculateReflectionMatrix(plane) * surface->transform()->localToWorldMatrix();
        // Two texels of the reflection on every side: its filtering reads past the strip's edge.
        const float margin = 4.0f / static_cast<float>(std::max(mirror->m_TextureSize, 1));
        // Starts inside out at the opposite screen edges and grows with each vertex. The screen is
        // 2 wide in these units, so two texels of a 256 texture make a margin of 4 / 256, about
        // 0.016. The result is not cut to the screen and may pass -1 or 1.
        render::Frustum::ScreenArea area{1.0f, 1.0f, -1.0f, -1.0f};
        for (const Vector3& local : surface->mesh->positions()) {
            const platform::engine::Vector4 clip = toScreen * platform::engine::Vector4(local.x, local.y, local.z, 1.0f);
            // At or behind the eye the division by w would blow up or flip sides, so no bound is
            // given at all.
            if (clip.w <= 1e-4f) return std::nullopt;
            area.minX = std::min(area.minX, clip.x / clip.w - margin);
            area.minY = std::min(area.minY, clip.y / clip.w - margin);
            area.maxX = std::max(area.maxX, clip.x / clip.w + margin);
            area.maxY = std::max(area.maxY, clip.y / clip.w + margin);
        }
        return area;
    }
    return std::nullopt;
}

void TrackMirrors::Add(const Strip& strip, const BuiltTrack& track, const platform::engine::Transform* trackRoot,
                       const std::string& source) {
    std::vector<const TrackSection*> sections;
    for (const TrackSection& section : track.sections) {
        // Both ends are included. With sections every 10 m, a strip from 20 to 110 takes ten of
        // them, which makes nine quads.
        if (section.distance >= strip.from && section.distance <= strip.to) sections.push_back(&section);
    }
    if (sections.size() < 2) {
        Logger::LogWarning("[Render] {0}: the mirror from {1} to {2} m covers less than two of the road's sections", source, strip.from,
                           strip.to);
        return;
    }
    // Without a root, the track's own space is taken as the world's.
    const Matrix4x4 root = trackRoot ? trackRoot->localToWorldMatrix() : Matrix4x4::Identity();
    // The mirror's plane is the middle section's: a reflection is flat, so a strip belongs on a
    // flat stretch.
    const TrackSection& middle = *sections[sections.size() / 2];
    // Normalized again after the transform, so that a scaled root does not change the lift, which
    // is in world metres.
    const Vector3 up = root.MultiplyVector(middle.up).Normalized();
    const Vector3 centre = root.MultiplyPoint(middle.centre) + up * kLift;
    const Quaternion rotation = Quaternion::LookRotation(root.MultiplyVector(middle.forward), up);
    // Vertices are stored relative to the middle section, so that the strip's local up is the
    // mirror's normal, the same direction ReflectedArea reads from the transform.
    const Quaternion toLocal = Quaternion::Inverse(rotation);

    std::vector<Vector3> positions;
    std::vector<std::uint32_t> indices;
    for (const TrackSection* section : sections) {
        // An inset wider than the half width gives zero width there; a negative half would swap
        // the two edges and turn the quad over.
        const float half = std::max(section->halfWidth - strip.inset, 0.0f);
        for (const float side : {-half, half}) {
            const Vector3 world = root.MultiplyPoint(section->Across(side)) + up * kLift;
            positions.push_back(toLocal * (world - centre));
        }
        const auto at = static_cast<std::uint32_t>(positions.size());
        // Each section adds two corners, so a quad exists from the second on. There the count is 4
        // and the indices are 0, 2, 1 and 1, 2, 3, both wound the same way.
        if (at < 4) continue;
        indices.insert(indices.end(), {at - 4, at - 2, at - 3, at - 3, at - 2, at - 1});
    }
    auto mesh = std::make_shared<render::Mesh>("WetRoad");
    // Taken before the positions are moved away, as the normals and colours need the same length.
    const std::size_t count = positions.size();
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::vector<Vector3>(count, Vector3::Up()));
    // White, since the shader multiplies vertex colour by material colour and the strip's colour
    // alone should show.
    mesh->SetColors(std::vector<platform::engine::Color32>(count, platform::engine::Color32{255, 255, 255, 255}));
    mesh->SetIndices(std::move(indices));

    auto* object = platform::engine::Entity::Create("WetRoad");
    object->SetLayer(kSurfaceLayer);
    object->transform()->SetPosition(centre);
    object->transform()->SetRotation(rotation);
    auto* renderer = object->AddComponent<render::MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = render::Material(WetShader());
    renderer->material.opaque = true;
    renderer->material.SetColor(strip.color);
    RaceScene::SetLighting(renderer->material);
    renderer->material.SetFloat("_Reflectivity", strip.reflectivity);
    renderer->material.SetTexture("_ReflectionTex", std::shared_ptr<const render::RenderTarget>());
    // Belongs on the same entity as the renderer: ReflectedArea starts from the mirror and looks
    // up the strip's mesh beside it.
    auto* mirror = object->AddComponent<render::MirrorReflection>();
    mirror->m_TextureSize = strip.textureSize;
    _mirrors.emplace_back(mirror);
}

}  // namespace torvane
