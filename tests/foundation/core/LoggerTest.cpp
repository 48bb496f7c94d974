/*
 * Checks placeholder formatting and the log calls built on it, which tag each line with [Game] and
 * pass it to the debug sink.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/Logger.h"

namespace torvane {
namespace {

using platform::engine::Debug;
using platform::engine::LogType;

TEST(CompositeFormat, ReplacesPlaceholdersByIndex) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // An index may repeat or come out of order, doubled braces print as single ones, and a bool
    // prints as True with a capital.
    const Case cases[] = {
        {"a 1 b", Format("a {0} b", 1)},      {"y x y", Format("{1} {0} {1}", "x", "y")},
        {"{0} stays", Format("{{0}} stays")}, {"True 2.5 -3", Format("{0} {1} {2}", true, 2.5f, -3)},
        {"no args", Format("no args")},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(CompositeFormat, RejectsBadPlaceholders) {
    // One argument is supplied, so index 1 is already out of range.
    for (const char* bad : {"{1}", "{x}", "{0", "a } b", "{-1}"}) {
        EXPECT_THROW(Format(bad, 7), std::invalid_argument) << bad;
    }
}

TEST(Logger, TagsEveryLineAndKeepsTheLevel) {
    std::vector<std::pair<LogType, std::string>> seen;
    // SetSink hands back the old sink. It must be restored before seen goes out of scope, since
    // the lambda holds a reference to it.
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) { seen.emplace_back(type, std::string(text)); });
    Logger::LogInfo("lap {0}", 2);
    Logger::LogDebug("d");
    Logger::LogWarning("w {0}", "x");
    Logger::LogError("e");
    Debug::SetSink(previous);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], std::make_pair(LogType::Log, std::string("[Game] lap 2")));
    // Debug lines arrive at the same Log level as info lines.
    EXPECT_EQ(seen[1], std::make_pair(LogType::Log, std::string("[Game] d")));
    EXPECT_EQ(seen[2], std::make_pair(LogType::Warning, std::string("[Game] w x")));
    EXPECT_EQ(seen[3], std::make_pair(LogType::Error, std::string("[Game] e")));
}

}  // namespace
}  // namespace torvane
