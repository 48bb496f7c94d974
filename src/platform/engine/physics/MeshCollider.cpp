#include "platform/engine/physics/MeshCollider.h"

#include "platform/engine/physics/BulletMath.h"

namespace torvane::platform::engine {

MeshCollider::MeshCollider(PhysicsScene& scene, std::uint32_t id, TriangleMesh mesh, Vector3 position, Quaternion rotation)
    : Collider(scene, ColliderKind::Mesh, id), _mesh(std::move(mesh)) {
    StorePose(position, rotation);
    _shape = std::make_unique<TriangleMeshShape>(WorldVertices(), _mesh.triangles);
}

std::vector<btScalar> MeshCollider::WorldVertices() const {
    std::vector<btScalar> world;
    world.reserve(_mesh.vertices.size() * 3);
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = Scale();
    for (const Vector3& local : _mesh.vertices) {
        const Vector3 v = position + rotation * Vector3::Scale(scale, local);
        world.push_back(v.x);
        world.push_back(v.y);
        world.push_back(v.z);
    }
    return world;
}

void MeshCollider::UpdateWorldGeometry() {
    if (_shape) _shape->SetVertices(WorldVertices());
}

void MeshCollider::Bounds(btVector3& min, btVector3& max) const {
    min = _shape->BoundsMin();
    max = _shape->BoundsMax();
}

Vector2 MeshCollider::TextureCoordAt(int triangleIndex, Vector3 point) const {
    if (_mesh.uvs.empty() || triangleIndex < 0 || triangleIndex >= _shape->TriangleCount()) return Vector2::Zero();
    btVector3 corners[3];
    _shape->Triangle(triangleIndex, corners);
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
    if (!(denominator != 0)) return _mesh.uvs[static_cast<size_t>(_shape->TriangleIndices(triangleIndex)[0])];
    const float b = (d11 * d20 - d01 * d21) / denominator;
    const float c = (d00 * d21 - d01 * d20) / denominator;
    const float a = 1.0f - b - c;
    const int* index = _shape->TriangleIndices(triangleIndex);
    const Vector2 uv0 = _mesh.uvs[static_cast<size_t>(index[0])];
    const Vector2 uv1 = _mesh.uvs[static_cast<size_t>(index[1])];
    const Vector2 uv2 = _mesh.uvs[static_cast<size_t>(index[2])];
    return {uv0.x * a + uv1.x * b + uv2.x * c, uv0.y * a + uv1.y * b + uv2.y * c};
}

}  // namespace torvane::platform::engine
