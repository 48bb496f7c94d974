#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace torvane {

// The text of one argument of a composite format, as the game shows it.
inline std::string ToText(std::string_view value) { return std::string(value); }
inline std::string ToText(const std::string& value) { return value; }
inline std::string ToText(const char* value) { return value ? std::string(value) : std::string(); }
inline std::string ToText(char value) { return std::string(1, value); }
inline std::string ToText(bool value) { return value ? "True" : "False"; }

template <typename T>
    requires(std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>)
std::string ToText(T value) {
    return std::to_string(value);
}

// Shortest text that reads back to the same value ("0.1", "3", "1E+20").
template <std::floating_point T>
std::string ToText(T value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) return "NaN";
    return std::string(buffer, end);
}

template <typename T>
    requires requires(const T& value) { value.ToString(); }
std::string ToText(const T& value) {
    return value.ToString();
}

// Composite formatting over texts: "{0}" is replaced by the first text, "{1}" by the second;
// "{{" and "}}" stand for literal braces. A bad placeholder or an index past the texts is a
// format error, as in the game's own formatter.
inline std::string FormatTexts(std::string_view format, std::span<const std::string> texts) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("Input string was not in a correct format.");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        const auto close = format.find('}', i);
        if (close == std::string_view::npos) throw std::invalid_argument("Input string was not in a correct format.");
        const auto inside = format.substr(i + 1, close - i - 1);
        std::size_t index = 0;
        auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), index);
        if (error != std::errc() || end != inside.data() + inside.size() || index >= texts.size()) {
            throw std::invalid_argument("Input string was not in a correct format.");
        }
        out += texts[index];
        i = close;
    }
    return out;
}

// Composite formatting of arguments, each shown through ToText.
template <typename... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::string texts[] = {ToText(args)..., std::string()};
    return FormatTexts(format, std::span<const std::string>(texts, sizeof...(Args)));
}

}  // namespace torvane
