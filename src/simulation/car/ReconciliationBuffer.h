#pragma once

#include <cstdint>
#include <vector>

#include "simulation/car/UserInputState.h"

namespace torvane {

// The predicted inputs with the states they produced, oldest first, that the server has not
// acknowledged yet. Bounded: when full, the oldest pair gives way, so a connection that stalls
// neither grows the buffer nor makes the car replay more than Capacity steps at once. Every slot
// is allocated up front; adding copies into a slot and allocates nothing.
class ReconciliationBuffer {
public:
    // 1.28 s of steps: a round trip of 600 ms with both send intervals and some jitter.
    static constexpr int Capacity = 64;

    ReconciliationBuffer() : _slots(Capacity) {}

    int Count() const { return _count; }
    bool Empty() const { return _count == 0; }
    // i in [0, Count), 0 the oldest.
    UserInputState& operator[](int i) { return _slots[Slot(i)]; }
    const UserInputState& operator[](int i) const { return _slots[Slot(i)]; }

    // False when the oldest pair had to give way.
    bool Add(const UserInput& input, const CarState& state);
    // The first pair, oldest first, whose input has the tick; -1 when none has.
    int FindInputIndex(std::uint32_t tick) const;
    // Drops the pairs 0 to i.
    void RemoveUpTo(int i);
    void Clear() { _head = _count = 0; }

private:
    std::size_t Slot(int i) const { return static_cast<std::size_t>((_head + i) % Capacity); }

    std::vector<UserInputState> _slots;
    int _head = 0;
    int _count = 0;
};

}  // namespace torvane
