/*
 * Checks that each log level reaches the installed sink with its type and text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"

namespace torvane::platform::engine {
namespace {

TEST(Debug, RoutesEachLevelToTheInstalledSink) {
    std::vector<std::pair<LogType, std::string>> seen;
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) { seen.emplace_back(type, std::string(text)); });
    Debug::Log("a");
    Debug::LogWarning("b");
    Debug::LogError("c");
    // The sink refers to the local list, so the previous one is put back before an assertion can
    // end the test.
    Debug::SetSink(previous);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogType::Log, std::string("a")));
    EXPECT_EQ(seen[1], std::make_pair(LogType::Warning, std::string("b")));
    EXPECT_EQ(seen[2], std::make_pair(LogType::Error, std::string("c")));
}

}  // namespace
}  // namespace torvane::platform::engine
