#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/tasks/MainThreadDispatcher.h"

namespace torvane::testing {

// Runs frames of the main thread's dispatcher (and anything else the test pumps each frame)
// until the condition holds or the time is up; answers whether it held.
inline bool RunFramesUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20),
                           const std::function<void()>& eachFrame = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    double frameTime = 0.0;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        MainThreadDispatcher::Instance().Update(frameTime);
        if (eachFrame) eachFrame();
        frameTime += 0.016;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace torvane::testing
