/*
 * Converts between ticks, calendar fields, Unix time and two text forms. FromCivil and ToCivil sit
 * in the middle: the parsers fill a Civil and leave the range checks to FromCivil, and the
 * formatters start from ToCivil. Both go through a day count relative to 1970-01-01. Conversions
 * refuse out-of-range input with nullopt, while arithmetic saturates, so ticks stay between 0 and
 * MaxTicks, which the plain divisions in ToCivil rely on.
 */
#include "foundation/time/DateTime.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace torvane {

namespace {

// Must agree with UnixEpochTicks: 719,162 days of 864,000,000,000 ticks make
// 621,355,968,000,000,000.
constexpr std::int64_t DaysFromYearOneToUnixEpoch = 719'162;

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
constexpr std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // Years are counted from March, which puts the leap day at the very end of a year. January and
    // February therefore belong to the year before.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
    // April, 308 / 5 = 61 for May.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 2024-03-01 the era is 5, the year of the era 24 and the day of the era 8,766, so the
    // result is 730,485 + 8,766 - 719,468 = 19,783.
    return era * 146'097 + static_cast<std::int64_t>(dayOfEra) - 719'468;
}

struct YearMonthDay {
    int year;
    int month;
    int day;
};

// The inverse of DaysFromCivil, with the same March-based years: 19,783 becomes day 8,766 of era
// 5, then year 24 and day 0 of that year, which is 2024-03-01.
constexpr YearMonthDay CivilFromDays(std::int64_t days) {
    days += 719'468;
    const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146'097);
    // The corrections take out leap days before dividing by 365. Day 1,460 is the 29 February that
    // ends year 3: (1460 - 1) / 365 = 3, where a bare 1460 / 365 would already give year 4.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

constexpr bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it has to be 1 to 12. FromCivil tests the month before it
    // calls this.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A fixed-width run of digits at `at`; advances past it.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t width, int& value) {
    if (at + width > text.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        char c = text[at + i];
        // On failure `at` stays where it was, but value may hold part of a number; the parsers
        // then drop the whole Civil.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    at += width;
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
    if (at >= text.size() || text[at] != c) return false;
    ++at;
    return true;
}

}  // namespace

std::optional<DateTime> DateTime::FromTicks(std::int64_t ticks) {
    if (ticks < 0 || ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks);
}

// Refuses impossible fields instead of carrying them over: 30 February, hour 24 and second 60 all
// give nullopt.
std::optional<DateTime> DateTime::FromCivil(const Civil& civil) {
    if (civil.year < 1 || civil.year > 9999 || civil.month < 1 || civil.month > 12 || civil.day < 1 ||
        civil.day > DaysInMonth(civil.year, civil.month) || civil.hour < 0 || civil.hour > 23 || civil.minute < 0 || civil.minute > 59 ||
        civil.second < 0 || civil.second > 59 || civil.fractionTicks < 0 || civil.fractionTicks >= TimeSpan::TicksPerSecond) {
        return std::nullopt;
    }
    std::int64_t days =
        DaysFromCivil(civil.year, static_cast<unsigned>(civil.month), static_cast<unsigned>(civil.day)) + DaysFromYearOneToUnixEpoch;
    return DateTime(days * TimeSpan::TicksPerDay + civil.hour * TimeSpan::TicksPerHour + civil.minute * TimeSpan::TicksPerMinute +
                    civil.second * TimeSpan::TicksPerSecond + civil.fractionTicks);
}

std::optional<DateTime> DateTime::FromUnixSeconds(std::int64_t seconds) {
    constexpr std::int64_t Lowest = -UnixEpochTicks / TimeSpan::TicksPerSecond;
    constexpr std::int64_t Highest = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerSecond;
    // Checked before multiplying, so the product cannot overflow. The limits come to
    // -62,135,596,800 and 253,402,300,799 seconds.
    if (seconds < Lowest || seconds > Highest) return std::nullopt;
    return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond);
}

std::optional<DateTime> DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t Lowest = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr std::int64_t Highest = (MaxTicks - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    if (milliseconds < Lowest || milliseconds > Highest) return std::nullopt;
    return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond);
}

std::int64_t DateTime::ToUnixMilliseconds() const {
    std::int64_t sinceEpoch = _ticks - UnixEpochTicks;
    // Round towards the earlier millisecond, also before the epoch.
    std::int64_t milliseconds = sinceEpoch / TimeSpan::TicksPerMillisecond;
    // Division truncates towards zero, so one tick before the epoch gives quotient 0 and remainder
    // -1; the decrement turns that into -1.
    if (sinceEpoch % TimeSpan::TicksPerMillisecond < 0) --milliseconds;
    return milliseconds;
}

DateTime::Civil DateTime::ToCivil() const {
    std::int64_t days = _ticks / TimeSpan::TicksPerDay;
    std::int64_t withinDay = _ticks % TimeSpan::TicksPerDay;
    auto date = CivilFromDays(days - DaysFromYearOneToUnixEpoch);
    Civil civil;
    civil.year = date.year;
    civil.month = date.month;
    civil.day = date.day;
    civil.hour = static_cast<int>(withinDay / TimeSpan::TicksPerHour);
    civil.minute = static_cast<int>(withinDay % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute);
    civil.second = static_cast<int>(withinDay % TimeSpan::TicksPerMinute / TimeSpan::TicksPerSecond);
    civil.fractionTicks = withinDay % TimeSpan::TicksPerSecond;
    return civil;
}

std::string DateTime::ToIso8601() const {
    Civil civil = ToCivil();
    char buffer[40];
    // A tick is 100 ns, so the remainder within a second is exactly seven digits: 1 tick prints as
    // .0000001.
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lldZ", civil.year, civil.month, civil.day,
                               civil.hour, civil.minute, civil.second, static_cast<long long>(civil.fractionTicks));
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<DateTime> DateTime::TryParseIso8601(std::string_view text) {
    Civil civil;
    std::size_t at = 0;
    if (!ReadDigits(text, at, 4, civil.year) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, civil.month) || !Expect(text, at, '-') ||
        !ReadDigits(text, at, 2, civil.day) || !Expect(text, at, 'T') || !ReadDigits(text, at, 2, civil.hour) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, civil.minute) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, civil.second)) {
        return std::nullopt;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        std::int64_t fraction = 0;
        int width = 0;
        // Stops after seven digits, the resolution of a tick. An eighth digit is left in place and
        // fails the check for Z below.
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && width < 7) {
            fraction = fraction * 10 + (text[at] - '0');
            ++at;
            ++width;
        }
        if (width == 0) return std::nullopt;
        // Scales a short fraction up to ticks: ".5" is read as 5 with width 1, and six more
        // multiplications make it 5,000,000.
        for (; width < 7; ++width) fraction *= 10;
        civil.fractionTicks = fraction;
    }
    if (!Expect(text, at, 'Z') || at != text.size()) return std::nullopt;
    return FromCivil(civil);
}

// Drops the fraction of a second, so parsing the text again can give an instant up to almost one
// second earlier. DateChangedDetector stores its boot time this way and compares it with a
// threshold of 10 seconds.
std::string DateTime::ToGeneralText() const {
    Civil civil = ToCivil();
    char buffer[32];
    int length = std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", civil.month, civil.day, civil.year, civil.hour,
                               civil.minute, civil.second);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::optional<DateTime> DateTime::TryParseGeneralText(std::string_view text) {
    Civil civil;
    std::size_t at = 0;
    if (!ReadDigits(text, at, 2, civil.month) || !Expect(text, at, '/') || !ReadDigits(text, at, 2, civil.day) || !Expect(text, at, '/') ||
        !ReadDigits(text, at, 4, civil.year) || !Expect(text, at, ' ') || !ReadDigits(text, at, 2, civil.hour) || !Expect(text, at, ':') ||
        !ReadDigits(text, at, 2, civil.minute) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, civil.second) || at != text.size()) {
        return std::nullopt;
    }
    // The text has the right shape by now, but a date such as 02/30/2024 is still refused here.
    return FromCivil(civil);
}

DateTime DateTime::operator+(TimeSpan span) const {
    std::int64_t ticks = span.Ticks();
    // Compares against the room that is left, because adding first could overflow. The negative
    // case may add first, since _ticks is never below 0.
    if (ticks > 0 && _ticks > MaxTicks - ticks) return MaxValue();
    if (ticks < 0 && _ticks + ticks < 0) return MinValue();
    return DateTime(_ticks + ticks);
}

DateTime DateTime::operator-(TimeSpan span) const {
    // The lowest 64-bit value has no positive counterpart and cannot be negated. Subtracting it
    // means a huge step forward, hence MaxValue.
    if (span.Ticks() == std::numeric_limits<std::int64_t>::min()) return MaxValue();
    return *this + -span;
}

}  // namespace torvane
