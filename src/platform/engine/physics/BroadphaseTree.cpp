#include "platform/engine/physics/BroadphaseTree.h"

namespace torvane::platform::engine {

BroadphaseTree::Leaf BroadphaseTree::Insert(const btVector3& min, const btVector3& max, void* data) {
    return _tree.insert(btDbvtVolume::FromMM(min, max), data);
}

void BroadphaseTree::Update(Leaf leaf, const btVector3& min, const btVector3& max, btScalar margin) {
    btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    if (leaf->volume.Contain(volume)) return;
    volume.Expand(btVector3(margin, margin, margin));
    _tree.update(leaf, volume);
}

void BroadphaseTree::Remove(Leaf leaf) { _tree.remove(leaf); }

}  // namespace torvane::platform::engine
