/*
 * Switches a list of objects on or off together, skipping empty references, and points a clone's
 * list at the cloned objects.
 */
#include "driving/abilities/FXTrigger.h"

namespace torvane {

void FXTrigger::Play() {
    for (const auto& object : Objects) {
        if (object) object->SetActive(true);
    }
}

void FXTrigger::Stop() {
    for (const auto& object : Objects) {
        if (object) object->SetActive(false);
    }
}

void FXTrigger::OnCloned(const platform::engine::CloneMap& map) {
    for (auto& object : Objects) object = map.Map(object);
}

}  // namespace torvane
