/*
 * Checks, on a clock the test moves by hand, that a repeated fault is logged once and then summed
 * up per interval.
 */
#include "platform/engine/RepeatedLog.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace torvane::platform::engine {
namespace {

TEST(RepeatedLog, LogsAFaultOnceAndThenItsCountPerInterval) {
    testing::LogCapture log;
    double now = 100.0;
    RepeatedLog faults(10.0, [&now] { return now; });
    // The key, not the text, makes these one fault, so the changing numbers do not defeat the
    // limit: one line is logged and 999 are held back.
    for (int i = 0; i < 1000; ++i) faults.Error("flood", "[Net] Bad packet " + std::to_string(i));
    faults.Warning("other", "[Net] Another fault");
    faults.Flush();
    EXPECT_EQ(log.Lines(LogType::Error), std::vector<std::string>{"[Net] Bad packet 0"});
    EXPECT_EQ(faults.Suppressed("flood"), 999u);

    now += 10.0;
    faults.Flush();
    EXPECT_EQ(log.Lines(LogType::Error), (std::vector<std::string>{"[Net] Bad packet 0", "[Net] Bad packet 999 (999 more times)"}));
    // A fault that went quiet is forgotten and logged in full when it comes back.
    now += 10.0;
    faults.Flush();
    faults.Error("flood", "[Net] Bad packet again");
    EXPECT_EQ(log.Lines(LogType::Error).back(), "[Net] Bad packet again");
    EXPECT_EQ(log.Warnings(), std::vector<std::string>{"[Net] Another fault"});
}

}  // namespace
}  // namespace torvane::platform::engine
