/*
 * Turns a triangle mesh and a pose into an immutable shape in world space. Both Build overloads
 * meet in the shared-pointer one, which checks the data before the constructor runs. The
 * constructor then bakes the pose into the vertices through WorldVertices and builds the shape
 * from them, so neither of those two checks anything again.
 */
#include "platform/engine/physics/PlacedMesh.h"

#include <algorithm>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/physics/BulletMath.h"

namespace torvane::platform::engine {

std::shared_ptr<const PlacedMesh> PlacedMesh::Build(TriangleMesh mesh, Vector3 position, Quaternion rotation) {
    return Build(std::make_shared<const TriangleMesh>(std::move(mesh)), position, rotation);
}

// The pointer must not be null, since it is dereferenced before the first check. The first fault
// found is the one logged, as each later check is skipped once fault is set.
std::shared_ptr<const PlacedMesh> PlacedMesh::Build(std::shared_ptr<const TriangleMesh> shared, Vector3 position, Quaternion rotation) {
    const TriangleMesh& mesh = *shared;
    const char* fault = nullptr;
    if (mesh.triangles.empty() || mesh.triangles.size() % 3 != 0) fault = "it has no whole triangle";
    if (!fault && !mesh.uvs.empty() && mesh.uvs.size() != mesh.vertices.size()) {
        fault = "its texture coordinates do not match its vertices";
    }
    if (!fault && !std::all_of(mesh.vertices.begin(), mesh.vertices.end(), [](Vector3 v) { return IsFinite(v); })) {
        fault = "a vertex is not finite";
    }
    if (!fault && !std::all_of(mesh.triangles.begin(), mesh.triangles.end(),
                               [&](int index) { return index >= 0 && static_cast<size_t>(index) < mesh.vertices.size(); })) {
        fault = "a triangle index is out of range";
    }
    // Finite components can still square to infinity (1e20 does in a float), so the squared length
    // is tested too; a zero rotation could not be normalised.
    const float length2 = Quaternion::Dot(rotation, rotation);
    if (!fault && (!IsFinite(position) || !IsFinite(rotation) || !(length2 > 0.0f) || !IsFinite(length2))) {
        fault = "its pose is not finite";
    }
    if (fault) {
        Debug::LogError(std::string("[Physics] A mesh collider was refused: ") + fault + ".");
        return nullptr;
    }
    return std::shared_ptr<const PlacedMesh>(new PlacedMesh(std::move(shared), position, Quaternion::Normalize(rotation)));
}

PlacedMesh::PlacedMesh(std::shared_ptr<const TriangleMesh> mesh, Vector3 position, Quaternion rotation)
    : _mesh(std::move(mesh)), _position(position), _rotation(rotation) {
    // Reads _mesh because the parameter has been moved from and is empty by now.
    _shape = std::make_unique<TriangleMeshShape>(WorldVertices(*_mesh, _position, _rotation, Vector3::One()), _mesh->triangles);
}

std::vector<btScalar> PlacedMesh::WorldVertices(const TriangleMesh& mesh, Vector3 position, Quaternion rotation, Vector3 scale) {
    std::vector<btScalar> world;
    world.reserve(mesh.vertices.size() * 3);
    for (const Vector3& local : mesh.vertices) {
        // Scale, then rotation, then position: with scale 2, no rotation and position (5, 0, 0),
        // vertex (1, 0, 0) lands at (7, 0, 0). Vertex order is kept, so the mesh's indices still
        // apply.
        const Vector3 v = position + rotation * Vector3::Scale(scale, local);
        world.push_back(v.x);
        world.push_back(v.y);
        world.push_back(v.z);
    }
    return world;
}

}  // namespace torvane::platform::engine
