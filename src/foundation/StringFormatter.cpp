/*
 * Removes emoji from UTF-8 text. The text is decoded to code points, a regex finds the emoji among
 * them, and the stretches between matches are copied from the original bytes by offset, so kept
 * text is not re-encoded.
 */
#include "foundation/StringFormatter.h"

#include <regex>
#include <vector>

#include "foundation/Utf8.h"

namespace torvane {

namespace {

// Matched over code points (wchar_t holds a whole code point on this platform). Symbols that
// are text by default count as emoji only with the emoji variation selector U+FE0F.
const std::wregex& EmojiSequence() {
    // Compiled once, on the first call. Keycaps, flag pairs and joined sequences each match as one
    // unit; a digit without U+20E3 after it is kept.
    static const std::wregex pattern(
        L"(?:"
        L"(?:[0-9#*]\uFE0F?\u20E3)"
        L"|(?:[\U0001F1E6-\U0001F1FF]{2})"
        L"|(?:"
        L"(?:[\u231A\u231B\u23E9-\u23EC\u23F0\u23F3\u25FD\u25FE\u2600-\u27BF\u2B1B\u2B1C\u2B50\u2B55"
        L"\U0001F000-\U0001F1E5\U0001F200-\U0001FAFF]"
        L"|[\u00A9\u00AE\u203C\u2049\u2122\u2139\u2194-\u2199\u21A9\u21AA\u2328\u23CF\u23ED-\u23EF\u23F1"
        L"\u23F2\u23F8-\u23FA\u24C2\u25AA\u25AB\u25B6\u25C0\u25FB\u25FC\u2934\u2935\u2B05-\u2B07\u3030"
        L"\u303D\u3297\u3299]\uFE0F)"
        L"[\uFE0E\uFE0F]?[\U0001F3FB-\U0001F3FF]?[\U000E0020-\U000E007F]*"
        L"(?:\u200D(?:[\u2600-\u27BF\u2B1B\u2B1C\u2B50\u2B55\U0001F000-\U0001FAFF])"
        L"[\uFE0E\uFE0F]?[\U0001F3FB-\U0001F3FF]?)*"
        L")"
        L")[\uFE0E\uFE0F]?");
    return pattern;
}

}  // namespace

std::string StringFormatter::WithoutEmojis(std::string_view text) {
    const auto points = DecodeUtf8(text);
    std::wstring wide;
    wide.reserve(points.size());
    // One wchar_t per point makes match positions valid indices into points.
    for (const auto& point : points) wide += static_cast<wchar_t>(point.value);

    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    const auto copyPoints = [&](std::size_t from, std::size_t to) {
        if (from >= to) return;
        const auto begin = points[from].offset;
        // A range ends where the next point starts, so multi-byte characters stay whole; after the
        // last point the text's size is the end.
        const auto end = to < points.size() ? points[to].offset : text.size();
        out.append(text.substr(begin, end - begin));
    };
    for (auto it = std::wsregex_iterator(wide.begin(), wide.end(), EmojiSequence()); it != std::wsregex_iterator();
         ++it) {
        const auto start = static_cast<std::size_t>(it->position());
        copyPoints(kept, start);
        // For "a", U+1F600, "b" the offsets are 0, 1 and 5: the match at 1 copies byte 0, kept
        // becomes 2, and the final copy takes byte 5.
        kept = start + static_cast<std::size_t>(it->length());
    }
    copyPoints(kept, points.size());
    return out;
}

}  // namespace torvane
