/*
 * Looks up art by id through a table that is rebuilt from the list on the first lookup after a
 * change.
 */
#include "simulation/track/ArtKit.h"

namespace torvane {

bool ArtKit::TryGetArtObject(std::int32_t id, ArtObject& output) {
    if (dirty) {
        UpdateDictionary();
    }
    const auto found = _artObjects.find(id);
    // On an unknown id, output keeps its previous content.
    if (found == _artObjects.end()) {
        return false;
    }
    output = found->second;
    return true;
}

void ArtKit::SetArtObjects(std::vector<ArtObject> artObjects) {
    artObjectsSerialized = std::move(artObjects);
    dirty = true;
}

void ArtKit::UpdateDictionary() {
    _artObjects.clear();
    for (const ArtObject& art : artObjectsSerialized) {
        // try_emplace leaves an existing id untouched, so later duplicates are ignored.
        _artObjects.try_emplace(art.id, art);
    }
    dirty = false;
}

}  // namespace torvane
