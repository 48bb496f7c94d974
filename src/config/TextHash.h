#pragma once

#include <cstdint>
#include <string_view>

namespace torvane {

// The fixed 32-bit hash of a text that gives the same value on every device and run; it
// walks the text's UTF-16 code units (the UTF-8 text is converted) two at a time and stops at
// the first zero unit.
std::int32_t TextHash(std::string_view text);

}  // namespace torvane
