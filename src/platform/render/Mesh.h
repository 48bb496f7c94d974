#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::render {

// Triangles on the CPU: positions, and optionally normals, uvs and colours of the same count
// (missing ones read as up, zero and white). A GL renderer keeps the GPU copy and re-sends it
// when the version moves.
class Mesh {
public:
    // The box around the positions, in the mesh's own space; empty without positions.
    struct Bounds {
        engine::Vector3 min;
        engine::Vector3 max;
        bool empty = true;
    };

    explicit Mesh(std::string name = {}) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    const std::vector<engine::Vector3>& positions() const { return _positions; }
    const std::vector<engine::Vector3>& normals() const { return _normals; }
    const std::vector<engine::Vector2>& uvs() const { return _uvs; }
    const std::vector<engine::Color32>& colors() const { return _colors; }
    const std::vector<std::uint32_t>& indices() const { return _indices; }
    std::uint64_t version() const { return _version; }
    const Bounds& bounds() const { return _bounds; }

    void SetPositions(std::vector<engine::Vector3> positions);
    void SetNormals(std::vector<engine::Vector3> normals);
    void SetUvs(std::vector<engine::Vector2> uvs);
    void SetColors(std::vector<engine::Color32> colors);
    // Indices at or past the vertex count are refused (the whole list, with an error logged),
    // so that no draw reads outside the vertex buffer.
    bool SetIndices(std::vector<std::uint32_t> indices);
    void Clear();

    // A unit cube centred on the origin with outward normals.
    static std::shared_ptr<Mesh> Cube();
    // A quad of the given size in the XY plane facing -Z, centred on the origin.
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);

private:
    std::string _name;
    std::vector<engine::Vector3> _positions;
    std::vector<engine::Vector3> _normals;
    std::vector<engine::Vector2> _uvs;
    std::vector<engine::Color32> _colors;
    std::vector<std::uint32_t> _indices;
    Bounds _bounds;
    std::uint64_t _version = 1;
};

}  // namespace torvane::platform::render
