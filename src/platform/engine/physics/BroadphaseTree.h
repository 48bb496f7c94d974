#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace torvane::platform::engine {

// The scene's bounding-volume tree over collider bounds (Bullet's dynamic AABB tree).
// Queries reuse the tree's own traversal stack, so nothing is allocated once it has grown.
// The order in which leaves are visited depends on the tree's history; callers that need a
// stable order sort what they collect.
class BroadphaseTree {
public:
    using Leaf = btDbvtNode*;

    BroadphaseTree() = default;
    BroadphaseTree(const BroadphaseTree&) = delete;
    BroadphaseTree& operator=(const BroadphaseTree&) = delete;

    Leaf Insert(const btVector3& min, const btVector3& max, void* data);
    // Bounds that still fit inside the leaf's stored ones leave the tree as it is; otherwise the
    // leaf is stored again, grown by margin on every side so that small moves cost nothing.
    void Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin);
    void Remove(Leaf leaf);

    // visit(void* data) for every leaf whose bounds overlap [min, max].
    template <typename Visit>
    void QueryBounds(const btVector3& min, const btVector3& max, Visit&& visit) {
        Policy<Visit> policy{visit};
        _tree.collideTVNoStackAlloc(_tree.m_root, btDbvtVolume::FromMM(min, max), _stack, policy);
    }

    // visit(void* data) for every leaf whose bounds the segment from..to crosses.
    template <typename Visit>
    void QuerySegment(const btVector3& from, const btVector3& to, Visit&& visit) {
        btVector3 direction = to - from;
        const btScalar length = direction.length();
        if (length <= btScalar(0)) return;
        direction /= length;
        btVector3 inverse;
        for (int i = 0; i < 3; ++i) {
            inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        }
        unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
        Policy<Visit> policy{visit};
        const btVector3 zero(0, 0, 0);
        _tree.rayTestInternal(_tree.m_root, from, to, inverse, signs, length, zero, zero, _stack, policy);
    }

private:
    template <typename Visit>
    struct Policy : btDbvt::ICollide {
        explicit Policy(Visit& v) : visit(v) {}
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override { visit(leaf->data); }
        Visit& visit;
    };

    btDbvt _tree;
    btAlignedObjectArray<const btDbvtNode*> _stack;
};

}  // namespace torvane::platform::engine
