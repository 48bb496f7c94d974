/*
 * Answers box and ray queries over a triangle soup. The constructor takes the arrays over,
 * describes them to Bullet by pointer, builds the tree from their bounds and lends it to the
 * shape; SetVertices later writes into the same array and refits. Raycast walks the tree, while
 * GatherRayLeaves copies the leaves of a region once so that RaycastLeaves can test many rays
 * against the copy. Such a copy goes stale as soon as SetVertices moves the version on.
 */
#include "platform/engine/physics/TriangleMeshShape.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/engine/physics/QuantizedTree.h"

namespace torvane::platform::engine {

namespace {

struct NearestRayHit : btTriangleRaycastCallback {
    NearestRayHit(const btVector3& from, const btVector3& to, unsigned int flags) : btTriangleRaycastCallback(from, to, flags) {}

    // Bullet keeps the returned fraction, which starts at 1, and reports only crossings strictly
    // below it, so the last report is the nearest. With crossings at 0.6, 0.8 and 0.3, the first
    // is stored, the second is not reported and the third replaces the first. Of two equal
    // fractions the first tested stays, which is why the order of triangles matters.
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
    // Bullet stores these addresses and does not copy the arrays, so neither vector may reallocate
    // while the shape lives.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(_vertices.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
    part.m_vertexStride = 3 * sizeof(btScalar);
    part.m_indexType = PHY_INTEGER;
    // Holds only while btScalar is float; a double-precision Bullet would need PHY_DOUBLE here.
    part.m_vertexType = PHY_FLOAT;
    _meshInterface.addIndexedMesh(part, PHY_INTEGER);
    // Must come before the tree is built, because leaf bounds are quantized relative to _min and
    // _max.
    ComputeBounds();
    // Bounds handed over, so that Bullet does not find them again with six passes of its own.
    _meshInterface.setPremadeAabb(_min, _max);
    _tree = std::make_unique<QuantizedTree>(_vertices, _indices, _min, _max);
    // The last argument stops Bullet from building a tree of its own, and the next call lends it
    // ours. _tree is declared before _shape, so it is destroyed after the shape that points to it.
    _shape = std::make_unique<btBvhTriangleMeshShape>(&_meshInterface, true, _min, _max, false);
    _shape->setOptimizedBvh(_tree.get());
}

// The index is not checked and must lie in [0, TriangleCount()). Triangle 2 reads indices 6 to 8,
// and a corner index of 5 reads scalars 15 to 17.
void TriangleMeshShape::Triangle(int index, btVector3 out[3]) const {
    const int* corners = TriangleIndices(index);
    for (int i = 0; i < 3; ++i) {
        const btScalar* v = &_vertices[static_cast<size_t>(corners[i]) * 3];
        out[i].setValue(v[0], v[1], v[2]);
    }
}

void TriangleMeshShape::SetVertices(const std::vector<btScalar>& vertices) {
    // A different size leaves everything as it was, the version included.
    if (vertices.size() != _vertices.size()) return;
    // Copied in place, because Bullet still points at this storage.
    std::copy(vertices.begin(), vertices.end(), _vertices.begin());
    ComputeBounds();
    // Needs the new bounds first, since the refit quantizes every node against them.
    _shape->refitTree(_min, _max);
    ++_version;
}

bool TriangleMeshShape::Raycast(const btVector3& from, const btVector3& to, bool hitBackfaces, RayHit& hit) const {
    // The reported normal stays on the triangle's front side even when the ray strikes it from
    // behind; without this flag Bullet would turn it towards the ray.
    unsigned int flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
    if (!hitBackfaces) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    NearestRayHit callback(from, to, flags);
    _shape->performRaycast(&callback, from, to);
    // On a miss the caller's hit is left untouched.
    if (!callback.found) return false;
    hit = callback.hit;
    return true;
}

int TriangleMeshShape::GatherRayLeaves(const btVector3& min, const btVector3& max, RayLeaves& out, int first) const {
    int count = 0;
    btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
    unsigned short queryMin[3];
    unsigned short queryMax[3];
    // Minimums round down to an even number and maximums up to an odd one, so rounding cannot lose
    // an overlap: a scaled 7.4 becomes 6 as a minimum and 9 as a maximum.
    bvh.quantizeWithClamp(queryMin, min, 0);
    bvh.quantizeWithClamp(queryMax, max, 1);
    const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
    const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    const int room = RayLeaves::Capacity - first;
    for (int index = 0; index < end;) {
        const btQuantizedBvhNode& node = nodes[index];
        const bool overlaps =
            testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, node.m_quantizedAabbMin, node.m_quantizedAabbMax) != 0;
        const bool leaf = node.isLeafNode();
        if (leaf && overlaps) {
            // With first at 300 there is room for 84 leaves; the 85th gives -1, and the slots
            // already written are then of no use.
            if (count == room) return -1;
            const auto slot = static_cast<std::size_t>(first + count++);
            for (std::size_t i = 0; i < 3; ++i) {
                out.min[i][slot] = RayLeaves::Biased(node.m_quantizedAabbMin[i]);
                out.max[i][slot] = RayLeaves::Biased(node.m_quantizedAabbMax[i]);
            }
            out.triangle[slot] = node.getTriangleIndex();
        }
        // Nodes lie in depth-first order, so the next one is a child or the following subtree. A
        // missed internal node at 10 with escape index 7 jumps to 17, past all its descendants.
        index += overlaps || leaf ? 1 : node.getEscapeIndex();
    }
    return count;
}

// The leaf test of Bullet's stackless walk of a quantized tree against a ray: the ray's bounds
// against the leaf's, then the slab test over the leaf's bounds along the normalised ray. The
// bounds test runs first over all the leaves, without branches, and only those it passes go on.
bool TriangleMeshShape::RaycastLeaves(const btVector3& from, const btVector3& to, bool hitBackfaces, const RayLeaves& leaves, int first,
                                      int count, RayHit& hit) const {
    const btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
    btVector3 direction = to - from;
    direction.normalize();
    // Taken while direction is still a unit vector, so it is the segment's length; the next line
    // turns direction into reciprocals. For a ray from the origin to (0, 0, -4), lambdaMax is 4
    // and the z reciprocal is -1.
    const btScalar lambdaMax = direction.dot(to - from);
    for (int i = 0; i < 3; ++i) direction[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
    const unsigned int sign[3] = {direction[0] < btScalar(0), direction[1] < btScalar(0), direction[2] < btScalar(0)};
    btVector3 rayMin = from;
    rayMin.setMin(to);
    btVector3 rayMax = from;
    rayMax.setMax(to);
    unsigned short quantizedMin[3];
    unsigned short quantizedMax[3];
    bvh.quantizeWithClamp(quantizedMin, rayMin, 0);
    bvh.quantizeWithClamp(quantizedMax, rayMax, 1);
    // Scalars rather than arrays, so that they reach the vector registers without a round trip
    // through memory.
    const std::int16_t queryMinX = RayLeaves::Biased(quantizedMin[0]);
    const std::int16_t queryMinY = RayLeaves::Biased(quantizedMin[1]);
    const std::int16_t queryMinZ = RayLeaves::Biased(quantizedMin[2]);
    const std::int16_t queryMaxX = RayLeaves::Biased(quantizedMax[0]);
    const std::int16_t queryMaxY = RayLeaves::Biased(quantizedMax[1]);
    const std::int16_t queryMaxZ = RayLeaves::Biased(quantizedMax[2]);

    constexpr std::size_t block = RayLeaves::Block;
    // Room for the last block's surplus: 20 leaves take two blocks and write 32 bytes.
    std::array<unsigned char, RayLeaves::Capacity + block> overlaps;
    const auto begin = static_cast<std::size_t>(first);
    const auto size = static_cast<std::size_t>(count);
    const std::size_t blocks = (size + block - 1) / block;
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::size_t at = begin + b * block;
        const std::int16_t* minX = &leaves.min[0][at];
        const std::int16_t* minY = &leaves.min[1][at];
        const std::int16_t* minZ = &leaves.min[2][at];
        const std::int16_t* maxX = &leaves.max[0][at];
        const std::int16_t* maxY = &leaves.max[1][at];
        const std::int16_t* maxZ = &leaves.max[2][at];
        unsigned char* out = &overlaps[b * block];
        // Runs the full block even past the last leaf. With first at 380 and four leaves it reads
        // slots 380 to 395, still inside the padded arrays.
        for (std::size_t i = 0; i < block; ++i) {
            out[i] = static_cast<unsigned char>(!((queryMinX > maxX[i]) | (queryMaxX < minX[i]) | (queryMinY > maxY[i]) |
                                                  (queryMaxY < minY[i]) | (queryMinZ > maxZ[i]) | (queryMaxZ < minZ[i])));
        }
    }

    // Set up only once a leaf needs it: most rays over most meshes pass none.
    std::optional<NearestRayHit> callback;
    btVector3 corners[3];
    for (std::size_t group = 0; group < size; group += 8) {
        // One bit per leaf that passed, lowest first; the bytes past the last leaf are dropped.
        std::uint64_t eight;
        std::memcpy(&eight, &overlaps[group], sizeof eight);
        // With 20 leaves the group at 16 has four left, so the low 32 bits are kept. A full group
        // skips the mask, as a shift by 64 is undefined.
        if (size - group < 8) eight &= (std::uint64_t{1} << (8 * (size - group))) - 1;
        for (; eight != 0; eight &= eight - 1) {
            // Each passing byte holds 1, so a lowest set bit at 24 means the fourth leaf of the
            // group. This counts on a little-endian machine, where the first byte in memory is the
            // lowest.
            const std::size_t slot = begin + group + static_cast<std::size_t>(std::countr_zero(eight) / 8);
            const unsigned short leafMin[3] = {RayLeaves::Unbiased(leaves.min[0][slot]), RayLeaves::Unbiased(leaves.min[1][slot]),
                                               RayLeaves::Unbiased(leaves.min[2][slot])};
            const unsigned short leafMax[3] = {RayLeaves::Unbiased(leaves.max[0][slot]), RayLeaves::Unbiased(leaves.max[1][slot]),
                                               RayLeaves::Unbiased(leaves.max[2][slot])};
            const btVector3 bounds[2] = {bvh.unQuantize(leafMin), bvh.unQuantize(leafMax)};
            btScalar param = 1;
            // lambdaMax stays the whole segment even after a hit; the callback alone decides which
            // hit is nearer.
            if (!btRayAabb2(from, direction, sign, bounds, param, btScalar(0), lambdaMax)) continue;
            if (!callback) {
                unsigned int flags = btTriangleRaycastCallback::kF_KeepUnflippedNormal;
                if (!hitBackfaces) flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
                callback.emplace(from, to, flags);
            }
            Triangle(leaves.triangle[slot], corners);
            callback->processTriangle(corners, 0, leaves.triangle[slot]);
        }
    }
    if (!callback || !callback->found) return false;
    hit = callback->hit;
    return true;
}

// Starts from the first vertex rather than from zero, so that a mesh far from the origin does not
// get a box stretched to it. No vertices give a zero box.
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
