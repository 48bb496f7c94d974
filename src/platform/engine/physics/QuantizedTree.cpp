#include "platform/engine/physics/QuantizedTree.h"

#include <utility>

namespace torvane::platform::engine {

namespace {

btVector3 Centre(const auto& leaf) { return {leaf.centre[0], leaf.centre[1], leaf.centre[2]}; }

}  // namespace

QuantizedTree::QuantizedTree(std::span<const btScalar> vertices, std::span<const int> indices, const btVector3& min, const btVector3& max) {
    m_useQuantization = true;
    setQuantizationValues(min, max);
    AddLeaves(vertices, indices);
    const int leafCount = static_cast<int>(_leaves.size());
    m_quantizedContiguousNodes.resize(2 * leafCount);
    m_curNodeIndex = 0;
    if (leafCount > 0) BuildRange(0, leafCount);
    // A tree within one subtree's size gets a header of its own.
    if (m_SubtreeHeaders.size() == 0) {
        btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
        subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
        subtree.m_rootNodeIndex = 0;
        subtree.m_subtreeSize = m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
    }
    m_subtreeHeaderCount = m_SubtreeHeaders.size();
    _leaves = {};
}

void QuantizedTree::AddLeaves(std::span<const btScalar> vertices, std::span<const int> indices) {
    // Bullet widens a leaf thinner than this on an axis by half of it either side.
    constexpr btScalar kMinDimension = btScalar(0.002);
    constexpr btScalar kMinHalfDimension = btScalar(0.001);
    const int triangleCount = static_cast<int>(indices.size() / 3);
    _leaves.resize(static_cast<std::size_t>(triangleCount));
    for (int triangle = 0; triangle < triangleCount; ++triangle) {
        btVector3 aabbMin(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        btVector3 aabbMax(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int corner = 0; corner < 3; ++corner) {
            const btScalar* v = &vertices[static_cast<std::size_t>(indices[static_cast<std::size_t>(triangle * 3 + corner)]) * 3];
            const btVector3 point(v[0], v[1], v[2]);
            aabbMin.setMin(point);
            aabbMax.setMax(point);
        }
        for (int axis = 0; axis < 3; ++axis) {
            if (aabbMax[axis] - aabbMin[axis] < kMinDimension) {
                aabbMax[axis] = aabbMax[axis] + kMinHalfDimension;
                aabbMin[axis] = aabbMin[axis] - kMinHalfDimension;
            }
        }
        Leaf& leaf = _leaves[static_cast<std::size_t>(triangle)];
        quantize(leaf.node.m_quantizedAabbMin, aabbMin, 0);
        quantize(leaf.node.m_quantizedAabbMax, aabbMax, 1);
        leaf.node.m_escapeIndexOrTriangleIndex = triangle;  // part 0
        const btVector3 centre = btScalar(0.5) * (unQuantize(leaf.node.m_quantizedAabbMax) + unQuantize(leaf.node.m_quantizedAabbMin));
        for (int axis = 0; axis < 3; ++axis) leaf.centre[axis] = centre[axis];
    }
}

void QuantizedTree::BuildRange(int start, int end) {
    const int first = m_curNodeIndex;
    if (end - start == 1) {
        m_quantizedContiguousNodes[m_curNodeIndex++] = _leaves[static_cast<std::size_t>(start)].node;
        return;
    }
    btVector3 means;
    const int axis = SplitAxis(start, end, means);
    const int split = Partition(start, end, axis, means[axis]);

    const int internal = m_curNodeIndex++;
    const int left = m_curNodeIndex;
    BuildRange(start, split);
    const int right = m_curNodeIndex;
    BuildRange(split, end);

    // Bullet starts from empty bounds (the opposite corners of the quantized space) and merges
    // every leaf below in; the children's bounds hold the same minimum and maximum.
    btQuantizedBvhNode& node = m_quantizedContiguousNodes[internal];
    quantize(node.m_quantizedAabbMin, m_bvhAabbMax, 0);
    quantize(node.m_quantizedAabbMax, m_bvhAabbMin, 1);
    MergeBounds(node, m_quantizedContiguousNodes[left]);
    MergeBounds(node, m_quantizedContiguousNodes[right]);

    const int escape = m_curNodeIndex - first;
    if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) updateSubtreeHeaders(left, right);
    node.m_escapeIndexOrTriangleIndex = -escape;
}

// Bullet merges a leaf by quantizing its unquantized bounds again, which can widen them by a
// step; an internal child already holds merged bounds.
void QuantizedTree::MergeBounds(btQuantizedBvhNode& node, const btQuantizedBvhNode& child) const {
    unsigned short childMin[3];
    unsigned short childMax[3];
    if (child.isLeafNode()) {
        quantize(childMin, unQuantize(child.m_quantizedAabbMin), 0);
        quantize(childMax, unQuantize(child.m_quantizedAabbMax), 1);
    } else {
        for (int i = 0; i < 3; ++i) {
            childMin[i] = child.m_quantizedAabbMin[i];
            childMax[i] = child.m_quantizedAabbMax[i];
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (node.m_quantizedAabbMin[i] > childMin[i]) node.m_quantizedAabbMin[i] = childMin[i];
        if (node.m_quantizedAabbMax[i] < childMax[i]) node.m_quantizedAabbMax[i] = childMax[i];
    }
}

// The axis along which the leaves' centres spread most (the largest variance).
int QuantizedTree::SplitAxis(int start, int end, btVector3& means) const {
    const int count = end - start;
    means.setValue(0, 0, 0);
    for (int index = start; index < end; ++index) means += Centre(_leaves[static_cast<std::size_t>(index)]);
    means *= btScalar(1.) / static_cast<btScalar>(count);
    btVector3 variance(0, 0, 0);
    for (int index = start; index < end; ++index) {
        btVector3 difference = Centre(_leaves[static_cast<std::size_t>(index)]) - means;
        difference = difference * difference;
        variance += difference;
    }
    variance *= btScalar(1.) / (static_cast<btScalar>(count) - 1);
    return variance.maxAxis();
}

// Moves the leaves whose centre lies above the split value to the front, in Bullet's order of
// swaps; a split within a third of either end is replaced by the middle, to keep the tree shallow.
int QuantizedTree::Partition(int start, int end, int axis, btScalar splitValue) {
    int split = start;
    for (int index = start; index < end; ++index) {
        if (_leaves[static_cast<std::size_t>(index)].centre[axis] > splitValue) {
            std::swap(_leaves[static_cast<std::size_t>(index)], _leaves[static_cast<std::size_t>(split)]);
            ++split;
        }
    }
    const int count = end - start;
    const int balancedRange = count / 3;
    if (split <= start + balancedRange || split >= end - 1 - balancedRange) split = start + (count >> 1);
    return split;
}

}  // namespace torvane::platform::engine
