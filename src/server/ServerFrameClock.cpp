/*
 * Waits out one server frame, measured from the previous wake-up, so the time the frame's work
 * took comes off the sleep.
 */
#include "server/ServerFrameClock.h"

#include <algorithm>
#include <thread>

#include "platform/engine/core/MainLoop.h"

namespace torvane {

double ServerFrameClock::WaitForFrame() {
    const double seconds =
        std::min(platform::engine::MainLoop::SecondsToNextFixedStep(), std::chrono::duration<double>(MaximumWait).count());
    // With a step due in 8 ms and 3 ms of work done, about 5 ms are slept.
    std::this_thread::sleep_until(_last + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return elapsed;
}

}  // namespace torvane
