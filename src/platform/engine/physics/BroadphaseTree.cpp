#include "platform/engine/physics/BroadphaseTree.h"

namespace torvane::platform::engine {

BroadphaseTree::Leaf BroadphaseTree::Insert(const btVector3& min, const btVector3& max, void* data, bool dynamic, unsigned layer) {
    if (!dynamic) _staticChanged = true;
    AddLayer(dynamic, layer);
    return (dynamic ? _dynamic : _static).insert(btDbvtVolume::FromMM(min, max), data);
}

void BroadphaseTree::Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin, bool dynamic) {
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    if (leaf->volume.Contain(volume)) return;
    volume.Expand(btVector3(margin, margin, margin));
    if (!dynamic) _staticChanged = true;
    (dynamic ? _dynamic : _static).update(leaf, volume);
}

void BroadphaseTree::Remove(Leaf leaf, bool dynamic) {
    if (!dynamic) _staticChanged = true;
    (dynamic ? _dynamic : _static).remove(leaf);
}

}  // namespace torvane::platform::engine
