#pragma once

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace torvane {

// The member names of an enumeration, specialised next to each enumeration that is read
// or written by name:
//   template <> struct EnumNames<GameMode> {
//       static constexpr std::array Members{std::pair{GameMode::Versus, std::string_view("Versus")}, ...};
//   };
template <typename E>
struct EnumNames;

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Members; };

namespace enum_text_detail {

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// A decimal text: an optional sign followed by digits only.
inline std::optional<std::int64_t> ParseDecimal(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace enum_text_detail

// The member's name; a value outside the enumeration gives its decimal number.
template <NamedEnum E>
std::string EnumName(E value) {
    for (const auto& [member, name] : EnumNames<E>::Members) {
        if (member == value) return std::string(name);
    }
    return std::to_string(static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(value)));
}

template <NamedEnum E>
bool IsDefinedEnumValue(std::int64_t value) {
    for (const auto& member : EnumNames<E>::Members) {
        if (static_cast<std::int64_t>(static_cast<std::underlying_type_t<E>>(member.first)) == value) return true;
    }
    return false;
}

// The member with that name, or a decimal text naming one of its values. Anything else,
// including a number that no member has, is an argument error: outside input never yields a
// value the enumeration does not define.
template <NamedEnum E>
std::optional<E> TryParseEnum(std::string_view text, bool ignoreCase = false) {
    for (const auto& [member, name] : EnumNames<E>::Members) {
        if (ignoreCase ? enum_text_detail::EqualsIgnoreCase(name, text) : name == text) return member;
    }
    if (auto number = enum_text_detail::ParseDecimal(text); number && IsDefinedEnumValue<E>(*number)) {
        return static_cast<E>(static_cast<std::underlying_type_t<E>>(*number));
    }
    return std::nullopt;
}

template <NamedEnum E>
E ParseEnum(std::string_view text, bool ignoreCase = false) {
    if (auto value = TryParseEnum<E>(text, ignoreCase)) return *value;
    throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found.");
}

template <NamedEnum E>
E EnumFromNumber(std::int64_t number) {
    if (!IsDefinedEnumValue<E>(number)) {
        throw std::invalid_argument("Requested value '" + std::to_string(number) + "' was not found.");
    }
    return static_cast<E>(static_cast<std::underlying_type_t<E>>(number));
}

}  // namespace torvane
