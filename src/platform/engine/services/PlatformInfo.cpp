/*
 * Keeps the reported platform in one process-wide atomic, LinuxPlayer until set; relaxed access
 * keeps each read whole but orders no other memory.
 */
#include "platform/engine/services/PlatformInfo.h"

#include <atomic>

namespace torvane::platform::engine {

namespace {

std::atomic<RuntimePlatform>& Current() {
    static std::atomic<RuntimePlatform> platform{RuntimePlatform::LinuxPlayer};
    return platform;
}

}  // namespace

RuntimePlatform PlatformInfo::Platform() { return Current().load(std::memory_order_relaxed); }

void PlatformInfo::SetPlatform(RuntimePlatform platform) { Current().store(platform, std::memory_order_relaxed); }

}  // namespace torvane::platform::engine
