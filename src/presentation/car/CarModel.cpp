/*
 * Builds the car's meshes from flat-shaded quads and boxes, and sets up the one shader and the
 * material they draw with. BodyMesh, WheelMesh and RearPairMesh each fill a local Builder and end
 * with Finish, which hands its arrays to a new Mesh. The colours written there work with the
 * fragment shader: vertex alpha says how much of the material's _Color tints a vertex. Material
 * starts a material with the default light, and ApplyLight overwrites that light later without
 * touching paint, glow or ghost alpha.
 */
#include "presentation/car/CarModel.h"

#include <cmath>
#include <vector>

#include "platform/engine/math/Vector4.h"

namespace torvane::CarModel {

// The names after out must match the fragment stage's in variables. The clip-space w is the view
// depth under a perspective projection, which the fog uses. mat3(_Model) keeps normals right for
// rotation and uniform scale; the fragment stage renormalises them.
extern const char* const kLitVertexShader = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 3) in vec4 inColour;
uniform mat4 _ModelViewProjection;
uniform mat4 _Model;
out vec4 colour;
out vec3 normal;
out float depth;
void main() {
    gl_Position = _ModelViewProjection * vec4(inPosition, 1.0);
    colour = inColour;
    normal = mat3(_Model) * inNormal;
    depth = gl_Position.w;
}
)";

using platform::engine::Color;
using platform::engine::Color32;
using platform::engine::Vector3;
using platform::engine::Vector4;
using platform::render::Mesh;

namespace {

// The race scene's light, with paint by the vertex alpha, a glow and the ghost's alpha.
constexpr const char* kFragment = R"(#version 330 core
in vec4 colour;
in vec3 normal;
in float depth;
uniform vec4 _Color;
uniform vec4 _Emission;
uniform float _Alpha;
uniform vec4 _SunDirection;
uniform vec4 _SkyColour;
uniform vec4 _Lighting;
out vec4 fragment;
void main() {
    vec3 n = normalize(normal);
    float sun = max(dot(n, -_SunDirection.xyz), 0.0);
    float hemisphere = mix(_Lighting.y, _Lighting.x, n.y * 0.5 + 0.5);
    vec3 base = mix(colour.rgb, colour.rgb * _Color.rgb, colour.a);
    vec3 lit = base * min(hemisphere + _Lighting.z * sun, 1.0) + _Emission.rgb;
    float fog = 1.0 - exp(-max(depth, 0.0) * _Lighting.w);
    fragment = vec4(mix(lit, _SkyColour.rgb, fog), _Alpha);
}
)";

// Entry i of positions, normals and colours describes the same vertex, so the three arrays must
// grow together. Quads share no corners, which lets neighbouring faces keep their own normals and
// colours.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color32> colours;
    std::vector<std::uint32_t> indices;

    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal, Color32 colour) {
        const auto first = static_cast<std::uint32_t>(positions.size());
        for (const Vector3& corner : {a, b, c, d}) {
            positions.push_back(corner);
            normals.push_back(normal);
            colours.push_back(colour);
        }
        // Two triangles over the four corners: with 4 vertices already stored, first is 4 and the
        // indices are 4, 5, 6, 4, 6, 7.
        for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(first + index);
    }

    // A box whose top face may be narrower and shorter than its bottom (a cabin's slope).
    void Box(Vector3 centre, Vector3 size, Color32 colour, float topScaleX = 1.0f, float topScaleZ = 1.0f, float topShiftZ = 0.0f) {
        const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
        // The scales shrink the top about its own centre and topShiftZ then slides it along z; the
        // bottom keeps the full size.
        const float tx = hx * topScaleX, tz = hz * topScaleZ;
        const Vector3 b0 = centre + Vector3(-hx, -hy, -hz), b1 = centre + Vector3(hx, -hy, -hz);
        const Vector3 b2 = centre + Vector3(hx, -hy, hz), b3 = centre + Vector3(-hx, -hy, hz);
        const Vector3 t0 = centre + Vector3(-tx, hy, -tz + topShiftZ), t1 = centre + Vector3(tx, hy, -tz + topShiftZ);
        const Vector3 t2 = centre + Vector3(tx, hy, tz + topShiftZ), t3 = centre + Vector3(-tx, hy, tz + topShiftZ);
        const auto face = [&](Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
            // The corner order makes this cross product point out of the box, so reversing a
            // face's corners would turn its normal inward.
            Quad(a, b, c, d, Vector3::Cross(b - a, c - a).Normalized(), colour);
        };
        face(t0, t3, t2, t1);
        face(b0, b1, b2, b3);
        face(b3, b2, t2, t3);
        face(b1, b0, t0, t1);
        face(b2, b1, t1, t2);
        face(b0, b3, t3, t0);
    }

    // Moves the arrays out, so a Builder is good for one mesh.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetPositions(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetColors(std::move(colours));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};

// Alpha 255 lets _Color multiply the white, giving the pure paint; the alpha 0 colours below
// ignore it.
constexpr Color32 kPaint{255, 255, 255, 255};
constexpr Color32 kGlass{30, 40, 58, 0};
constexpr Color32 kTrim{28, 28, 32, 0};

}  // namespace

// The shader is made on the first call and shared from then on; other code recognises car
// renderers by comparing with this pointer.
const std::shared_ptr<const platform::render::Shader>& GhostShader() {
    static const auto shader = std::make_shared<const platform::render::Shader>("Car", kLitVertexShader, kFragment);
    return shader;
}

platform::render::Material Material(Color color) {
    platform::render::Material material(GhostShader(), "Car");
    material.SetColor(color);
    material.SetFloat("_Alpha", 1.0f);
    material.SetVector("_Emission", Vector4(0.0f, 0.0f, 0.0f, 0.0f));
    // The default light has a fog density of 0, so nothing fades into the sky until ApplyLight
    // brings another density.
    ApplyLight(material, SceneLight{});
    return material;
}

void ApplyLight(platform::render::Material& material, const SceneLight& light) {
    material.SetVector("_SunDirection", light.sunDirection);
    material.SetVector("_SkyColour", light.skyColour);
    material.SetVector("_Lighting", light.lighting);
}

std::shared_ptr<Mesh> BodyMesh(Vector3 size, float floorHeight) {
    Builder builder;
    // A low hull over the wheels, a cabin set back from the middle, a spoiler on two posts.
    const float hullHeight = size.y * 0.42f;
    // With size.y 1 and floorHeight 0.5 the hull runs from -0.38 to 0.04.
    const float hullBottom = -floorHeight + size.y * 0.12f;
    // Narrower than the box, so the wheels at its sides show.
    builder.Box(Vector3(0.0f, hullBottom + hullHeight * 0.5f, 0.0f), Vector3(size.x * 0.84f, hullHeight, size.z), kPaint, 0.96f, 0.97f);
    const float noseHeight = hullHeight * 0.25f;
    builder.Box(Vector3(0.0f, hullBottom + hullHeight + noseHeight * 0.5f, size.z * 0.28f),
                Vector3(size.x * 0.92f, noseHeight, size.z * 0.38f), kPaint, 0.9f, 0.8f, -size.z * 0.03f);
    const float cabinHeight = size.y * 0.34f;
    const Vector3 cabinCentre(0.0f, hullBottom + hullHeight + cabinHeight * 0.5f, -size.z * 0.1f);
    // The bottom runs from -0.32 to 0.12 of size.z, the top from about -0.27 to 0.01, so the
    // windscreen slopes more than the rear.
    builder.Box(cabinCentre, Vector3(size.x * 0.8f, cabinHeight, size.z * 0.44f), kGlass, 0.82f, 0.62f, -size.z * 0.03f);
    builder.Box(cabinCentre + Vector3(0.0f, cabinHeight * 0.5f + 0.02f, -size.z * 0.02f), Vector3(size.x * 0.66f, 0.04f, size.z * 0.26f),
                kPaint);
    const float wingZ = -size.z * 0.46f;
    // The posts below are centred 0.12 under the wing and are 0.2 high, so they start on the
    // hull's top and end just inside the wing.
    const float wingY = hullBottom + hullHeight + 0.22f;
    builder.Box(Vector3(0.0f, wingY, wingZ), Vector3(size.x * 0.95f, 0.05f, size.z * 0.1f), kPaint);
    for (float side : {-1.0f, 1.0f}) {
        builder.Box(Vector3(side * size.x * 0.3f, wingY - 0.12f, wingZ), Vector3(0.06f, 0.2f, 0.06f), kTrim);
    }
    builder.Box(Vector3(0.0f, hullBottom + 0.06f, size.z * 0.49f), Vector3(size.x * 0.9f, 0.12f, 0.06f), kTrim);
    return builder.Finish("CarBody");
}

std::shared_ptr<Mesh> WheelMesh(float radius, float width) {
    Builder builder;
    // An even count keeps the two tread shades alternating across the seam between the last slice
    // and the first.
    constexpr int kSides = 14;
    constexpr float kTwoPi = 6.2831853f;
    const float half = width * 0.5f;
    const Vector3 centreOut(half, 0.0f, 0.0f);
    for (int i = 0; i < kSides; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / kSides;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kSides;
        const Vector3 r0(0.0f, std::cos(a0) * radius, std::sin(a0) * radius);
        const Vector3 r1(0.0f, std::cos(a1) * radius, std::sin(a1) * radius);
        // Tread blocks alternate in shade so the turning shows.
        const Color32 tread = i % 2 == 0 ? Color32{22, 22, 24, 0} : Color32{48, 48, 52, 0};
        const Vector3 mid = ((r0 + r1) * 0.5f).Normalized();
        builder.Quad(r0 + Vector3(-half, 0, 0), r1 + Vector3(-half, 0, 0), r1 + Vector3(half, 0, 0), r0 + Vector3(half, 0, 0), mid, tread);
        // Rims: a light spoke on every other slice of each side.
        const Color32 rim = i % 4 == 0 ? Color32{200, 200, 205, 0} : Color32{90, 92, 98, 0};
        for (float side : {-1.0f, 1.0f}) {
            const Vector3 axis(side * half, 0.0f, 0.0f);
            const Vector3 a = axis + r0 * 0.72f, b = axis + r1 * 0.72f;
            // The hub point is given twice, so the quad's second triangle has no area and a single
            // wedge remains.
            if (side > 0.0f) builder.Quad(axis, b, a, axis, Vector3(1, 0, 0), rim);
            else builder.Quad(axis, a, b, axis, Vector3(-1, 0, 0), rim);
            const Vector3 ra = axis + r0, rb = axis + r1;
            if (side > 0.0f) builder.Quad(a, b, rb, ra, Vector3(1, 0, 0), tread);
            else builder.Quad(b, a, ra, rb, Vector3(-1, 0, 0), tread);
        }
    }
    return builder.Finish("CarWheel");
}

std::shared_ptr<Mesh> RearPairMesh(Vector3 size, float height, Vector3 lampSize, float inset, Color color) {
    Builder builder;
    // Alpha 0 keeps the given colour whatever _Color the material has.
    const Color32 colour(Color(color.r, color.g, color.b, 0.0f));
    for (float side : {-1.0f, 1.0f}) {
        // The centre lies 0.4 of the lamp's depth behind the back plane, leaving a tenth of the
        // lamp sunk in.
        builder.Box(Vector3(side * (size.x * 0.5f - inset), height, -size.z * 0.5f - lampSize.z * 0.4f), lampSize, colour);
    }
    return builder.Finish("CarRearPair");
}

}  // namespace torvane::CarModel
