#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/core/TimeSpan.h"

namespace torvane {

// A UTC instant in 100-nanosecond ticks since 0001-01-01 00:00:00, proleptic Gregorian,
// up to the end of year 9999.
class DateTime {
public:
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    struct Civil {
        int year = 1;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        std::int64_t fractionTicks = 0;
    };

    constexpr DateTime() = default;

    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks); }

    static std::optional<DateTime> FromTicks(std::int64_t ticks);
    static std::optional<DateTime> FromCivil(const Civil& civil);
    static std::optional<DateTime> FromUnixSeconds(std::int64_t seconds);
    static std::optional<DateTime> FromUnixMilliseconds(std::int64_t milliseconds);

    constexpr std::int64_t Ticks() const { return _ticks; }
    std::int64_t ToUnixMilliseconds() const;
    Civil ToCivil() const;

    // yyyy-MM-ddTHH:mm:ss.fffffffZ
    std::string ToIso8601() const;
    // The form above with zero to seven fraction digits; the designator Z is required.
    static std::optional<DateTime> TryParseIso8601(std::string_view text);
    // The general date and time form MM/dd/yyyy HH:mm:ss, whole seconds.
    std::string ToGeneralText() const;
    static std::optional<DateTime> TryParseGeneralText(std::string_view text);

    std::string ToString() const { return ToIso8601(); }

    // Arithmetic saturates at MinValue and MaxValue instead of leaving the range.
    DateTime operator+(TimeSpan span) const;
    DateTime operator-(TimeSpan span) const;
    constexpr TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr auto operator<=>(const DateTime&) const = default;

private:
    constexpr explicit DateTime(std::int64_t ticks) : _ticks(ticks) {}

    std::int64_t _ticks = 0;
};

}  // namespace torvane
