#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <source_location>
#include <string>

namespace torvane::testing {

// How many times longer than written a wait may take: TORVANE_TEST_TIME_SCALE, a positive
// number (1 when unset or unreadable), raised for sanitised builds and busy machines.
double TimeScale();
std::chrono::milliseconds Scaled(std::chrono::milliseconds limit);

struct Waiting {
    // Said on failure, "the result report"; the caller's line when empty.
    std::string what{};
    // Pumps the code under test once per turn: a server's frame, a client's update.
    std::function<void()> frame{};
    // Before the time scale.
    std::chrono::milliseconds limit = std::chrono::seconds(10);
    // After each frame; 20 ms with frames of 0.02 s runs them in real time.
    std::chrono::microseconds pause = std::chrono::milliseconds(1);
};

// Checks the condition, then runs a frame and pauses, until it holds or the scaled limit is
// up. A failure says what was awaited, for how long, and the log written meanwhile (which still
// reaches any capture of the test).
::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const Waiting& waiting = {},
                                   std::source_location caller = std::source_location::current());

}  // namespace torvane::testing
