#pragma once

#include <chrono>

namespace torvane {

// Paces the dedicated server's frames on the engine's fixed step: the thread sleeps until the
// next step of the matches is due, so that every wake-up runs one step for all of them instead
// of waking more often than it steps. The wait is at most one frame period, so that network
// traffic is still served while time stands still.
class ServerFrameClock {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::microseconds MaximumWait{20'000};

    ServerFrameClock() : _last(Clock::now()) {}

    // Sleeps until the next frame is due; the real seconds since the previous frame.
    double WaitForFrame();

private:
    Clock::time_point _last;
};

}  // namespace torvane
