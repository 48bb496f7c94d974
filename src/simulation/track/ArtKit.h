#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "simulation/track/ArtObject.h"

namespace torvane {

// The authored catalogue that maps art ids to a mesh and a material. The id table follows the
// serialized list: the first entry of an id wins.
class ArtKit {
public:
    ArtKit() = default;
    explicit ArtKit(std::vector<ArtObject> artObjects) : artObjectsSerialized(std::move(artObjects)) {}

    bool TryGetArtObject(std::int32_t id, ArtObject& output);

    const std::vector<ArtObject>& ArtObjects() const { return artObjectsSerialized; }
    // Replaces the list; the id table is rebuilt at the next lookup.
    void SetArtObjects(std::vector<ArtObject> artObjects);

private:
    void UpdateDictionary();

    std::vector<ArtObject> artObjectsSerialized;
    bool dirty = true;
    std::unordered_map<std::int32_t, ArtObject> _artObjects;
};

}  // namespace torvane
