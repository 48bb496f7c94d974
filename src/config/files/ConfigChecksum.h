#pragma once

#include <string>
#include <string_view>

namespace torvane {

// The checksum of a configuration file: SHA-1 over its bytes as 40 lower-case hex digits.
std::string ConfigChecksum(std::string_view bytes);

// True for exactly 40 lower-case hexadecimal digits, the only form a content hash may take.
bool IsConfigChecksum(std::string_view text);

}  // namespace torvane
