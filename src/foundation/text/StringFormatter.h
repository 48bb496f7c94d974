#pragma once

#include <string>
#include <string_view>

namespace torvane {

class StringFormatter {
public:
    // The text without its emoji sequences (with their skin-tone modifiers, joiners, variation
    // selectors, keycaps, flags and tags); every other byte is kept as it was.
    static std::string WithoutEmojis(std::string_view text);
};

}  // namespace torvane
