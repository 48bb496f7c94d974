#pragma once

#include <memory>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/TriangleMesh.h"
#include "platform/engine/physics/TriangleMeshShape.h"

namespace torvane::platform::engine {

// A triangle mesh; its vertices are kept in world space for the queries and rewritten when the
// pose changes.
class MeshCollider final : public Collider {
public:
    const TriangleMesh& Mesh() const { return _mesh; }
    const TriangleMeshShape& Shape() const { return *_shape; }
    // The texture coordinate at a world point on one of the triangles (barycentric blend).
    Vector2 TextureCoordAt(int triangleIndex, Vector3 point) const;

private:
    friend class PhysicsScene;
    MeshCollider(PhysicsScene& scene, std::uint32_t id, TriangleMesh mesh, Vector3 position, Quaternion rotation);

    void UpdateWorldGeometry() override;
    void Bounds(btVector3& min, btVector3& max) const override;
    std::vector<btScalar> WorldVertices() const;

    TriangleMesh _mesh;
    std::unique_ptr<TriangleMeshShape> _shape;
};

}  // namespace torvane::platform::engine
