#include "platform/engine/physics/TriangleMeshShape.h"

#include <utility>

namespace torvane::platform::engine {

namespace {

struct NearestRayHit : btTriangleRaycastCallback {
    NearestRayHit(const btVector3& from, const btVector3& to, unsigned int flags) : btTriangleRaycastCallback(from, to, flags) {}

    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangleIndex) override {
        hit.fraction = fraction;
        hit.normal = normal;
        hit.triangleIndex = triangleIndex;
        found = true;
        return fraction;  // later triangles must be nearer to replace this one
    }

    TriangleMeshShape::RayHit hit;
    bool found = false;
};

}  // namespace

TriangleMeshShape::TriangleMeshShape(std::vector<btScalar> vertices, std::vector<int> indices)
    : _vertices(std::move(vertices)), _indices(std::move(indices)) {
    btIndexedMesh part;
    part.m_numTriangles = TriangleCount();
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(_vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    _meshInterface.addIndexedMesh(part, PHY_INTEGER);
    ComputeBounds();
    _shape = std::make_unique<btBvhTriangleMeshShape>(&_meshInterface, true, _min, _max, true);
}

void TriangleMeshShape::Triangle(int index, btVector3 out[3]) const {
    const int* corners = TriangleIndices(index);
    for (int i = 0; i < 3; ++i) {
        const btScalar* v = &_vertices[static_cast<size_t>(corners[i]) * 3];
        out[i].setValue(v[0], v[1], v[2]);
    }
}

void TriangleMeshShape::SetVertices(const std::vector<btScalar>& vertices) {
    if (vertices.size() != _vertices.size()) return;
    std::copy(vertices.begin(), vertices.end(), _vertices.begin());
    ComputeBounds();
    _shape->refitTree(_min, _max);
}

bool TriangleMeshShape::Raycast(const btVector3& from, const btVector3& to, bool hitBackfaces, RayHit& hit) const {
    unsigned int flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
    if (!hitBackfaces) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    NearestRayHit callback(from, to, flags);
    _shape->performRaycast(&callback, from, to);
    if (!callback.found) return false;
    hit = callback.hit;
    return true;
}

void TriangleMeshShape::ComputeBounds() {
    if (_vertices.empty()) {
        _min.setValue(0, 0, 0);
        _max.setValue(0, 0, 0);
        return;
    }
    _min.setValue(_vertices[0], _vertices[1], _vertices[2]);
    _max = _min;
    for (size_t i = 3; i + 2 < _vertices.size(); i += 3) {
        const btVector3 v(_vertices[i], _vertices[i + 1], _vertices[i + 2]);
        _min.setMin(v);
        _max.setMax(v);
    }
}

}  // namespace torvane::platform::engine
