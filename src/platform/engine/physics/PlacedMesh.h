#pragma once

#include <memory>

#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/physics/TriangleMesh.h"
#include "platform/engine/physics/TriangleMeshShape.h"

namespace torvane::platform::engine {

// A triangle mesh with its hierarchy built at one pose. It never changes, so the mesh colliders
// of several scenes can stand on one (the matches of one track on a server): a collider moved
// away from the pose makes a shape of its own.
class PlacedMesh {
public:
    // None, logged, when the mesh is malformed (no triangle, an index out of range, a
    // non-finite vertex, a texture coordinate count other than zero or the vertex count) or the
    // pose is not finite.
    static std::shared_ptr<const PlacedMesh> Build(TriangleMesh mesh, Vector3 position, Quaternion rotation);
    // The same on a mesh held elsewhere (a built track's), which it keeps rather than copies.
    static std::shared_ptr<const PlacedMesh> Build(std::shared_ptr<const TriangleMesh> mesh, Vector3 position, Quaternion rotation);

    const TriangleMesh& Mesh() const { return *_mesh; }
    Vector3 Position() const { return _position; }
    // Normalised.
    Quaternion Rotation() const { return _rotation; }
    const TriangleMeshShape& Shape() const { return *_shape; }

    // The mesh's vertices at a pose and scale, x, y, z per vertex, as the shape holds them.
    static std::vector<btScalar> WorldVertices(const TriangleMesh& mesh, Vector3 position, Quaternion rotation, Vector3 scale);

private:
    PlacedMesh(std::shared_ptr<const TriangleMesh> mesh, Vector3 position, Quaternion rotation);

    std::shared_ptr<const TriangleMesh> _mesh;
    Vector3 _position;
    Quaternion _rotation;
    std::unique_ptr<TriangleMeshShape> _shape;
};

}  // namespace torvane::platform::engine
