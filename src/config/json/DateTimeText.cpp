/*
 * Converts between ISO 8601 text and UTC DateTime values. Parsing moves a Reader once from left to
 * right, collects the parts in a Civil value, has DateTime turn that into ticks and then removes
 * the zone offset; a step that does not fit ends in Fail. Formatting goes the other way and always
 * ends in Z.
 */
#include "config/json/DateTimeText.h"

#include <cstdio>
#include <stdexcept>

namespace torvane {

namespace {

[[noreturn]] void Fail(std::string_view text) {
    throw std::invalid_argument("String '" + std::string(text) + "' was not recognized as a valid DateTime.");
}

class Reader {
public:
    explicit Reader(std::string_view text) : _text(text) {}

    bool AtEnd() const { return _at == _text.size(); }
    // The NUL given at the end matches no digit or separator, so Digits and Expect fail on short
    // text instead of reading past it.
    char Peek() const { return AtEnd() ? '\0' : _text[_at]; }

    int Digits(int count) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = Peek();
            if (c < '0' || c > '9') Fail(_text);
            value = value * 10 + (c - '0');
            ++_at;
        }
        return value;
    }

    void Expect(char c) {
        if (Peek() != c) Fail(_text);
        ++_at;
    }

    bool Accept(char c) {
        if (Peek() != c) return false;
        ++_at;
        return true;
    }

private:
    std::string_view _text;
    std::size_t _at = 0;
};

}  // namespace

DateTime ParseIso8601Utc(std::string_view text) {
    Reader in(text);
    DateTime::Civil civil;
    civil.year = in.Digits(4);
    in.Expect('-');
    civil.month = in.Digits(2);
    in.Expect('-');
    civil.day = in.Digits(2);
    in.Expect('T');
    civil.hour = in.Digits(2);
    in.Expect(':');
    civil.minute = in.Digits(2);
    in.Expect(':');
    civil.second = in.Digits(2);

    bool hasFraction = false;
    if (in.Accept('.')) {
        int digits = 0;
        while (in.Peek() >= '0' && in.Peek() <= '9') {
            const int digit = in.Digits(1);
            // Digits after the seventh are still consumed, so that the zone behind them can be
            // read.
            if (digits < 7) civil.fractionTicks = civil.fractionTicks * 10 + digit;
            ++digits;
        }
        if (digits == 0) Fail(text);
        // Scales a short fraction to ticks: .25 gives 25, then five zeros, 2500000.
        for (int i = digits; i < 7; ++i) civil.fractionTicks *= 10;
        hasFraction = true;
    }

    std::int64_t offsetMinutes = 0;
    if (in.Accept('Z')) {
    } else if (in.Peek() == '+' || in.Peek() == '-') {
        const int sign = in.Peek() == '-' ? -1 : 1;
        in.Accept(in.Peek());
        const int offsetHours = in.Digits(2);
        in.Expect(':');
        const int offsetMinutesPart = in.Digits(2);
        if (offsetHours > 14 || offsetMinutesPart > 59) Fail(text);
        // The sign covers hours and minutes together: -05:30 gives -330.
        offsetMinutes = sign * (offsetHours * 60 + offsetMinutesPart);
    } else if (hasFraction) {
        // A fraction comes only with a zone: "...ss.FFFFFFFZ" or an offset.
        Fail(text);
    }
    if (!in.AtEnd()) Fail(text);

    const auto local = DateTime::FromCivil(civil);
    if (!local) Fail(text);
    // Local time is UTC plus the offset, so 12:30 at +02:00 becomes 10:30. The shift can leave the
    // DateTime range near its ends, hence a second check.
    const std::int64_t ticks = local->Ticks() - offsetMinutes * TimeSpan::TicksPerMinute;
    const auto utc = DateTime::FromTicks(ticks);
    if (!utc) Fail(text);
    return *utc;
}

std::string FormatIso8601Utc(DateTime value) {
    const auto civil = value.ToCivil();
    char buffer[48];
    const int length = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", civil.year, civil.month, civil.day, civil.hour,
                                     civil.minute, civil.second);
    std::string out(buffer, static_cast<std::size_t>(length));
    if (civil.fractionTicks != 0) {
        char digits[16];
        // Padding to seven digits keeps leading zeros: 50000 ticks become 0050000, trimmed to 005.
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(civil.fractionTicks));
        std::string fraction(digits);
        while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
        out += '.';
        out += fraction;
    }
    out += 'Z';
    return out;
}

}  // namespace torvane
