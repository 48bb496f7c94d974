/*
 * Converts the text to UTF-16 units, folds those at even positions into one running hash and those
 * at odd positions into another, then combines the two. The arithmetic is unsigned, so overflow
 * wraps at 32 bits instead of being undefined.
 */
#include "config/TextHash.h"

#include <vector>

#include "platform/engine/text/Utf8.h"

namespace torvane {

namespace {

// UTF-16 code units of a UTF-8 text; a malformed byte stands for itself.
std::vector<std::uint16_t> Utf16Units(std::string_view text) {
    std::vector<std::uint16_t> units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto point = platform::engine::DecodeCodePoint(text, i);
        i += point.length;
        if (!point.valid) {
            units.push_back(static_cast<unsigned char>(text[point.offset]));
        } else if (point.value >= 0x10000) {
            // Values above 16 bits become a surrogate pair: U+1F600 leaves offset 0xF600, which
            // gives 0xD83D and 0xDE00.
            const char32_t offset = point.value - 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (offset >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(point.value));
        }
    }
    return units;
}

}  // namespace

std::int32_t TextHash(std::string_view text) {
    const auto units = Utf16Units(text);
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 5381;
    for (std::size_t i = 0; i < units.size() && units[i] != 0; i += 2) {
        h1 = (h1 * 33u) ^ units[i];
        // A text of odd length ends here: for "A", h1 is 177573 ^ 65 = 177636 and h2 stays 5381.
        if (i + 1 >= units.size() || units[i + 1] == 0) break;
        h2 = (h2 * 33u) ^ units[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

}  // namespace torvane
