/*
 * Turns a game mode into a running controller: it picks the mode's name, creates a named entity at
 * the origin, adds the matching controller component and keeps the entity across scene loads.
 */
#include "race/GameControllerFactory.h"

#include "config/json/EnumText.h"
#include "foundation/core/Exceptions.h"
#include "platform/engine/core/Entity.h"
#include "race/TimeTrialGameController.h"
#include "race/TutorialGameController.h"
#include "race/VersusGameController.h"

namespace torvane {

AGameController* GameControllerFactory::Create(GameMode mode, const UniqueId& matchId, bool isServer) {
    const char* modeName = nullptr;
    switch (mode) {
        case GameMode::Versus: modeName = "Versus"; break;
        case GameMode::TimeTrial: modeName = "TimeTrial"; break;
        case GameMode::Tutorial: modeName = "Tutorial"; break;
    }
    // Thrown before the entity is created, so an unknown mode leaves no object behind.
    if (modeName == nullptr) throw ArgumentException("Implementation needed", "mode");
    const std::string name = std::string(isServer ? "OnServer-" : "OnClient-") + matchId.ToString() + "-" + modeName;
    auto* object = platform::engine::Entity::Create(name);
    object->transform()->SetPosition(Vector3::Zero());
    AGameController* controller = nullptr;
    // Must cover the same modes as the switch above; a mode named only there would pass the check
    // and return a null controller.
    switch (mode) {
        case GameMode::Versus: controller = object->AddComponent<VersusGameController>(); break;
        case GameMode::TimeTrial: controller = object->AddComponent<TimeTrialGameController>(); break;
        case GameMode::Tutorial: controller = object->AddComponent<TutorialGameController>(); break;
    }
    platform::engine::Object::KeepAcrossSceneLoads(object);
    return controller;
}

}  // namespace torvane
