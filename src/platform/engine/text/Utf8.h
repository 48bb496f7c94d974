#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::platform::engine {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';

// One code point of a UTF-8 text and the bytes it came from. A byte that starts no valid
// sequence (a stray continuation byte, a cut-off or overlong sequence, a surrogate or a value past
// U+10FFFF) is an element of its own, U+FFFD one byte long and not valid, so the original bytes
// can still be copied back unchanged and the next byte is read afresh.
struct Utf8CodePoint {
    char32_t value;
    std::size_t offset;
    std::size_t length;
    bool valid;
};

// The code point that starts at offset, which must be inside the text.
Utf8CodePoint DecodeCodePoint(std::string_view text, std::size_t offset);
// The code point at i, moving i past it.
char32_t NextCodePoint(std::string_view text, std::size_t& i);
std::vector<Utf8CodePoint> DecodeUtf8(std::string_view text);
// A surrogate or a value past U+10FFFF is written as U+FFFD.
void AppendCodePoint(std::string& text, char32_t codePoint);
// The start of the last code point (0 for an empty text).
std::size_t LastCodePointStart(std::string_view text);
// The length in UTF-16 units, as the game counts text lengths.
std::size_t Utf16Length(std::string_view text);

}  // namespace torvane::platform::engine
