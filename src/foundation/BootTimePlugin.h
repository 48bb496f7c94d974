#pragma once

#include "foundation/DateTime.h"
#include "foundation/DeviceClock.h"

namespace Oxbel {

class BootTimePlugin {
public:
    static constexpr torvane::DateTime Epoch = torvane::DateTime::UnixEpoch();

    // The device's boot time in UTC, whole milliseconds; Epoch in the editor.
    static torvane::DateTime GetUtcBootTime(const torvane::DeviceClock& clock = torvane::DeviceClock::System());
};

}  // namespace Oxbel
