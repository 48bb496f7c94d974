#pragma once

#include "foundation/time/DateTime.h"
#include "foundation/time/DeviceClock.h"

namespace Oxbel {

class BootTimePlugin {
public:
    static constexpr torvane::DateTime Epoch = torvane::DateTime::UnixEpoch();

    // The device's boot time in UTC, whole milliseconds; Epoch in the editor.
    static torvane::DateTime GetUtcBootTime(const torvane::DeviceClock& clock = torvane::DeviceClock::System());
};

}  // namespace Oxbel
