/*
 * Builds the garage stage in code from scaled cubes and swaps the car model that stands on it.
 * Build makes the spawn object with its floor and a turntable pivot, stores the camera and pose in
 * the component, and then runs Setup, which copies that pose onto the camera. ShowCar works on the
 * pivot's children alone, so the floor stays put while cars come and go. Find gets the stage back
 * later by searching the live objects.
 */
#include "screens/garage/GarageCarSetupController.h"

#include "config/cars/CarData.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "presentation/scene/ScenePostStackCamera.h"
#include "screens/garage/DraggableRotator.h"

namespace torvane::screens {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Vector3;

namespace {

// From above, over the viewer's right shoulder, as the menus' car pictures are lit.
constexpr platform::engine::Vector4 kLight{-0.45f, -1.0f, -0.55f, 0.0f};

// Position and scale are set after parenting and are local, so the numbers given by callers are in
// the parent's space and turn with it.
void Box(platform::engine::Transform& parent, const char* name, Vector3 centre, Vector3 size, Color colour) {
    Entity* part = Entity::Create(name);
    part->transform()->SetParent(&parent, false);
    part->transform()->SetLocalPosition(centre);
    part->transform()->SetLocalScale(size);
    auto* renderer = part->AddComponent<platform::render::MeshRenderer>();
    // One cube serves every part of the stage.
    static const std::shared_ptr<const platform::render::Mesh> cube = platform::render::Mesh::Cube();
    renderer->mesh = cube;
    renderer->material = platform::render::Material(platform::render::Shader::Lit());
    renderer->material.SetColor(colour);
    renderer->material.SetVector("_LightDirection", kLight);
}

}  // namespace

// Reads _camera and _landscapeConfig, so both must be filled in first. Without a camera it changes
// nothing.
void GarageCarSetupController::Setup() {
    auto* camera = _camera.Get();
    if (!camera) return;
    camera->fieldOfView = _landscapeConfig.Fov;
    camera->transform()->SetPosition(_landscapeConfig.Position);
    camera->transform()->SetRotation(platform::engine::Quaternion::Euler(_landscapeConfig.EulerAngles));
}

GarageCarSetupController& GarageCarSetupController::Build(platform::render::Camera& camera) {
    Entity* spawn = Entity::Create("GarageSpawn");
    spawn->SetTag(kSpawnTag);
    auto* stage = spawn->AddComponent<GarageCarSetupController>();
    Box(*spawn->transform(), "Floor", {0.0f, -0.05f, 0.0f}, {7.0f, 0.1f, 7.0f}, Color(0.22f, 0.26f, 0.32f, 1.0f));
    // The pivot is an object of its own so that dragging turns the car and not the floor, and so
    // that ShowCar can destroy every child of the pivot without touching the floor.
    Entity* pivot = Entity::Create("CarPivot");
    pivot->transform()->SetParent(spawn->transform(), false);
    auto* turntable = pivot->AddComponent<DraggableRotator>();
    turntable->_initialAngle = 35.0f;
    // A finger crossing the window in half a second turns the car about half round.
    turntable->_sensivity = 150.0f;
    stage->_carPivot = pivot->transform();
    stage->_camera = &camera;
    // At a pitch of 14 degrees the view drops about 1.85 over the 7.4 to the pivot, so it passes
    // the centre at a height of about 0.75, inside the car's body.
    stage->_landscapeConfig = {{0.0f, 2.6f, -7.4f}, {14.0f, 0.0f, 0.0f}, 38.0f};
    stage->Setup();
    camera.entity()->AddComponent<ScenePostStackCamera>()->Load("Scenes/Garage", "garage");
    return *stage;
}

// The model has the same shape for every car; the car supplies only its id and whether there is
// one, and paintIndex picks the colour.
void GarageCarSetupController::ShowCar(const std::shared_ptr<const CarData>& car, std::size_t paintIndex) {
    auto* pivot = _carPivot.Get();
    if (!pivot) return;
    // The same car again (an inventory change, a resync) keeps the model it stands in.
    const UniqueId shown = car ? car->GetUniqueId() : UniqueId::Empty;
    // The child count is compared as well because a matching id does not prove that a model is
    // standing there: a car with an empty pivot still gets built, and no car with a full pivot
    // still gets cleared.
    if (shown == _shownCar && paintIndex == _paintIndex && (pivot->childCount() > 0) == (car != nullptr)) return;
    _shownCar = shown;
    _paintIndex = paintIndex;
    // Runs from the last child down, since each child leaves the list at once and would shift the
    // ones after it.
    for (int i = pivot->childCount() - 1; i >= 0; --i) platform::engine::Object::DestroyImmediate(pivot->GetChild(i)->entity());
    if (!car) return;
    // The menus' palette, by the car's place among the configured cars, as its picture has it.
    static constexpr unsigned kPaints[] = {0xE8542A, 0x2F9E5B, 0x3D8BFF, 0xF2B33D, 0xA855F7, 0xE23D6B, 0x2EC4C4, 0x9AA4B0};
    // The index wraps round the eight paints, so 8 gives the first colour again.
    const unsigned rgb = kPaints[_paintIndex % std::size(kPaints)];
    const Color paint(((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, 1.0f);
    Box(*pivot, "Body", {0.0f, 0.55f, 0.0f}, {1.8f, 0.6f, 4.0f}, paint);
    Box(*pivot, "Cabin", {0.0f, 1.1f, -0.3f}, {1.45f, 0.5f, 1.8f}, Color(0.12f, 0.16f, 0.22f, 1.0f));
    // Hub height 0.35 is half the wheel's 0.7, so the wheels touch y = 0, which is also the top of
    // the floor.
    const Vector3 hubs[] = {{-0.95f, 0.35f, 1.3f}, {0.95f, 0.35f, 1.3f}, {-0.95f, 0.35f, -1.3f}, {0.95f, 0.35f, -1.3f}};
    for (const Vector3& hub : hubs) Box(*pivot, "Wheel", hub, {0.3f, 0.7f, 0.7f}, Color(0.08f, 0.08f, 0.09f, 1.0f));
}

// Inactive stages are passed over, and the search runs afresh on each call.
GarageCarSetupController* GarageCarSetupController::Find() {
    for (auto* stage : platform::engine::Object::FindAllOfType<GarageCarSetupController>()) {
        if (stage->entity()->activeInHierarchy()) return stage;
    }
    return nullptr;
}

}  // namespace torvane::screens
