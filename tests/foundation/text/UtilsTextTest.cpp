/*
 * Pins the exact text, spaces included, that the number, ordinal, time and duration formatters
 * return, and what the emoji filter cuts out. Most tests walk a table of inputs and expected
 * strings and print the input when a row fails. Only the ordinal tests need set-up, because their
 * suffixes depend on the language loaded by the fixture's manager.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/core/Exceptions.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/text/StringFormatter.h"
#include "foundation/text/Utils.h"
#include "platform/engine/services/Resources.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

using Oxbel::Modules::LocalizationManager;
using testing::FoundationSandbox;

// The shipped English and Brazilian tables.
class OrdinalSuffix : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folder has to be set before the manager loads its strings. ToOrdinal is given
        // no manager, so it follows the language through shared state that this set-up prepares.
        platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
        manager.Initialize("en-US");
        manager.LoadLanguageStrings();
    }
    // Declared before the manager, so the sandbox is built first and torn down last.
    FoundationSandbox sandbox;
    LocalizationManager manager;
};

TEST_F(OrdinalSuffix, FollowsTheEnglishRulesForTeensAndLastDigits) {
    struct Case {
        int n;
        const char* expected;
    };
    // 11, 12, 13 and 111 take "th" in spite of their last digit, while 21, 22 and 23 go back to
    // following it.
    const Case cases[] = {{1, "1st"},     {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {11, "11th"}, {12, "12th"},  {13, "13th"},
                          {111, "111th"}, {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {0, "0th"},   {101, "101st"}};
    for (const auto& c : cases) EXPECT_EQ(Utils::ToOrdinal(c.n), c.expected) << c.n;
    // A negative number has no suffix, and the result is an empty string rather than an error.
    EXPECT_EQ(Utils::GetLocalizedOrdinalSuffix(-1), "");
}

TEST_F(OrdinalSuffix, UsesTheSelectedLanguage) {
    manager.SetPreferredLanguage("pt-BR", {});
    EXPECT_EQ(Utils::ToOrdinal(1), "1º");
    EXPECT_EQ(Utils::ToOrdinal(12), "12º");
}

TEST(UtilsText, FormatsNumbersWithSpaceGroups) {
    EXPECT_EQ(Utils::FormatNumberSpace(1234567), "1 234 567");
    EXPECT_EQ(Utils::FormatNumberSpace(999), "999");
    EXPECT_EQ(Utils::FormatNumberSpace(1000), "1 000");
    EXPECT_EQ(Utils::FormatNumberSpace(0), "0");
    EXPECT_EQ(Utils::FormatNumberSpace(-1234), "-1 234");
    EXPECT_EQ(Utils::FormatNumberSpace(1234.5), "1 235");
    // A value that rounds to zero loses its minus sign.
    EXPECT_EQ(Utils::FormatNumberSpace(-0.4), "0");
    // The smallest long long is written as a subtraction because 9223372036854775808 does not fit
    // the type as a literal. Its negation does not fit either, so the formatter cannot get the
    // digits by simply flipping the sign.
    EXPECT_EQ(Utils::FormatNumberSpace(static_cast<long long>(-9223372036854775807LL - 1)), "-9 223 372 036 854 775 808");
}

TEST(UtilsText, FixedPointRoundsHalvesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Rounding follows the value the double really holds. 0.125 is exact, so it is a true half and
    // gives 0.13; 2.675 and 9.95 are stored slightly below the written number and go down to 2.67
    // and 9.9.
    const Case cases[] = {
        {2.5, 0, "3"},    {-2.5, 0, "-3"},   {0.5, 0, "1"},     {1.49, 0, "1"}, {0.125, 2, "0.13"}, {2.675, 2, "2.67"},
        {9.95, 1, "9.9"}, {9.96, 1, "10.0"}, {-0.04, 1, "0.0"}, {3, 2, "3.00"}, {99.5, 0, "100"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatFixed(c.value, c.decimals), c.expected) << c.value;
    EXPECT_EQ(Utils::FormatFixed(std::nan(""), 1), "NaN");
    EXPECT_EQ(Utils::FormatNumberSpace(-HUGE_VAL), "-\u221E");
}

TEST(UtilsText, RacingTimeShowsMinutesSecondsAndRoundedMilliseconds) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // Rounding to milliseconds comes before the split into minutes and seconds: 59.9995 becomes
    // 60.000 and shows as 01:00.000, not 00:60.000. Whole hours are dropped, so 3661.25 s, which
    // is 61 min 1.25 s, shows as 01:01.250.
    const Case cases[] = {
        {0, "00:00.000"},      {83.4567, "01:23.457"}, {59.9995, "01:00.000"},
        {0.0005, "00:00.001"}, {3661.25, "01:01.250"}, {12.3449, "00:12.345"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatTimeForRacing(c.seconds), c.expected) << c.seconds;
    // There is no text for NaN here, unlike in FormatFixed; it is an error.
    EXPECT_THROW(Utils::FormatTimeForRacing(std::nan("")), ArgumentException);
}

TEST(UtilsText, ShorterTimeSpanKeepsTheTwoLargestUnits) {
    struct Case {
        TimeSpan span;
        const char* expected;
    };
    // Seconds are rounded up before the units are chosen, so 59.5 s becomes 60 s and prints as "1m
    // ", and 1001 ms prints as "2s". Five ticks still count as zero. Day, hour and minute parts
    // carry a trailing space of their own, which is why two parts are separated by two spaces and
    // "5m " ends in one.
    const Case cases[] = {
        {TimeSpan(), "0s"},
        {TimeSpan::FromMilliseconds(59500), "1m "},
        {TimeSpan::FromSeconds(5 * 60 + 3), "5m  3s"},
        {TimeSpan::FromMinutes(5), "5m "},
        {TimeSpan::FromSeconds(3600), "1h "},
        {TimeSpan::FromMinutes(2 * 60 + 5), "2h  5m "},
        {TimeSpan::FromHours(26), "1d  2h "},
        {TimeSpan::FromHours(48), "2d "},
        {TimeSpan::FromSeconds(1), "1s"},
        {TimeSpan::FromMilliseconds(1001), "2s"},
        {TimeSpan::FromTicks(5), "0s"},
        {TimeSpan::FromMilliseconds(1), "1s"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utils::FormatTimeSpanShorter(c.span), c.expected) << c.span.Ticks();
}

TEST(StringFormatter, RemovesWholeEmojiSequencesOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Chest ready \U0001F381!", "Chest ready !"},
        {"Win \U0001F44D\U0001F3FD now", "Win  now"},
        {"Team \U0001F468\u200D\U0001F469\u200D\U0001F467 go", "Team  go"},
        {"Flag \U0001F1E7\U0001F1F7.", "Flag ."},
        {"Key 1\uFE0F\u20E3 and 1", "Key  and 1"},
        {"Love \u2764\uFE0F", "Love "},
        {"\u00A9 2024 and \u00A9\uFE0F", "\u00A9 2024 and "},
        {"Über straße — 50% ✓ 日本語", "Über straße — 50% ✓ 日本語"},
        {"Run \U0001F3C3\u200D\u2640\uFE0F!", "Run !"},
        {"bad \xFF byte", "bad \xFF byte"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringFormatter::WithoutEmojis(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace torvane
