#pragma once

#include <array>
#include <memory>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace torvane {

// The car's look, made by code: a body with a cabin and a spoiler, four wheels whose tread
// shows their spin, brake lights and exhaust tips, and the shader they draw with (the race's
// sky and sun light, "_Alpha" for the ghost look, "_Emission" for what glows).
namespace CarModel {

// The vertex stage of the lit scene (position, normal and colour; the depth for the fog), which
// the race scene's world shares with the cars.
extern const char* const kLitVertexShader;

// The scene's light as the shader reads it: the sun's direction, the sky's colour, and the sky,
// ground and sun shares with the fog density.
struct SceneLight {
    platform::engine::Vector4 sunDirection{0.0f, -1.0f, 0.0f, 0.0f};
    platform::engine::Vector4 skyColour{0.53f, 0.74f, 0.92f, 1.0f};
    platform::engine::Vector4 lighting{0.62f, 0.38f, 0.45f, 0.0f};

    bool operator==(const SceneLight&) const = default;
};

// A mesh's vertex alpha marks paint (1, tinted by "_Color") against fixed colours (0).
const std::shared_ptr<const platform::render::Shader>& GhostShader();
platform::render::Material Material(platform::engine::Color color);
void ApplyLight(platform::render::Material& material, const SceneLight& light);

// size: the car's box (its collider), centred at the origin in x and z, its floor at
// floorHeight below the origin.
std::shared_ptr<platform::render::Mesh> BodyMesh(platform::engine::Vector3 size, float floorHeight);
// A wheel of this radius and width, turning about x.
std::shared_ptr<platform::render::Mesh> WheelMesh(float radius, float width);
// The two rear lamps (or tips), at the car's back at this height.
std::shared_ptr<platform::render::Mesh> RearPairMesh(platform::engine::Vector3 size, float height, platform::engine::Vector3 lampSize,
                                                     float inset, platform::engine::Color color);

}  // namespace CarModel

}  // namespace torvane
