/*
 * Takes a destroyed node out of its path, if it has one.
 */
#include "presentation/flypath/PathNode.h"

#include "presentation/flypath/FlyPath.h"

namespace torvane {

void PathNode::OnDestroy() {
    if (_path != nullptr) _path->RemoveNode(this);
}

}  // namespace torvane
