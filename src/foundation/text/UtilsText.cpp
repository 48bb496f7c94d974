/*
 * Formats numbers, ordinals and durations as text for display. The floating-point formatters share
 * one rounding step that works on decimal digits instead of doing arithmetic on the double, and
 * they handle NaN and infinity before calling it. Grouping works on a plain digit string, so
 * integers and rounded doubles share it, with the sign added afterwards. Ordinal suffixes come
 * from the live localization manager, while the time formatters split a total into units by
 * division and remainder.
 */
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "foundation/core/Exceptions.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"

namespace torvane {

namespace {

// Integer and fraction digits of |value| rounded half away from zero at `decimals`, taken
// from the exact binary value so that 0.125 rounds up and 2.675 (2.67499...) rounds down.
struct RoundedDigits {
    // Stays false when the rounded result is zero, so -0.4 with no decimals gives "0" and not
    // "-0".
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// Needs a finite value and a non-negative `decimals` below 1100, since the digit after the last
// kept one is read. 0.125 at 2 decimals gives the digits "012"; the next digit is 5, so they
// become "013" and split into "0" and "13".
RoundedDigits Round(double value, int decimals) {
    char buffer[1500];
    // A double has at most 1074 fraction digits, so 1100 of them show its exact value. With up to
    // 309 integer digits and the point, the text fits the buffer.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 1100);
    if (error != std::errc()) throw ArgumentException("value", "value");
    const std::string exact(buffer, end);
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, static_cast<std::size_t>(decimals));
    const bool up = exact[point + 1 + static_cast<std::size_t>(decimals)] >= '5';
    if (up) {
        auto i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            // The carry ran through every digit, as when 9.5 becomes 10. The split below counts
            // from the back, so the extra digit lands in the integer part.
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    RoundedDigits rounded;
    rounded.integer = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
    rounded.fraction = digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    const bool zero =
        rounded.integer.find_first_not_of('0') == std::string::npos && rounded.fraction.find_first_not_of('0') == std::string::npos;
    rounded.negative = value < 0 && !zero;
    return rounded;
}

// The texts .NET shows for values without digits.
std::string NonFiniteText(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-\u221E" : "\u221E";
}

std::string GroupWithSpaces(const std::string& digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes where the number of remaining digits is a multiple of three: in "1234567"
        // before the 2 and before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string Utils::GetLocalizedOrdinalSuffix(int n) {
    if (n < 0) return "";
    const char* key = "general.other_place_suffix";
    const int lastTwo = n % 100;
    // 11, 12 and 13 keep the general suffix in every hundred: 112 takes it, while 22 goes by its
    // last digit.
    if (lastTwo < 11 || lastTwo > 13) {
        switch (n % 10) {
            case 1: key = "general.first_place_suffix"; break;
            case 2: key = "general.second_place_suffix"; break;
            case 3: key = "general.third_place_suffix"; break;
            default: break;
        }
    }
    auto* manager = Oxbel::Modules::LocalizationManager::Instance();
    // Without a live manager the key itself is returned as the suffix.
    return manager ? manager->GetLocalizedString(key) : std::string(key);
}

std::string Utils::ToOrdinal(int n) { return std::to_string(n) + GetLocalizedOrdinalSuffix(n); }

std::string Utils::FormatIntegerSpace(std::int64_t number) {
    const bool negative = number < 0;
    // Negated as unsigned, because the smallest int64 has no positive counterpart in the signed
    // type.
    const auto magnitude = negative ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    return (negative ? "-" : "") + GroupWithSpaces(std::to_string(magnitude));
}

std::string Utils::FormatNumberSpace(double number) {
    if (!std::isfinite(number)) return NonFiniteText(number);
    const auto rounded = Round(number, 0);
    return (rounded.negative ? "-" : "") + GroupWithSpaces(rounded.integer);
}

std::string Utils::FormatFixed(double value, int decimals) {
    if (decimals < 0 || decimals > 99) throw ArgumentException("decimals", "decimals");
    if (!std::isfinite(value)) return NonFiniteText(value);
    const auto rounded = Round(value, decimals);
    std::string text = (rounded.negative ? "-" : "") + rounded.integer;
    if (decimals > 0) text += "." + rounded.fraction;
    return text;
}

std::string Utils::FormatTimeForRacing(double timeInSeconds) {
    if (std::isnan(timeInSeconds)) throw ArgumentException("TimeSpan does not accept floating point Not-a-Number values.");
    const double milliseconds = std::round(timeInSeconds * 1000.0);
    // Written as a negated comparison so that infinity fails it too. The limit also keeps the cast
    // below within the range of int64.
    if (!(std::fabs(milliseconds) < 9.2e14)) throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    // The sign is dropped here, so -1.5 s shows as "00:01.500".
    const auto total = static_cast<std::int64_t>(std::fabs(milliseconds));
    char text[16];
    // 83.4567 s is 83457 ms: 1 minute, 83 % 60 = 23 seconds and 457 ms, giving "01:23.457".
    std::snprintf(text, sizeof text, "%02d:%02d.%03d", static_cast<int>(total / 60000 % 60), static_cast<int>(total / 1000 % 60),
                  static_cast<int>(total % 1000));
    return text;
}

std::string Utils::FormatTimeSpanShorter(TimeSpan time) {
    // Rounds a started second up before the unit is chosen: 59.001 s becomes 60 s and shows as "1m
    // ", not "60s".
    const auto span = time + TimeSpan::FromMilliseconds(999);
    const auto totalSeconds = span.Ticks() / TimeSpan::TicksPerSecond;
    const auto secondsPart = totalSeconds % 60;
    const auto minutesPart = totalSeconds / 60 % 60;
    const auto hoursPart = totalSeconds / 3600 % 24;
    const auto days = totalSeconds / 86400;
    if (span < TimeSpan::FromMinutes(1)) return std::to_string(secondsPart) + "s";
    if (span < TimeSpan::FromHours(1)) {
        auto text = std::to_string(minutesPart) + "m ";
        if (secondsPart != 0) text += " " + std::to_string(secondsPart) + "s";
        return text;
    }
    if (span < TimeSpan::FromDays(1)) {
        auto text = std::to_string(hoursPart) + "h ";
        if (minutesPart != 0) text += " " + std::to_string(minutesPart) + "m ";
        return text;
    }
    auto text = std::to_string(days) + "d ";
    if (hoursPart != 0) text += " " + std::to_string(hoursPart) + "h ";
    return text;
}

}  // namespace torvane
