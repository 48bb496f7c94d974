#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace torvane {

// One entry of an art catalogue. The mesh and the material are the resource names of the
// render layer's objects; one name is one object, so comparing names compares objects.
struct ArtObject {
    std::string name;
    std::int32_t id = 0;
    std::string mesh;
    std::string material;

    // An entry without mesh or material cannot be drawn and is never batched.
    bool IsDrawable() const { return !mesh.empty() && !material.empty(); }

    friend bool operator==(const ArtObject&, const ArtObject&) = default;
};

}  // namespace torvane

template <>
struct std::hash<torvane::ArtObject> {
    std::size_t operator()(const torvane::ArtObject& art) const noexcept {
        const std::hash<std::string> text;
        return text(art.mesh) ^ (text(art.material) << 2);
    }
};
