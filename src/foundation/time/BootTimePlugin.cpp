/*
 * Cuts the device's boot time to whole milliseconds by way of Unix milliseconds, and gives the
 * constant Epoch in the editor.
 */
#include "foundation/time/BootTimePlugin.h"

#include "platform/engine/services/PlatformInfo.h"

namespace Oxbel {

torvane::DateTime BootTimePlugin::GetUtcBootTime(const torvane::DeviceClock& clock) {
    if (torvane::platform::engine::PlatformInfo::IsEditor()) {
        return Epoch;
    }
    auto milliseconds = clock.UtcBootTime().ToUnixMilliseconds();
    return torvane::DateTime::FromUnixMilliseconds(milliseconds).value_or(Epoch);
}

}  // namespace Oxbel
