/*
 * Builds the podium scene in code from coloured boxes. Build creates one tagged root, lays out
 * floor, steps, anchors and name tags from a table of places, and records anchors and tags in the
 * Podium component in place order. PodiumView later finds that root by its tag, hangs cars made by
 * CreateCarVisual on the anchors and fills in the tags. Build therefore has to run before the
 * view's Setup, or the view finds no podium.
 */
#include "screens/race/Podium.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "presentation/hud/PlayerPodiumTag.h"
#include "presentation/hud/WorldTagTemplates.h"
#include "presentation/scene/ScenePostStackCamera.h"

namespace torvane::screens {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Quaternion;
using platform::engine::Transform;
using platform::engine::Vector3;

namespace {

// Metres. Places 1 to 3 stand on steps in front, the others in a row behind them.
struct Place {
    // Only x and z are used; the height comes from `step`.
    Vector3 position;
    // Height of the step's top above the floor; 0 means no step, and the car stands on the floor.
    float step;
};
// Index k is place k + 1: the winner in the middle and highest, second at x = -3, third at x = 3,
// and places 4 to 8 in a row at z = 5, four metres apart.
constexpr Place kPlaceLayout[Podium::kPlaces] = {
    {{0.0f, 0.0f, 0.0f}, 1.0f},  {{-3.0f, 0.0f, 0.0f}, 0.65f}, {{3.0f, 0.0f, 0.0f}, 0.35f}, {{-8.0f, 0.0f, 5.0f}, 0.0f},
    {{-4.0f, 0.0f, 5.0f}, 0.0f}, {{0.0f, 0.0f, 5.0f}, 0.0f},   {{4.0f, 0.0f, 5.0f}, 0.0f},  {{8.0f, 0.0f, 5.0f}, 0.0f},
};
// The tag floats this far over its car.
constexpr float kTagLift = 2.2f;

// The size becomes the cube's local scale, so a scaled parent would stretch the box; the callers
// here parent boxes to objects whose scale they leave alone. Each box gets a material of its own,
// so its colour affects no other.
Entity& Box(Transform& parent, const char* name, Vector3 centre, Vector3 size, Color colour) {
    Entity* box = Entity::Create(name);
    box->transform()->SetParent(&parent, false);
    box->transform()->SetLocalPosition(centre);
    box->transform()->SetLocalScale(size);
    auto* renderer = box->AddComponent<platform::render::MeshRenderer>();
    renderer->mesh = platform::render::Mesh::Cube();
    renderer->material = platform::render::Material(platform::render::Shader::Lit());
    renderer->material.SetColor(colour);
    renderer->material.SetVector("_LightDirection", {-0.45f, -1.0f, 0.55f, 0.0f});
    return *box;
}

}  // namespace

Podium& Podium::Build(Transform& camera) {
    Entity* spawn = Entity::Create(std::string(SpawnTag));
    spawn->SetTag(std::string(SpawnTag));
    auto& podium = *spawn->AddComponent<Podium>();
    // Half the thickness below zero puts the floor's top at y = 0, the level from which the steps
    // are measured.
    Box(*spawn->transform(), "Floor", {0.0f, -0.05f, 3.0f}, {30.0f, 0.1f, 16.0f}, Color(0.2f, 0.22f, 0.26f, 1.0f));
    for (int k = 0; k < kPlaces; ++k) {
        const Place& place = kPlaceLayout[k];
        if (place.step > 0.0f) {
            // Centred at half its height so that it rests on the floor: the second place's 0.65
            // step has its centre at 0.325.
            Box(*spawn->transform(), "Step", {place.position.x, place.step * 0.5f, place.position.z}, {2.6f, place.step, 4.4f},
                k == 0   ? Color(0.85f, 0.65f, 0.13f, 1.0f)
                : k == 1 ? Color(0.62f, 0.66f, 0.72f, 1.0f)
                         : Color(0.7f, 0.42f, 0.22f, 1.0f));
        }
        Entity* anchor = Entity::Create("Place" + std::to_string(k + 1));
        anchor->transform()->SetParent(spawn->transform(), false);
        anchor->transform()->SetLocalPosition({place.position.x, place.step, place.position.z});
        // The cars face the camera.
        anchor->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
        // Anchors and tags are pushed once per place, whether or not it has a step, because
        // PodiumView indexes both lists with the final position minus one.
        podium._carsOrderedPosition.push_back(anchor->transform());
        PlayerPodiumTag* tag = WorldTagTemplates::CreatePodiumTag(spawn->transform());
        // A metre in front of the car, towards the camera. For second place that is y = 0.65 + 2.2
        // = 2.85 and z = -1.
        tag->transform()->SetLocalPosition({place.position.x, place.step + kTagLift, place.position.z - 1.0f});
        // The tag hangs under the root and not under the anchor, so it does not take on the
        // anchor's half turn.
        tag->transform()->SetLocalRotation(Quaternion::Identity());
        // Hidden until PodiumView finds a driver for this place.
        tag->entity()->SetActive(false);
        podium._carsOrderedTags.push_back(tag);
    }
    // A marker that stays put while the real camera moves, so the view can measure the camera's
    // rise from a fixed pose.
    Entity* start = Entity::Create("PodiumCameraStart");
    start->transform()->SetParent(spawn->transform(), false);
    start->transform()->SetLocalPosition({0.0f, 2.6f, -9.5f});
    start->transform()->SetLocalRotation(Quaternion::Euler(12.0f, 0.0f, 0.0f));
    podium._camera = start->transform();
    camera.SetPosition(start->transform()->position());
    camera.SetRotation(start->transform()->rotation());
    camera.entity()->AddComponent<ScenePostStackCamera>()->Load("Scenes/Podium", "podium");
    return podium;
}

// The root carries no mesh and its origin lies at ground level between the wheels, so it can sit
// at an anchor without an offset. The caller has to destroy the returned object.
Entity* Podium::CreateCarVisual(Transform& parent, Color paint) {
    Entity* car = Entity::Create("CarVisual");
    car->transform()->SetParent(&parent, false);
    Box(*car->transform(), "Body", {0.0f, 0.55f, 0.0f}, {1.8f, 0.55f, 4.0f}, paint);
    // The cabin's underside, 1.05 - 0.225 = 0.825, meets the top of the body, 0.55 + 0.275.
    Box(*car->transform(), "Cabin", {0.0f, 1.05f, -0.3f}, {1.45f, 0.45f, 1.8f}, Color(0.12f, 0.16f, 0.22f, 1.0f));
    // Wheels 0.7 high centred at 0.35 touch the ground, and their outer faces at 1.0 stand 0.1
    // clear of the body's sides.
    for (const float x : {-0.85f, 0.85f}) {
        for (const float z : {-1.35f, 1.35f})
            Box(*car->transform(), "Wheel", {x, 0.35f, z}, {0.3f, 0.7f, 0.7f}, Color(0.08f, 0.08f, 0.09f, 1.0f));
    }
    return car;
}

}  // namespace torvane::screens
