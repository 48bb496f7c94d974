#pragma once

#include <string>
#include <string_view>

namespace torvane::platform::ui {

// The code point at `i` of a UTF-8 text, moving `i` past it; malformed bytes read as U+FFFD,
// one byte at a time.
char32_t NextCodePoint(std::string_view text, std::size_t& i);
void AppendCodePoint(std::string& text, char32_t codePoint);
// The start of the last code point (0 for an empty text).
std::size_t LastCodePointStart(std::string_view text);
// The length in UTF-16 units, as the game counts name lengths.
std::size_t Utf16Length(std::string_view text);

}  // namespace torvane::platform::ui
