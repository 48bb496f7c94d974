#pragma once

#include <cstdint>
#include <memory>

namespace torvane {

class ChestData;

// The player's chest slots, as far as a race's reward needs them.
class IChestInventory {
public:
    virtual ~IChestInventory() = default;
    // Puts the next chest of the tutorial list or of the tour's cycle into the first empty
    // slot and answers it; none when every slot is full.
    virtual std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t tour) = 0;
};

}  // namespace torvane
