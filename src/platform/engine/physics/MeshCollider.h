#pragma once

#include <memory>

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PlacedMesh.h"
#include "platform/engine/physics/TriangleMesh.h"
#include "platform/engine/physics/TriangleMeshShape.h"

namespace torvane::platform::engine {

// A triangle mesh; its vertices are kept in world space for the queries. It starts on a placed
// mesh, which colliders of other scenes may share, and makes a shape of its own, rewritten at
// every change, once its pose or scale changes.
class MeshCollider final : public Collider {
public:
    const TriangleMesh& Mesh() const { return _placed->Mesh(); }
    const TriangleMeshShape& Shape() const { return _own ? *_own : _placed->Shape(); }
    // The texture coordinate at a world point on one of the triangles (barycentric blend).
    Vector2 TextureCoordAt(int triangleIndex, Vector3 point) const;

private:
    friend class PhysicsScene;
    MeshCollider(PhysicsScene& scene, std::uint32_t id, std::shared_ptr<const PlacedMesh> placed);

    void UpdateWorldGeometry() override;
    void Bounds(btVector3& min, btVector3& max) const override;

    std::shared_ptr<const PlacedMesh> _placed;
    std::unique_ptr<TriangleMeshShape> _own;
};

}  // namespace torvane::platform::engine
