#pragma once

#include <chrono>
#include <functional>
#include <source_location>

#include "foundation/tasks/MainThreadDispatcher.h"
#include "support/WaitFor.h"

namespace torvane::testing {

// Runs frames of the main thread's dispatcher (and anything else the test pumps each frame)
// until the condition holds or the time is up.
inline ::testing::AssertionResult RunFramesUntil(const std::function<bool()>& condition,
                                                 std::chrono::milliseconds limit = std::chrono::seconds(20),
                                                 const std::function<void()>& eachFrame = {},
                                                 std::source_location caller = std::source_location::current()) {
    double frameTime = 0.0;
    const auto frame = [&] {
        MainThreadDispatcher::Instance().Update(frameTime);
        if (eachFrame) eachFrame();
        frameTime += 0.016;
    };
    return WaitFor(condition, {.frame = frame, .limit = limit}, caller);
}

}  // namespace torvane::testing
