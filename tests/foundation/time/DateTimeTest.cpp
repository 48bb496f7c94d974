/*
 * Checks the tick-based time types through their text forms and their limits. Civil dates, epoch
 * seconds and literal strings go in, and the results are compared with constants built another
 * way, so writing and reading check each other. Readers report bad text with an empty optional,
 * while the epoch conversion throws when the instant can't be represented. One tick is 100 ns,
 * which is why fractions have seven digits.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/core/TimeSpan.h"
#include "foundation/time/DateTime.h"
#include "foundation/time/DateTimeExtensions.h"

namespace torvane {
namespace {

// Dereferences the optional without a check, so callers must pass a date that exists; refused
// dates are tested on FromCivil directly.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, std::int64_t fraction = 0) {
    return *DateTime::FromCivil({year, month, day, hour, minute, second, fraction});
}

TEST(TimeSpan, WritesAndReadsTheConstantForm) {
    struct Case {
        TimeSpan span;
        std::string text;
    };
    const Case cases[] = {
        {TimeSpan(), "00:00:00"},
        {TimeSpan::FromMilliseconds(3250), "00:00:03.2500000"},
        {-(TimeSpan::FromDays(1) + TimeSpan::FromHours(2) + TimeSpan::FromMinutes(3) + TimeSpan::FromMilliseconds(4500)),
         "-1.02:03:04.5000000"},
        {TimeSpan::FromMinutes(5), "00:05:00"},
        {TimeSpan(1), "00:00:00.0000001"},
        {TimeSpan(std::numeric_limits<std::int64_t>::max()), "10675199.02:48:05.4775807"},
        {TimeSpan(std::numeric_limits<std::int64_t>::min()), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.span.ToString(), c.text);
        // The lowest tick count has a magnitude one above the highest, as the final digits 5808
        // and 5807 show. Its text is only written here, not read back.
        if (c.span.Ticks() != std::numeric_limits<std::int64_t>::min()) {
            EXPECT_EQ(TimeSpan::TryParse(c.text), c.span) << c.text;
        }
    }
}

TEST(TimeSpan, ReadsShortFormsAndRefusesMalformedText) {
    EXPECT_EQ(TimeSpan::TryParse(" 01:30 "), TimeSpan::FromMinutes(90));
    EXPECT_EQ(TimeSpan::TryParse("2"), TimeSpan::FromDays(2));
    EXPECT_EQ(TimeSpan::TryParse("00:00:01.5"), TimeSpan::FromMilliseconds(1500));
    // Mostly near misses: hours stop at 23, minutes and seconds at 59, a fraction has one to seven
    // digits, and days are set off by a dot, not a colon. 10675200 days is one more than the
    // 10675199 that fit in 64-bit ticks.
    for (const char* text : {"", "-", "abc", "24:00:00", "00:60:00", "00:00:60", "1:2:3:4", "00:00:01.", "00:00:01.12345678", "99999999999",
                             "10675200.00:00:00", "00:00:00x", "+00:00:01"}) {
        EXPECT_FALSE(TimeSpan::TryParse(text)) << text;
    }
}

TEST(DateTime, ConvertsCivilDatesAndTheUnixEpoch) {
    EXPECT_EQ(At(1970, 1, 1), DateTime::UnixEpoch());
    EXPECT_EQ(DateTimeExtensions::FromEpoch(0), DateTime::UnixEpoch());
    EXPECT_EQ(DateTimeExtensions::FromEpoch(1'704'067'200), At(2024, 1, 1));
    EXPECT_EQ(DateTimeExtensions::FromEpoch(-1), At(1969, 12, 31, 23, 59, 59));
    EXPECT_EQ(At(2024, 2, 29, 12).ToUnixMilliseconds(), 1'709'208'000'000);
    EXPECT_EQ(At(9999, 12, 31, 23, 59, 59, 9'999'999), DateTime::MaxValue());
    EXPECT_FALSE(DateTime::FromCivil({2023, 2, 29}));
    EXPECT_FALSE(DateTime::FromCivil({10000, 1, 1}));
    EXPECT_THROW(DateTimeExtensions::FromEpoch(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
    // Second -62,135,596,800 is 0001-01-01T00:00:00, so this value lies one second before the
    // first instant.
    EXPECT_THROW(DateTimeExtensions::FromEpoch(-62'135'596'801), std::out_of_range);
}

TEST(DateTime, WritesAndReadsIsoTextWithSevenFractionDigits) {
    DateTime time = At(2027, 3, 1, 12, 34, 56, 1'234'567);
    EXPECT_EQ(time.ToIso8601(), "2027-03-01T12:34:56.1234567Z");
    EXPECT_EQ(DateTime::TryParseIso8601("2027-03-01T12:34:56.1234567Z"), time);
    EXPECT_EQ(DateTime::TryParseIso8601("2027-03-01T12:34:56Z"), At(2027, 3, 1, 12, 34, 56));
    // Fraction digits count from the left: ".5" is half a second, 5,000,000 ticks, not 5.
    EXPECT_EQ(DateTime::TryParseIso8601("2027-03-01T12:34:56.5Z"), At(2027, 3, 1, 12, 34, 56, 5'000'000));
    for (const char* text : {"", "2027-03-01", "2027-03-01T12:34:56", "2027-02-30T00:00:00Z", "2027-03-01T12:34:56.Z",
                             "2027-03-01T25:00:00Z", "2027-03-01T12:34:56.1234567Zjunk"}) {
        EXPECT_FALSE(DateTime::TryParseIso8601(text)) << text;
    }
}

TEST(DateTime, WritesAndReadsTheGeneralFormInWholeSeconds) {
    // The 0.9 s is dropped, not rounded, so 09.9 stays 09.
    EXPECT_EQ(At(2027, 3, 1, 8, 5, 9, 9'000'000).ToGeneralText(), "03/01/2027 08:05:09");
    EXPECT_EQ(DateTime::TryParseGeneralText("03/01/2027 08:05:09"), At(2027, 3, 1, 8, 5, 9));
    // The month comes first, so 13 is refused here and not taken as a day.
    EXPECT_FALSE(DateTime::TryParseGeneralText("13/01/2027 08:05:09"));
    EXPECT_FALSE(DateTime::TryParseGeneralText(""));
}

TEST(DateTime, ArithmeticStaysInsideTheRange) {
    DateTime time = At(2027, 3, 1);
    EXPECT_EQ(time + TimeSpan::FromMinutes(5) - time, TimeSpan::FromMinutes(5));
    EXPECT_EQ(time + TimeSpan(std::numeric_limits<std::int64_t>::max()), DateTime::MaxValue());
    EXPECT_EQ(time + TimeSpan(std::numeric_limits<std::int64_t>::min()), DateTime::MinValue());
    // Negating the lowest span would overflow, so subtraction has to reach the upper limit without
    // going through a plain negation.
    EXPECT_EQ(time - TimeSpan(std::numeric_limits<std::int64_t>::min()), DateTime::MaxValue());
}

}  // namespace
}  // namespace torvane
