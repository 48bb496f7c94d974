/*
 * Builds the ghost car once, when the component wakes, as child entities: a body box and four
 * wheels, each made by Part with a mesh and a material of its own at the shared alpha. Nothing
 * here runs per frame, because the pieces are placed in the parent's local space and move with it.
 */
#include "presentation/car/TimeTrialGhostLook.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/car/CarModel.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Vector3;
using platform::render::MeshRenderer;

namespace {

// The race car's box (its template's collider) and where its wheels stand at rest.
constexpr Vector3 kSize{2.0f, 1.0f, 4.0f};
constexpr Vector3 kCentre{0.0f, 0.8f, 0.0f};
constexpr float kWheelRadius = 0.34f;
constexpr float kWheelWidth = 0.28f;
constexpr float kWheelHeight = 0.26f;
constexpr float kAxle = 1.6f;
// The player's own colour, as the race scene paints the player's car.
constexpr platform::engine::Color kPaint{0.95f, 0.42f, 0.05f, 1.0f};

MeshRenderer* Part(platform::engine::Transform* parent, const char* name, Vector3 at, std::shared_ptr<platform::render::Mesh> mesh,
                   platform::engine::Color paint) {
    Entity* part = Entity::Create(name);
    part->transform()->SetParent(parent, false);
    part->transform()->SetLocalPosition(at);
    auto* renderer = part->AddComponent<MeshRenderer>();
    renderer->mesh = std::move(mesh);
    renderer->material = CarModel::Material(paint);
    // The alpha is set after the material is assigned, since the assignment would replace it.
    renderer->material.SetFloat("_Alpha", TimeTrialGhostLook::Alpha);
    return renderer;
}

}  // namespace

void TimeTrialGhostLook::Awake() {
    Part(transform(), "GhostBody", kCentre, CarModel::BodyMesh(kSize, kSize.y * 0.5f), kPaint);
    // One mesh serves the four wheels, and each renderer shares ownership of it.
    const auto wheel = CarModel::WheelMesh(kWheelRadius, kWheelWidth);
    for (float x : {-1.0f, 1.0f}) {
        for (float z : {-1.0f, 1.0f}) {
            // The inset of half a wheel width puts a centred wheel's outer face flush with the box
            // side: 1.0 - 0.14 = 0.86, and 0.86 + 0.14 = 1.0.
            Part(transform(), "GhostWheel", Vector3(x * (kSize.x * 0.5f - kWheelWidth * 0.5f), kWheelHeight, z * kAxle), wheel,
                 platform::engine::Color::White());
        }
    }
}

}  // namespace torvane
