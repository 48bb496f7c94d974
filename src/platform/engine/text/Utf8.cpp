/*
 * Reads and writes UTF-8 one code point at a time and accepts broken input. DecodeCodePoint does
 * the checking, and the other readers build on it. Each step moves by the length it returns, which
 * is at least one byte, so the loops end on any text.
 */
#include "platform/engine/text/Utf8.h"

namespace torvane::platform::engine {

namespace {

bool IsScalarValue(char32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

}  // namespace

Utf8CodePoint DecodeCodePoint(std::string_view text, std::size_t offset) {
    const auto lead = static_cast<unsigned char>(text[offset]);
    if (lead < 0x80) return {lead, offset, 1, true};
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest value each length may carry; below it the sequence is overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    const Utf8CodePoint malformed{ReplacementCharacter, offset, 1, false};
    // Length is still 0 for a continuation byte or a lead of 0xF8 and above. The size test must
    // come before the loop, which reads the following bytes unchecked.
    if (length == 0 || offset + length > text.size()) return malformed;
    // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82 and ends as
    // 0x20AC.
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[offset + k]);
        if ((next & 0xC0) != 0x80) return malformed;
        value = (value << 6) | (next & 0x3F);
    }
    // C0 80 yields 0, below the two-byte minimum 0x80, and is refused as overlong.
    if (value < minimum || !IsScalarValue(value)) return malformed;
    return {value, offset, length, true};
}

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const Utf8CodePoint point = DecodeCodePoint(text, i);
    i += point.length;
    return point.value;
}

std::vector<Utf8CodePoint> DecodeUtf8(std::string_view text) {
    std::vector<Utf8CodePoint> points;
    // No text has more elements than bytes, so the vector never grows again.
    points.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += points.back().length) points.push_back(DecodeCodePoint(text, i));
    return points;
}

void AppendCodePoint(std::string& text, char32_t codePoint) {
    if (!IsScalarValue(codePoint)) codePoint = ReplacementCharacter;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // U+1F600 takes this branch and is written as F0 9F 98 80.
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::size_t LastCodePointStart(std::string_view text) {
    if (text.empty()) return 0;
    const std::size_t last = text.size() - 1;
    // A sequence has at most three continuation bytes, so the search steps back no further than
    // that.
    std::size_t start = last;
    while (start > 0 && last - start < 3 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    // A broken ending is read byte by byte, as DecodeUtf8 reads it.
    const Utf8CodePoint point = DecodeCodePoint(text, start);
    // The sequence found must also reach the end. For "a" followed by a stray 0x80 the search
    // stops at "a", which covers only one of the two bytes, so the answer is 1, the stray byte
    // itself.
    return point.valid && start + point.length == text.size() ? start : last;
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    // Values from 0x10000 up need a surrogate pair; a malformed byte counts as one unit, like
    // U+FFFD.
    for (std::size_t i = 0; i < text.size();) units += NextCodePoint(text, i) >= 0x10000 ? 2 : 1;
    return units;
}

}  // namespace torvane::platform::engine
