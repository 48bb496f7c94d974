#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {

// One code point of a UTF-8 text and the bytes it came from. A byte that does not start a valid
// sequence is its own element with the code point U+FFFD, so the original bytes can be copied
// back unchanged.
struct Utf8CodePoint {
    char32_t value;
    std::size_t offset;
    std::size_t length;
};

std::vector<Utf8CodePoint> DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace torvane
