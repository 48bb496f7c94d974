#pragma once

#include <cstdint>

namespace torvane {

// What a live ability may do to other cars' ability slots.
class IAbilitiesStateController {
public:
    virtual ~IAbilitiesStateController() = default;
    // Every slot of the car gets its disable timer set to the seconds (replaced, not added).
    virtual void DisableAllFor(std::int16_t clientId, float seconds) = 0;
    virtual void DisableFor(std::int16_t clientId, int slot, float seconds) = 0;
};

}  // namespace torvane
