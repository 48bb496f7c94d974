/*
 * Polls a condition against a steady-clock deadline stretched by an environment variable, and
 * turns a timeout into a gtest failure that carries the log captured since the wait began.
 */
#include "support/WaitFor.h"

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/LogCapture.h"

namespace torvane::testing {

double TimeScale() {
    // Read once per process; later changes to the variable have no effect.
    static const double scale = [] {
        const char* text = std::getenv("TORVANE_TEST_TIME_SCALE");
        if (text == nullptr) return 1.0;
        char* end = nullptr;
        const double read = std::strtod(text, &end);
        // The whole text must be a number above zero: "2.5" gives 2.5, while "2x", "" and "-1"
        // give 1.
        return end != text && *end == '\0' && read > 0.0 ? read : 1.0;
    }();
    return scale;
}

std::chrono::milliseconds Scaled(std::chrono::milliseconds limit) {
    // With a scale of 2.5, 10000 ms becomes 25000 ms; fractions of a millisecond are cut off.
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(static_cast<double>(limit.count()) * TimeScale()));
}

::testing::AssertionResult WaitFor(const std::function<bool()>& condition, const Waiting& waiting, std::source_location caller) {
    LogCapture log(LogCapture::Forwarding::PassOn);
    const auto limit = Scaled(waiting.limit);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        // Looked at only after the condition has failed, so the condition is tried at least once
        // and one that came true during the last pause still passes.
        if (std::chrono::steady_clock::now() > deadline) {
            const std::string what =
                waiting.what.empty() ? std::filesystem::path(caller.file_name()).filename().string() + ":" + std::to_string(caller.line())
                                     : waiting.what;
            return ::testing::AssertionFailure()
                   << "waited " << limit.count() << " ms (time scale " << TimeScale() << ") for " << what << "; the log meanwhile:\n"
                   << log.Transcript();
        }
        if (waiting.frame) waiting.frame();
        std::this_thread::sleep_for(waiting.pause);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace torvane::testing
