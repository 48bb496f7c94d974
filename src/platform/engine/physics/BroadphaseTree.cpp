#include "platform/engine/physics/BroadphaseTree.h"

#include <atomic>
#include <bit>

namespace torvane::platform::engine {

BroadphaseTree::Leaf BroadphaseTree::Insert(const btVector3& min, const btVector3& max, void* data, bool dynamic, unsigned layer) {
    if (!dynamic) _staticChanged = true;
    CountLayer(dynamic, layer, 1);
    return (dynamic ? _dynamic : _static).insert(btDbvtVolume::FromMM(min, max), data);
}

void BroadphaseTree::ChangeLayer(bool dynamic, unsigned previousLayer, unsigned layer) {
    CountLayer(dynamic, previousLayer, -1);
    CountLayer(dynamic, layer, 1);
}

void BroadphaseTree::CountLayer(bool dynamic, unsigned layer, int change) {
    if (layer == 0) return;
    int& leaves = _layerLeaves[dynamic ? 1 : 0][static_cast<std::size_t>(std::countr_zero(layer))];
    leaves += change;
    unsigned& layers = dynamic ? _dynamicLayers : _staticLayers;
    layers = leaves > 0 ? layers | layer : layers & ~layer;
}

void BroadphaseTree::Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin, bool dynamic) {
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    if (leaf->volume.Contain(volume)) return;
    const btVector3 moved = volume.Center() - leaf->volume.Center();
    volume.Expand(btVector3(margin, margin, margin));
    // A moving collider's bounds reach ahead the way it went, so that it keeps them for a few
    // steps instead of being stored again at every one.
    if (dynamic && moved.length2() < btScalar(100)) volume.SignedExpand(moved);
    if (!dynamic) _staticChanged = true;
    (dynamic ? _dynamic : _static).update(leaf, volume);
}

std::uint64_t BroadphaseTree::NextVersion() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void BroadphaseTree::Gather(const btDbvtVolume& volume, StaticCandidates& candidates) {
    struct Collect : btDbvt::ICollide {
        explicit Collect(StaticCandidates& into) : into(into) {}
        using btDbvt::ICollide::Process;
        void Process(const btDbvtNode* leaf) override {
            if (into._count < 0) return;
            if (into._count == StaticCandidates::Capacity) {
                into._count = -1;
                return;
            }
            into._leaves[static_cast<std::size_t>(into._count++)] = leaf;
        }
        StaticCandidates& into;
    };
    const btVector3 margin(StaticCandidates::Margin, StaticCandidates::Margin, StaticCandidates::Margin);
    // Which leaves a query visits does not depend on the box, only that the box holds the query.
    const btVector3 asked = volume.Center();
    btVector3 lead(0, 0, 0);
    if (candidates._version != 0) {
        const btVector3 moved = asked - candidates._asked;
        const btScalar distance = moved.length();
        // As far as it went, up to Lead: a car standing still or rocking keeps its box centred.
        // A jump far away (a car put back on the track) says nothing of where it goes next.
        if (distance > btScalar(1e-3) && distance < btScalar(10) * StaticCandidates::Margin) {
            lead = moved * (btMin(distance, StaticCandidates::Lead) / distance);
        }
    }
    candidates._asked = asked;
    candidates._box = btDbvtVolume::FromMM(volume.Mins() - margin + lead, volume.Maxs() + margin + lead);
    candidates._count = 0;
    Collect collect(candidates);
    _static.collideTVNoStackAlloc(_static.m_root, candidates._box, _stack, collect);
    candidates._version = _staticVersion;
}

void BroadphaseTree::Remove(Leaf leaf, bool dynamic, unsigned layer) {
    if (!dynamic) _staticChanged = true;
    CountLayer(dynamic, layer, -1);
    (dynamic ? _dynamic : _static).remove(leaf);
}

}  // namespace torvane::platform::engine
