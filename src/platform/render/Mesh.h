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
    explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const std::vector<engine::Vector3>& positions() const { return positions_; }
    const std::vector<engine::Vector3>& normals() const { return normals_; }
    const std::vector<engine::Vector2>& uvs() const { return uvs_; }
    const std::vector<engine::Color32>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::uint64_t version() const { return version_; }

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
    std::string name_;
    std::vector<engine::Vector3> positions_;
    std::vector<engine::Vector3> normals_;
    std::vector<engine::Vector2> uvs_;
    std::vector<engine::Color32> colors_;
    std::vector<std::uint32_t> indices_;
    std::uint64_t version_ = 1;
};

}  // namespace torvane::platform::render
