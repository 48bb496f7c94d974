/*
 * Turns spans into their constant text form and reads such text back. Both directions work on an
 * unsigned magnitude and treat the sign separately: printing peels off days, hours, minutes and
 * seconds by division, and parsing walks one position through the text, checks the ranges and adds
 * the parts up again. Parsing reports bad input by an empty result, not by an exception.
 */
#include "foundation/core/TimeSpan.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>

namespace torvane {

std::string TimeSpan::ToString() const {
    // Work on the magnitude as unsigned so that the most negative span still prints.
    bool negative = _ticks < 0;
    // Subtracting from zero in unsigned arithmetic is defined even for the most negative value,
    // giving 2^63, where negating _ticks itself would overflow.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(_ticks) : static_cast<std::uint64_t>(_ticks);
    auto perDay = static_cast<std::uint64_t>(TicksPerDay);
    std::uint64_t days = magnitude / perDay;
    std::uint64_t rest = magnitude % perDay;
    unsigned hours = static_cast<unsigned>(rest / TicksPerHour);
    rest %= TicksPerHour;
    unsigned minutes = static_cast<unsigned>(rest / TicksPerMinute);
    rest %= TicksPerMinute;
    unsigned seconds = static_cast<unsigned>(rest / TicksPerSecond);
    unsigned fraction = static_cast<unsigned>(rest % TicksPerSecond);

    // The longest text takes 26 characters: sign, eight day digits, dot, eight for the time and
    // eight for the fraction.
    char buffer[64];
    int length = 0;
    if (negative) buffer[length++] = '-';
    if (days > 0)
        length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "%llu.",
                                static_cast<unsigned long long>(days));
    length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), "%02u:%02u:%02u", hours, minutes, seconds);
    // The zero padding keeps the place value: 5 ticks print as ".0000005", half a second as
    // ".5000000".
    if (fraction > 0) length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ".%07u", fraction);
    return std::string(buffer, static_cast<std::size_t>(length));
}

namespace {

// Reads an unsigned decimal number of at least one digit; advances `at`.
std::optional<std::uint64_t> ReadNumber(std::string_view text, std::size_t& at, std::size_t maxDigits) {
    std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < maxDigits) ++at;
    if (at == start) return std::nullopt;
    std::uint64_t value = 0;
    // Callers ask for at most eight digits, so the value can't overflow and the result needs no
    // check.
    std::from_chars(text.data() + start, text.data() + at, value);
    return value;
}

}  // namespace

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    std::size_t at = 0;
    bool negative = !text.empty() && text[0] == '-';
    if (negative) ++at;

    // This number is days or hours depending on what follows it, so it is read with room for days;
    // the hour range is checked further down.
    auto first = ReadNumber(text, at, 8);
    if (!first) return std::nullopt;
    std::uint64_t days = 0;
    std::uint64_t hours = 0;
    std::uint64_t minutes = 0;
    std::uint64_t seconds = 0;
    std::uint64_t fractionTicks = 0;
    // A number with nothing behind it counts days: "5" is five days, not five hours.
    if (at == text.size()) {
        days = *first;
    } else {
        if (text[at] == '.') {
            days = *first;
            ++at;
            auto parsedHours = ReadNumber(text, at, 2);
            if (!parsedHours) return std::nullopt;
            hours = *parsedHours;
        } else {
            hours = *first;
        }
        if (at >= text.size() || text[at] != ':') return std::nullopt;
        ++at;
        auto parsedMinutes = ReadNumber(text, at, 2);
        if (!parsedMinutes) return std::nullopt;
        minutes = *parsedMinutes;
        if (at < text.size() && text[at] == ':') {
            ++at;
            auto parsedSeconds = ReadNumber(text, at, 2);
            if (!parsedSeconds) return std::nullopt;
            seconds = *parsedSeconds;
            if (at < text.size() && text[at] == '.') {
                ++at;
                std::size_t start = at;
                auto digits = ReadNumber(text, at, 7);
                if (!digits) return std::nullopt;
                fractionTicks = *digits;
                // Scales a short fraction to seven digits, that is to ticks: ".5" reads as 5 with
                // width 1 and is multiplied by ten six times, giving 5,000,000.
                for (std::size_t width = at - start; width < 7; ++width) fractionTicks *= 10;
            }
        }
        // Text left over, such as an eighth fraction digit, fails here, and so does "24:00", which
        // has to be written "1.00:00".
        if (at != text.size() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    }
    constexpr auto Max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Tested before multiplying, so that the product can't overflow; the largest day count that
    // passes is 10,675,199.
    if (days > Max / TicksPerDay) return std::nullopt;
    std::uint64_t magnitude = days * TicksPerDay;
    std::uint64_t withinDay = hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond + fractionTicks;
    // Compares with the room left instead of adding first. As the magnitude stays within the
    // signed maximum for both signs, the negation below can't overflow.
    if (withinDay > Max - magnitude) return std::nullopt;
    auto ticks = static_cast<std::int64_t>(magnitude + withinDay);
    return TimeSpan(negative ? -ticks : ticks);
}

}  // namespace torvane
