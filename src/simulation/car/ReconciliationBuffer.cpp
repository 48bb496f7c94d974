/*
 * A ring over fixed slots: _head marks the oldest pair, and dropping pairs only moves _head and
 * _count.
 */
#include "simulation/car/ReconciliationBuffer.h"

#include <algorithm>

namespace torvane {

bool ReconciliationBuffer::Add(const UserInput& input, const CarState& state) {
    const bool full = _count == Capacity;
    if (full) RemoveUpTo(0);
    UserInputState& slot = _slots[Slot(_count)];
    slot.Input = input;
    slot.State = state;
    ++_count;
    return !full;
}

int ReconciliationBuffer::FindInputIndex(std::uint32_t tick) const {
    for (int i = 0; i < _count; ++i) {
        if ((*this)[i].Input.Tick == tick) return i;
    }
    return -1;
}

// An i of -1, FindInputIndex's miss, drops nothing; an i past the end empties the buffer.
void ReconciliationBuffer::RemoveUpTo(int i) {
    const int removed = std::clamp(i + 1, 0, _count);
    // Wraps past the last slot: head 62 with 3 removed becomes 1.
    _head = (_head + removed) % Capacity;
    _count -= removed;
}

}  // namespace torvane
