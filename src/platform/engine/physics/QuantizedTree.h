#pragma once

#include <span>
#include <vector>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

namespace torvane::platform::engine {

// Bullet's quantized tree over a triangle soup, built by the rules of btOptimizedBvh::build
// (the same split axes, partitions, node order, bounds and subtree headers), so that every walk
// visits the same triangles in the same order, at about a quarter of its cost: Bullet works
// each leaf's centre and bounds out again from its quantized bounds at every level of the
// build; this works the centre out once and a node's bounds from its two children. Refits and
// walks are Bullet's own.
class QuantizedTree final : public btOptimizedBvh {
public:
    // vertices: x, y, z per vertex; indices: three per triangle; [min, max] bounds every vertex.
    QuantizedTree(std::span<const btScalar> vertices, std::span<const int> indices, const btVector3& min, const btVector3& max);

private:
    // A leaf with the centre of its quantized bounds, which each level of the build reads.
    struct Leaf {
        btQuantizedBvhNode node;
        btScalar centre[3];
    };

    void AddLeaves(std::span<const btScalar> vertices, std::span<const int> indices);
    void BuildRange(int start, int end);
    void MergeBounds(btQuantizedBvhNode& node, const btQuantizedBvhNode& child) const;
    int SplitAxis(int start, int end, btVector3& means) const;
    int Partition(int start, int end, int axis, btScalar splitValue);

    std::vector<Leaf> _leaves;  // only while building
};

}  // namespace torvane::platform::engine
