#include "config/TextHash.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(TextHash, HashesUtf16UnitsTwoAtATime) {
    const std::uint32_t seed = 5381u + 5381u * 1566083941u;
    EXPECT_EQ(static_cast<std::uint32_t>(TextHash("")), seed);
    EXPECT_EQ(static_cast<std::uint32_t>(TextHash("a")), ((5381u * 33u) ^ 97u) + 5381u * 1566083941u);
    EXPECT_EQ(static_cast<std::uint32_t>(TextHash("ab")), ((5381u * 33u) ^ 97u) + ((5381u * 33u) ^ 98u) * 1566083941u);
    // "é" is one UTF-16 unit (0xE9), two UTF-8 bytes.
    EXPECT_EQ(static_cast<std::uint32_t>(TextHash("\xC3\xA9")), ((5381u * 33u) ^ 0xE9u) + 5381u * 1566083941u);
    // A malformed byte (here a cut-off sequence) stands for itself.
    EXPECT_EQ(static_cast<std::uint32_t>(TextHash("\xC3")), ((5381u * 33u) ^ 0xC3u) + 5381u * 1566083941u);
}

TEST(TextHash, StopsAtTheFirstZeroUnit) {
    EXPECT_EQ(TextHash(std::string_view("ab\0cd", 5)), TextHash("ab"));
    EXPECT_EQ(TextHash(std::string_view("a\0cd", 4)), TextHash("a"));
}

}  // namespace
}  // namespace torvane
