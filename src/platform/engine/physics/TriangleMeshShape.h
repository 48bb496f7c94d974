#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace torvane::platform::engine {

// A triangle soup in world space over Bullet's quantized bounding-volume hierarchy. The
// vertices are kept already transformed by the collider's pose, so every query runs in world
// space; moving the collider rewrites them and refits the hierarchy without rebuilding it.
// Traversals are stackless and allocate nothing.
class TriangleMeshShape {
public:
    // indices: three per triangle, each below vertexCount; vertices: x, y, z per vertex.
    TriangleMeshShape(std::vector<btScalar> vertices, std::vector<int> indices);
    TriangleMeshShape(const TriangleMeshShape&) = delete;
    TriangleMeshShape& operator=(const TriangleMeshShape&) = delete;

    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }
    void Triangle(int index, btVector3 out[3]) const;
    const int* TriangleIndices(int index) const { return &_indices[static_cast<size_t>(index) * 3]; }

    // Replaces the vertex positions (same count) and refits the hierarchy.
    void SetVertices(const std::vector<btScalar>& vertices);
    const btVector3& BoundsMin() const { return _min; }
    const btVector3& BoundsMax() const { return _max; }

    // visit(const btVector3 triangle[3], int triangleIndex) for every triangle whose bounds
    // overlap [min, max].
    template <typename Visit>
    void ForEachTriangle(const btVector3& min, const btVector3& max, Visit&& visit) const {
        AnyTriangle(min, max, [&](const btVector3* triangle, int index) {
            visit(triangle, index);
            return false;
        });
    }

    // test(const btVector3 triangle[3], int triangleIndex) -> bool for the triangles whose bounds
    // overlap [min, max], until one answers true; the walk of Bullet's stackless quantized tree,
    // stopping early.
    template <typename Test>
    bool AnyTriangle(const btVector3& min, const btVector3& max, Test&& test) const {
        btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
        unsigned short queryMin[3];
        unsigned short queryMax[3];
        bvh.quantizeWithClamp(queryMin, min, 0);
        bvh.quantizeWithClamp(queryMax, max, 1);
        const btQuantizedBvhNode* nodes = &bvh.getQuantizedNodeArray()[0];
        // An internal root's escape index is the number of nodes in the tree.
        const int end = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
        btVector3 corners[3];
        for (int index = 0; index < end;) {
            const btQuantizedBvhNode& node = nodes[index];
            const bool overlaps =
                testQuantizedAabbAgainstQuantizedAabb(queryMin, queryMax, node.m_quantizedAabbMin, node.m_quantizedAabbMax) != 0;
            const bool leaf = node.isLeafNode();
            if (leaf && overlaps) {
                Triangle(node.getTriangleIndex(), corners);
                if (test(static_cast<const btVector3*>(corners), node.getTriangleIndex())) return true;
            }
            index += overlaps || leaf ? 1 : node.getEscapeIndex();
        }
        return false;
    }

    // visit(const btVector3 triangle[3], int triangleIndex) for the triangles whose bounds the
    // box [boxMin, boxMax] (relative to the path) touches on its way from `from` to `to`.
    template <typename Visit>
    void ForEachTriangleAlong(const btVector3& from, const btVector3& to, const btVector3& boxMin, const btVector3& boxMax,
                              Visit&& visit) const {
        TriangleVisitor<Visit> callback{visit};
        _shape->performConvexcast(&callback, from, to, boxMin, boxMax);
    }

    struct RayHit {
        btScalar fraction = 1;
        btVector3 normal{0, 0, 0};
        int triangleIndex = -1;
    };
    // The nearest triangle the segment from..to crosses, by Bullet's ray-triangle test.
    bool Raycast(const btVector3& from, const btVector3& to, bool hitBackfaces, RayHit& hit) const;

    // Leaves of the hierarchy as a ray's walk tests them, kept axis by axis so that a ray's
    // first test runs over many leaves at once. The quantized bounds are kept Biased: the same
    // order as signed numbers, which compare in one instruction where unsigned ones take two.
    struct RayLeaves {
        static constexpr int Capacity = 384;
        // Leaves are tested in whole blocks; a block may run past the last kept leaf.
        static constexpr int Block = 16;
        static std::int16_t Biased(unsigned short quantized) { return static_cast<std::int16_t>(quantized ^ 0x8000u); }
        static unsigned short Unbiased(std::int16_t biased) {
            return static_cast<unsigned short>(static_cast<unsigned short>(biased) ^ 0x8000u);
        }
        std::array<std::array<std::int16_t, Capacity + Block>, 3> min{};
        std::array<std::array<std::int16_t, Capacity + Block>, 3> max{};
        std::array<int, Capacity> triangle{};
    };
    // The leaves whose bounds overlap [min, max], in the walk's order, stored from `first` on;
    // -1 when more than the rest of `out` holds. Good while Version() stays the same.
    int GatherRayLeaves(const btVector3& min, const btVector3& max, RayLeaves& out, int first = 0) const;
    // Raycast over `count` gathered leaves from `first` on: for a segment inside the gathered
    // box, the same triangles are tested in the same order as the full walk tests them, so the
    // same answer.
    bool RaycastLeaves(const btVector3& from, const btVector3& to, bool hitBackfaces, const RayLeaves& leaves, int first, int count,
                       RayHit& hit) const;
    // AnyTriangle over `count` gathered leaves from `first` on: for [min, max] inside the box
    // they were gathered for, the same answer as the walk; for any other box, a true answer is
    // the walk's too.
    template <typename Test>
    bool AnyGatheredTriangle(const RayLeaves& leaves, int first, int count, const btVector3& min, const btVector3& max, Test&& test) const {
        const btQuantizedBvh& bvh = *_shape->getOptimizedBvh();
        unsigned short quantizedMin[3];
        unsigned short quantizedMax[3];
        bvh.quantizeWithClamp(quantizedMin, min, 0);
        bvh.quantizeWithClamp(quantizedMax, max, 1);
        std::int16_t queryMin[3];
        std::int16_t queryMax[3];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            queryMin[axis] = RayLeaves::Biased(quantizedMin[axis]);
            queryMax[axis] = RayLeaves::Biased(quantizedMax[axis]);
        }
        btVector3 corners[3];
        for (int i = first; i < first + count; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            int overlaps = 1;  // without a branch per axis
            for (std::size_t axis = 0; axis < 3; ++axis) {
                overlaps &= int{queryMin[axis] <= leaves.max[axis][slot]} & int{queryMax[axis] >= leaves.min[axis][slot]};
            }
            if (!overlaps) continue;
            Triangle(leaves.triangle[slot], corners);
            if (test(static_cast<const btVector3*>(corners), leaves.triangle[slot])) return true;
        }
        return false;
    }
    // Moves whenever the vertices (and with them the hierarchy's bounds) change.
    std::uint64_t Version() const { return _version; }

private:
    template <typename Visit>
    struct TriangleVisitor : btTriangleCallback {
        explicit TriangleVisitor(Visit& v) : visit(v) {}
        void processTriangle(btVector3* triangle, int, int triangleIndex) override { visit(triangle, triangleIndex); }
        Visit& visit;
    };

    void ComputeBounds();

    std::vector<btScalar> _vertices;
    std::vector<int> _indices;
    btTriangleIndexVertexArray _meshInterface;
    std::unique_ptr<btOptimizedBvh> _tree;  // the shape's, which it walks but does not own
    std::unique_ptr<btBvhTriangleMeshShape> _shape;
    btVector3 _min{0, 0, 0};
    btVector3 _max{0, 0, 0};
    std::uint64_t _version = 0;
};

}  // namespace torvane::platform::engine
