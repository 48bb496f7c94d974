/*
 * Answers each question by looking the handle up in the engine's scene records, so copies of a
 * Scene hold no state that an unload could make stale.
 */
#include "platform/engine/core/Scene.h"

#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

// Unloading only clears the record's loaded flag, so an unloaded scene stays valid.
bool Scene::IsValid() const { return _handle != 0 && detail::FindSceneRecord(_handle) != nullptr; }

bool Scene::isLoaded() const {
    const auto* record = detail::FindSceneRecord(_handle);
    return record && record->loaded;
}

std::string Scene::name() const {
    const auto* record = detail::FindSceneRecord(_handle);
    return record ? record->name : std::string();
}

std::vector<Entity*> Scene::GetRootEntities() const {
    if (!isLoaded()) {
        return {};
    }
    return detail::ObjectAccess::RootsOf(_handle);
}

int Scene::rootCount() const { return static_cast<int>(GetRootEntities().size()); }

}  // namespace torvane::platform::engine
