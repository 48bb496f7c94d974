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

UtcDateTime ParseIso8601Utc(std::string_view text) {
    using namespace std::chrono;
    Reader in(text);
    const int yearValue = in.Digits(4);
    in.Expect('-');
    const int monthValue = in.Digits(2);
    in.Expect('-');
    const int dayValue = in.Digits(2);
    in.Expect('T');
    const int hours = in.Digits(2);
    in.Expect(':');
    const int minutes = in.Digits(2);
    in.Expect(':');
    const int seconds = in.Digits(2);

    std::int64_t fraction = 0;
    bool hasFraction = false;
    if (in.Accept('.')) {
        int digits = 0;
        while (in.Peek() >= '0' && in.Peek() <= '9') {
            const int digit = in.Digits(1);
            if (digits < 7) fraction = fraction * 10 + digit;
            ++digits;
        }
        if (digits == 0) Fail(text);
        for (int i = digits; i < 7; ++i) fraction *= 10;
        hasFraction = true;
    }

    int offsetMinutes = 0;
    if (in.Accept('Z')) {
    } else if (in.Peek() == '+' || in.Peek() == '-') {
        const int sign = in.Peek() == '-' ? -1 : 1;
        in.Accept(in.Peek());
        const int offsetHours = in.Digits(2);
        in.Expect(':');
        const int offsetMinutesPart = in.Digits(2);
        if (offsetHours > 14 || offsetMinutesPart > 59) Fail(text);
        offsetMinutes = sign * (offsetHours * 60 + offsetMinutesPart);
    } else if (hasFraction) {
        // A fraction comes only with a zone: "...ss.FFFFFFFZ" or an offset.
        Fail(text);
    }
    if (!in.AtEnd()) Fail(text);

    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)}, day{static_cast<unsigned>(dayValue)}};
    if (yearValue < 1 || !date.ok() || hours > 23 || minutes > 59 || seconds > 59) Fail(text);

    const auto local = sys_days(date) + std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
    return time_point_cast<DateTimeTicks>(local) + DateTimeTicks(fraction) - std::chrono::minutes(offsetMinutes);
}

std::string FormatIso8601Utc(UtcDateTime value) {
    using namespace std::chrono;
    const auto days = floor<std::chrono::days>(value);
    const year_month_day date{days};
    const auto inDay = value - days;
    const auto totalSeconds = duration_cast<std::chrono::seconds>(inDay).count();
    std::int64_t fraction = (inDay - std::chrono::seconds(totalSeconds)).count();

    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02lld:%02lld:%02lld", static_cast<int>(date.year()),
                               static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                               static_cast<long long>(totalSeconds / 3600), static_cast<long long>(totalSeconds / 60 % 60),
                               static_cast<long long>(totalSeconds % 60));
    std::string out(buffer, static_cast<std::size_t>(length));
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(fraction));
        std::string text(digits);
        while (!text.empty() && text.back() == '0') text.pop_back();
        out += '.';
        out += text;
    }
    out += 'Z';
    return out;
}

}  // namespace torvane
