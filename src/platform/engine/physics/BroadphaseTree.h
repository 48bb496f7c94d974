#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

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

    // The static leaves around a spot that a caller asks about again and again (a wheel's ground
    // ray): gathered once for a box grown by Margin, then only filtered while the asked bounds
    // stay inside it and the static tree is unchanged. The leaves come in the tree's own visiting
    // order, so a query through it visits exactly what a full walk would, in the same order.
    // A spot that moves (a car) finds its next box shifted by Lead the way it went since the
    // last gathering: it stays inside about twice as long for a box of the same size.
    class StaticCandidates {
    public:
        static constexpr btScalar Margin = 1.5;
        static constexpr btScalar Lead = 1.4;
        static_assert(Lead < Margin, "the shifted box must still hold the bounds it was gathered for");
        // More leaves than this around one spot are walked in full each time (nothing allocates).
        static constexpr int Capacity = 32;

        // The kept leaves (-1: too many to keep) and the box they were gathered for.
        int Count() const { return _count; }
        void* Data(int index) const { return _leaves[static_cast<std::size_t>(index)]->data; }
        const btDbvtVolume& Box() const { return _box; }

    private:
        friend class BroadphaseTree;
        btDbvtVolume _box;
        // The centre of the bounds asked for at the last gathering.
        btVector3 _asked{0, 0, 0};
        std::array<const btDbvtNode*, Capacity> _leaves{};
        // -1: too many to keep.
        int _count = 0;
        std::uint64_t _version = 0;
    };

    BroadphaseTree() = default;
    BroadphaseTree(const BroadphaseTree&) = delete;
    BroadphaseTree& operator=(const BroadphaseTree&) = delete;

    // layer: the single-bit mask of the leaf's layer; a query skips a tree that holds none of
    // the layers it asks for (a car's box, made static and then moved to the dynamic tree, no
    // longer sends the cars' queries through the track's tree).
    Leaf Insert(const btVector3& min, const btVector3& max, void* data, bool dynamic, unsigned layer);
    void ChangeLayer(bool dynamic, unsigned previousLayer, unsigned layer);
    // Bounds that still fit inside the leaf's stored ones leave the tree as it is; otherwise the
    // leaf is stored again, grown by margin on every side so that small moves cost nothing.
    void Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin, bool dynamic);
    void Remove(Leaf leaf, bool dynamic, unsigned layer);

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

    // QueryBounds, with the static tree's part answered from (and kept in) candidates:
    // visit(void* data, int candidate) with the kept leaf's index, or -1 for a leaf of the
    // dynamic tree or of a spot with too many to keep; gathered(candidates) whenever they were
    // gathered anew.
    template <typename Visit, typename Gathered>
    void QueryBounds(const btVector3& min, const btVector3& max, unsigned layerMask, StaticCandidates& candidates, Visit&& visit,
                     Gathered&& gathered) {
        Prepare();
        const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
        auto uncached = [&](void* data) { visit(data, -1); };
        if (_staticLayers & layerMask) {
            KeepCandidates(volume, candidates, gathered);
            if (candidates._count < 0) {
                Policy<decltype(uncached)> policy{uncached};
                _static.collideTVNoStackAlloc(_static.m_root, volume, _stack, policy);
            }
            for (int i = 0; i < candidates._count; ++i) {
                const btDbvtNode* leaf = candidates._leaves[static_cast<std::size_t>(i)];
                if (Intersect(leaf->volume, volume)) visit(leaf->data, i);
            }
        }
        Policy<decltype(uncached)> policy{uncached};
        if (_dynamicLayers & layerMask) _dynamic.collideTVNoStackAlloc(_dynamic.m_root, volume, _stack, policy);
    }

    // Makes candidates cover [min, max], gathering them anew (and calling gathered(candidates))
    // only when they do not, so that later queries inside find them kept.
    template <typename Gathered>
    void KeepCandidates(const btVector3& min, const btVector3& max, unsigned layerMask, StaticCandidates& candidates, Gathered&& gathered) {
        Prepare();
        if (_staticLayers & layerMask) KeepCandidates(btDbvtVolume::FromMM(min, max), candidates, gathered);
    }

    // Whether candidates hold every static leaf inside their box as the tree is now.
    bool Holds(const StaticCandidates& candidates) {
        Prepare();
        return candidates._version == _staticVersion && candidates._count >= 0;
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
        _staticVersion = NextVersion();
    }
    template <typename Gathered>
    void KeepCandidates(const btDbvtVolume& volume, StaticCandidates& candidates, Gathered& gathered) {
        if (candidates._version == _staticVersion && candidates._box.Contain(volume)) return;
        Gather(volume, candidates);
        gathered(static_cast<const StaticCandidates&>(candidates));
    }
    void Gather(const btDbvtVolume& volume, StaticCandidates& candidates);
    // Unique across trees, so candidates kept for one tree never pass for another's.
    static std::uint64_t NextVersion();

    btDbvt _static;
    btDbvt _dynamic;
    bool _staticChanged = false;
    std::uint64_t _staticVersion = NextVersion();
    // Leaves per layer in each tree, and the layers that have any.
    void CountLayer(bool dynamic, unsigned layer, int change);
    std::array<std::array<int, 32>, 2> _layerLeaves{};
    unsigned _staticLayers = 0;
    unsigned _dynamicLayers = 0;
    btAlignedObjectArray<const btDbvtNode*> _stack;
};

}  // namespace torvane::platform::engine
