#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace torvane::platform::engine {

// The scene's bounding-volume trees over collider bounds (Bullet's dynamic AABB tree), one for
// static colliders and one for dynamic ones, as Bullet's own broadphase keeps them: the static
// tree is rebuilt balanced once after it changes and then stays untouched while the cars move.
// Queries reuse the trees' traversal stack, so nothing is allocated once it has grown. The order
// in which leaves are visited depends on the trees' history; callers that need a stable order
// sort what they collect.
class BroadphaseTree {
public:
    using Leaf = btDbvtNode*;

    BroadphaseTree() = default;
    BroadphaseTree(const BroadphaseTree&) = delete;
    BroadphaseTree& operator=(const BroadphaseTree&) = delete;

    // layer: the single-bit mask of the leaf's layer; a query skips a tree that holds none of
    // the layers it asks for.
    Leaf Insert(const btVector3& min, const btVector3& max, void* data, bool dynamic, unsigned layer);
    void AddLayer(bool dynamic, unsigned layer) { (dynamic ? _dynamicLayers : _staticLayers) |= layer; }
    // Bounds that still fit inside the leaf's stored ones leave the tree as it is; otherwise the
    // leaf is stored again, grown by margin on every side so that small moves cost nothing.
    void Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin, bool dynamic);
    void Remove(Leaf leaf, bool dynamic);

    // visit(void* data) for every leaf whose bounds overlap [min, max], in the trees that hold
    // a layer of layerMask.
    template <typename Visit>
    void QueryBounds(const btVector3& min, const btVector3& max, unsigned layerMask, Visit&& visit) {
        Prepare();
        Policy<Visit> policy{visit};
        const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
        if (_staticLayers & layerMask) _static.collideTVNoStackAlloc(_static.m_root, volume, _stack, policy);
        if (_dynamicLayers & layerMask) _dynamic.collideTVNoStackAlloc(_dynamic.m_root, volume, _stack, policy);
    }

    // visit(void* data) for every leaf whose bounds the segment from..to crosses.
    template <typename Visit>
    void QuerySegment(const btVector3& from, const btVector3& to, unsigned layerMask, Visit&& visit) {
        btVector3 direction = to - from;
        const btScalar length = direction.length();
        if (length <= btScalar(0)) return;
        Prepare();
        direction /= length;
        btVector3 inverse;
        for (int i = 0; i < 3; ++i) {
            inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
        }
        unsigned int signs[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
        Policy<Visit> policy{visit};
        const btVector3 zero(0, 0, 0);
        if (_staticLayers & layerMask) {
            _static.rayTestInternal(_static.m_root, from, to, inverse, signs, length, zero, zero, _stack, policy);
        }
        if (_dynamicLayers & layerMask) {
            _dynamic.rayTestInternal(_dynamic.m_root, from, to, inverse, signs, length, zero, zero, _stack, policy);
        }
    }

private:
    template <typename Visit>
    struct Policy : btDbvt::ICollide {
        explicit Policy(Visit& v) : visit(v) {}
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override { visit(leaf->data); }
        Visit& visit;
    };

    void Prepare() {
        if (!_staticChanged) return;
        _static.optimizeTopDown();
        _staticChanged = false;
    }

    btDbvt _static;
    btDbvt _dynamic;
    bool _staticChanged = false;
    unsigned _staticLayers = 0;
    unsigned _dynamicLayers = 0;
    btAlignedObjectArray<const btDbvtNode*> _stack;
};

}  // namespace torvane::platform::engine
