/*
 * Serves a triangle mesh in world space. Bounds and texture lookups read the shared placed shape
 * until the first geometry update builds a private one, which then answers through Shape() for
 * good.
 */
#include "platform/engine/physics/MeshCollider.h"

#include "platform/engine/physics/BulletMath.h"

namespace torvane::platform::engine {

// The placed mesh must not be null. Adopting its pose without PoseChanged keeps the shared shape
// in use.
MeshCollider::MeshCollider(PhysicsScene& scene, std::uint32_t id, std::shared_ptr<const PlacedMesh> placed)
    : Collider(scene, ColliderKind::Mesh, id), _placed(std::move(placed)) {
    AdoptPose(_placed->Position(), _placed->Rotation());
}

void MeshCollider::UpdateWorldGeometry() {
    // Built from the placed vertices first, so that it has the placed shape's hierarchy, which
    // the refit then moves: the same shape as a collider created there and moved.
    if (!_own) {
        _own = std::make_unique<TriangleMeshShape>(
            PlacedMesh::WorldVertices(Mesh(), _placed->Position(), _placed->Rotation(), Vector3::One()), Mesh().triangles);
    }
    // Starts from the mesh's own vertices at each update, so rounding does not build up over
    // repeated moves.
    _own->SetVertices(PlacedMesh::WorldVertices(Mesh(), Position(), Rotation(), Scale()));
}

void MeshCollider::Bounds(btVector3& min, btVector3& max) const {
    min = Shape().BoundsMin();
    max = Shape().BoundsMax();
}

Vector2 MeshCollider::TextureCoordAt(int triangleIndex, Vector3 point) const {
    if (Mesh().uvs.empty() || triangleIndex < 0 || triangleIndex >= Shape().TriangleCount()) return Vector2::Zero();
    btVector3 corners[3];
    Shape().Triangle(triangleIndex, corners);
    // Barycentric weights of the point (Ericson, Real-Time Collision Detection 3.4).
    const btVector3 v0 = corners[1] - corners[0];
    const btVector3 v1 = corners[2] - corners[0];
    const btVector3 v2 = ToBullet(point) - corners[0];
    const btScalar d00 = v0.dot(v0);
    const btScalar d01 = v0.dot(v1);
    const btScalar d11 = v1.dot(v1);
    const btScalar d20 = v2.dot(v0);
    const btScalar d21 = v2.dot(v1);
    const btScalar denominator = d00 * d11 - d01 * d01;
    // Zero means the corners are collinear or coincide; the first corner's coordinate avoids a
    // division by zero.
    if (!(denominator != 0)) return Mesh().uvs[static_cast<size_t>(Shape().TriangleIndices(triangleIndex)[0])];
    const float b = (d11 * d20 - d01 * d21) / denominator;
    const float c = (d00 * d21 - d01 * d20) / denominator;
    // For corners (0,0,0), (4,0,0), (0,2,0) and point (1,1,0), b is 16/64 = 0.25, c is 32/64 = 0.5
    // and a is 0.25. Weights are not clamped, so a point outside the triangle extrapolates.
    const float a = 1.0f - b - c;
    const int* index = Shape().TriangleIndices(triangleIndex);
    const Vector2 uv0 = Mesh().uvs[static_cast<size_t>(index[0])];
    const Vector2 uv1 = Mesh().uvs[static_cast<size_t>(index[1])];
    const Vector2 uv2 = Mesh().uvs[static_cast<size_t>(index[2])];
    return {uv0.x * a + uv1.x * b + uv2.x * c, uv0.y * a + uv1.y * b + uv2.y * c};
}

}  // namespace torvane::platform::engine
