/*
 * Holds the mesh's vertex and index lists and moves the version on with every accepted change,
 * which is how a GPU copy learns it is stale. Positions go in before indices, because the index
 * check uses the vertex count of that moment. The built-in cube and quad go through the same
 * setters in that order.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/engine/Debug.h"

namespace torvane::platform::render {

using engine::Vector2;
using engine::Vector3;

void Mesh::SetPositions(std::vector<Vector3> positions) {
    _positions = std::move(positions);
    _bounds = {};
    if (!_positions.empty()) {
        // Grown from the first position rather than from zero, so a mesh away from the origin
        // keeps a tight box: x values 2 and 5 give 2..5, not 0..5.
        _bounds = {_positions.front(), _positions.front(), false};
        for (const Vector3& position : _positions) {
            _bounds.min = Vector3::Min(_bounds.min, position);
            _bounds.max = Vector3::Max(_bounds.max, position);
        }
    }
    ++_version;
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    _normals = std::move(normals);
    ++_version;
}

void Mesh::SetUvs(std::vector<Vector2> uvs) {
    _uvs = std::move(uvs);
    ++_version;
}

void Mesh::SetColors(std::vector<engine::Color32> colors) {
    _colors = std::move(colors);
    ++_version;
}

bool Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    const auto count = _positions.size();
    // With 4 vertices index 3 passes and 4 fails; without positions only an empty list passes. A
    // refusal leaves the old indices and the version as they were.
    if (std::any_of(indices.begin(), indices.end(), [count](std::uint32_t index) { return index >= count; })) {
        engine::Debug::LogError("Mesh " + _name + ": an index points past its " + std::to_string(count) + " vertices");
        return false;
    }
    _indices = std::move(indices);
    ++_version;
    return true;
}

void Mesh::Clear() {
    _positions.clear();
    _bounds = {};
    _normals.clear();
    _uvs.clear();
    _colors.clear();
    _indices.clear();
    // Counts on rather than restarting, so that a copy made from an earlier version still sees a
    // difference.
    ++_version;
}

std::shared_ptr<Mesh> Mesh::Cube() {
    auto mesh = std::make_shared<Mesh>("Cube");
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<std::uint32_t> indices;
    const Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {1.0f, -1.0f}) {
            const Vector3 normal = axes[axis] * sign;
            // The sign turns u along with the normal, so u cross v equals the normal on both faces
            // of an axis and one index order suits all six.
            const Vector3 u = axes[(axis + 1) % 3] * sign;
            const Vector3 v = axes[(axis + 2) % 3];
            const auto base = static_cast<std::uint32_t>(positions.size());
            for (const Vector2 corner : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)}) {
                // For the +X face, corner (-1, -1) gives (1, -1, -1) halved: (0.5, -0.5, -0.5).
                positions.push_back((normal + u * corner.x + v * corner.y) * 0.5f);
                normals.push_back(normal);
                uvs.push_back({(corner.x + 1) * 0.5f, (corner.y + 1) * 0.5f});
            }
            // Each face has four vertices of its own, as neighbours differ in normal: 24 vertices
            // and 36 indices in all.
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetIndices(std::move(indices));
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto mesh = std::make_shared<Mesh>("Quad");
    const float x = width * 0.5f;
    const float y = height * 0.5f;
    mesh->SetPositions({{-x, -y, 0}, {x, -y, 0}, {x, y, 0}, {-x, y, 0}});
    mesh->SetNormals(std::vector<Vector3>(4, Vector3::Back()));
    mesh->SetUvs({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Wound the other way round from the cube's corners, because this face looks along -Z while
    // its corners run counterclockwise seen from +Z.
    mesh->SetIndices({0, 2, 1, 0, 3, 2});
    return mesh;
}

}  // namespace torvane::platform::render
