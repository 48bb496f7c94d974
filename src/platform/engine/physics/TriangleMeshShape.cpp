#include "platform/engine/physics/TriangleMeshShape.h"

#include <utility>

#include "platform/engine/physics/QuantizedTree.h"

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
    // Bounds handed over, so that Bullet does not find them again with six passes of its own.
    _meshInterface.setPremadeAabb(_min, _max);
    _tree = std::make_unique<QuantizedTree>(_vertices, _indices, _min, _max);
    _shape = std::make_unique<btBvhTriangleMeshShape>(&_meshInterface, true, _min, _max, false);
    _shape->setOptimizedBvh(_tree.get());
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
    ++_version;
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

int TriangleMeshShape::GatherRayLeaves(const btVector3& min, const btVector3& max, std::span<RayLeaf> out) const {
    int count = 0;
    btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    bvh.quantizeWithClamp(queryMin, min, 0);
    bvh.quantizeWithClamp(queryMax, max, 1);
    const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    for (int index = 0; index < end;) {
        const btQuantizedBvhNode& node = nodes[index];
        const bool overlaps =
            testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, node.m_quantizedAabbMin, node.m_quantizedAabbMax) != 0;
        const bool leaf = node.isLeafNode();
        if (leaf && overlaps) {
            if (count == static_cast<int>(out.size())) return -1;
            RayLeaf& kept = out[static_cast<std::size_t>(count++)];
            for (int i = 0; i < 3; ++i) {
                kept.min[i] = node.m_quantizedAabbMin[i];
                kept.max[i] = node.m_quantizedAabbMax[i];
            }
            kept.triangle = node.getTriangleIndex();
        }
        index += overlaps || leaf ? 1 : node.getEscapeIndex();
    }
    return count;
}

// The leaf test of Bullet's stackless walk of a quantized tree against a ray: the ray's bounds
// against the leaf's, then the slab test over the leaf's bounds along the normalised ray.
bool TriangleMeshShape::RaycastLeaves(const btVector3& from, const btVector3& to, bool hitBackfaces, std::span<const RayLeaf> leaves,
                                      RayHit& hit) const {
    const btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
    btVector3 direction = to - from;
    direction.normalize();
    const btScalar lambdaMax = direction.dot(to - from);
    for (int i = 0; i < 3; ++i) direction[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    const unsigned int sign[3] = {direction[0] < btScalar(0), direction[1] < btScalar(0), direction[2] < btScalar(0)};
    btVector3 rayMin = from;
    rayMin.setMin(to);
    btVector3 rayMax = from;
    rayMax.setMax(to);
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    bvh.quantizeWithClamp(queryMin, rayMin, 0);
    bvh.quantizeWithClamp(queryMax, rayMax, 1);

    unsigned int flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
    if (!hitBackfaces) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    NearestRayHit callback(from, to, flags);
    btVector3 corners[3];
    for (const RayLeaf& leaf : leaves) {
        if (!testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, leaf.min, leaf.max)) continue;
        const btVector3 bounds[2] = {bvh.unQuantize(leaf.min), bvh.unQuantize(leaf.max)};
        btScalar param = 1;
        if (!btRayAabb2(from, direction, sign, bounds, param, btScalar(0), lambdaMax)) continue;
        Triangle(leaf.triangle, corners);
        callback.processTriangle(corners, 0, leaf.triangle);
    }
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
