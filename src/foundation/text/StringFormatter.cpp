/*
 * Strips emoji from UTF-8 text by matching a regular expression over code points and copying the
 * bytes between the matches. The decoded text becomes a wide string with one element per code
 * point, so a match position is also an index into the decoded points, whose byte offsets lead
 * back to the source text. The kept text is therefore copied from the input and never encoded
 * again.
 */
#include "foundation/text/StringFormatter.h"

#include <vector>
#include "foundation/text/Regex.h"

#include "platform/engine/text/Utf8.h"

namespace torvane {

namespace {

// Matched over code points (wchar_t holds a whole code point on this platform). Symbols that
// are text by default count as emoji only when an emoji variation selector (U+FE0F) or a
// skin-tone modifier follows them.
const std::wregex& EmojiSequence() {
    static const std::wregex pattern = [] {
        const std::wstring emojiByDefault =
            L"[\u231A\u231B\u23E9-\u23EC\u23F0\u23F3\u25FD\u25FE\u2614\u2615\u2648-\u2653\u267F\u2693"
            L"\u26A1\u26AA\u26AB\u26BD\u26BE\u26C4\u26C5\u26CE\u26D4\u26EA\u26F2\u26F3\u26F5\u26FA"
            L"\u26FD\u2705\u270A\u270B\u2728\u274C\u274E\u2753-\u2755\u2757\u2795-\u2797\u27B0\u27BF"
            L"\u2B1B\u2B1C\u2B50\u2B55🀀-🇥🈀-🫿]";
        const std::wstring emojiAsText =
            L"[\u00A9\u00AE\u203C\u2049\u2122\u2139\u2194-\u2199\u21A9\u21AA\u2328\u23CF\u23ED-\u23EF"
            L"\u23F1\u23F2\u23F8-\u23FA\u24C2\u25AA\u25AB\u25B6\u25C0\u25FB\u25FC\u2600-\u27BF\u2934"
            L"\u2935\u2B05-\u2B07\u3030\u303D\u3297\u3299]";
        const std::wstring modifier = L"[🏻-🏿]";
        // substr(1) drops the opening bracket of the modifier class, so its range and closing
        // bracket complete the set begun with U+FE0F. The lookahead consumes nothing; the optional
        // selector and modifier after it do.
        const std::wstring element = L"(?:" + emojiByDefault + L"|" + emojiAsText + L"(?=[\uFE0F" + modifier.substr(1) +
                                     L"))[\uFE0E\uFE0F]?" + modifier + L"?[󠀠-󠁿]*";
        const std::wstring keycap = L"[0-9#*]\uFE0F?\u20E3";
        const std::wstring flag = L"[🇦-🇿]{2}";
        // Elements linked by U+200D are taken as one match, so no joiner is left behind between
        // removed emoji. A plain digit stays, because a keycap needs the closing U+20E3.
        return std::wregex(L"(?:" + keycap + L"|" + flag + L"|" + element + L"(?:\u200D" + element + L")*)" + L"[\uFE0E\uFE0F]?");
    }();
    return pattern;
}

}  // namespace

std::string StringFormatter::WithoutEmojis(std::string_view text) {
    const auto points = platform::engine::DecodeUtf8(text);
    std::wstring wide;
    wide.reserve(points.size());
    for (const auto& point : points) wide += static_cast<wchar_t>(point.value);

    std::string out;
    out.reserve(text.size());
    std::size_t kept = 0;
    // Copies the bytes of the points in [from, to). The end is the offset of the first point not
    // copied, or the end of the text when there is none.
    const auto copyPoints = [&](std::size_t from, std::size_t to) {
        if (from >= to) return;
        const auto begin = points[from].offset;
        const auto end = to < points.size() ? points[to].offset : text.size();
        out.append(text.substr(begin, end - begin));
    };
    for (auto it = std::wsregex_iterator(wide.begin(), wide.end(), EmojiSequence()); it != std::wsregex_iterator(); ++it) {
        const auto start = static_cast<std::size_t>(it->position());
        copyPoints(kept, start);
        kept = start + static_cast<std::size_t>(it->length());
    }
    // The tail after the last match, or the whole text when nothing matched.
    copyPoints(kept, points.size());
    return out;
}

}  // namespace torvane
