/*
 * Converts letter case in UTF-8 text, one code point at a time. Create checks a name before it
 * builds a culture, and the constructor works out from the language part whether the Turkic i
 * rules apply. The public conversions pass Upper or Lower to MapCodePoints, which decodes the
 * text, maps each valid point and encodes the result.
 */
#include "foundation/text/CultureInfo.h"

#include <locale.h>
#include <wctype.h>

#include <cctype>

#include "platform/engine/text/Utf8.h"

namespace torvane {

namespace {

// Case tables of the C.UTF-8 locale, which glibc always ships; ASCII rules when it is absent.
locale_t UnicodeLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

bool IsLetter(char32_t c) {
    const auto locale = UnicodeLocale();
    // The range test comes first because isalpha is only defined for values that fit an unsigned
    // char (and EOF).
    if (!locale) return c < 0x80 && std::isalpha(static_cast<int>(c));
    return iswalpha_l(static_cast<wint_t>(c), locale) != 0;
}

bool IsWordCharacter(char32_t c) {
    const auto locale = UnicodeLocale();
    const bool digit = locale ? iswdigit_l(static_cast<wint_t>(c), locale) != 0 : (c >= '0' && c <= '9');
    // Apostrophes keep a word going, so title case gives "Don't" and not "Don'T".
    return IsLetter(c) || digit || c == U'\'' || c == U'\u2019';
}

template <typename Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (const auto& point : platform::engine::DecodeUtf8(text)) {
        if (!point.valid) {
            // Bytes that do not decode are copied as they are and never reach the mapping.
            out.append(text.substr(point.offset, point.length));
            continue;
        }
        platform::engine::AppendCodePoint(out, map(point.value));
    }
    return out;
}

bool IsSubtag(std::string_view part, std::size_t minLength, bool lettersOnly) {
    if (part.size() < minLength || part.size() > 8) return false;
    for (const unsigned char c : part) {
        if (lettersOnly ? !std::isalpha(c) : !std::isalnum(c)) return false;
    }
    return true;
}

}  // namespace

CultureInfo::CultureInfo(std::string name) : _name(std::move(name)) {
    const auto language = _name.substr(0, _name.find('-'));
    _turkic = language == "tr" || language == "az";
}

std::optional<CultureInfo> CultureInfo::Create(std::string_view name) {
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const auto dash = name.find('-', start);
        const auto part = name.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        // The first part needs 2 to 3 letters, later ones 1 to 8 letters or digits. "zh-Hans" is
        // read as "zh", then "Hans"; "pt-" fails because its last part is empty.
        if (first ? !(IsSubtag(part, 2, true) && part.size() <= 3) : !IsSubtag(part, 1, false)) return std::nullopt;
        first = false;
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return CultureInfo(std::string(name));
}

const CultureInfo& CultureInfo::Invariant() {
    static const CultureInfo invariant{std::string()};
    return invariant;
}

char32_t CultureInfo::Upper(char32_t c) const {
    // Tested before the locale, so the Turkic mapping also holds when the locale is absent.
    if (_turkic && c == U'i') return U'\u0130';
    const auto locale = UnicodeLocale();
    if (!locale) return c < 0x80 ? static_cast<char32_t>(std::toupper(static_cast<int>(c))) : c;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

char32_t CultureInfo::Lower(char32_t c) const {
    if (_turkic && c == U'I') return U'\u0131';
    if (_turkic && c == U'\u0130') return U'i';
    const auto locale = UnicodeLocale();
    if (!locale) return c < 0x80 ? static_cast<char32_t>(std::tolower(static_cast<int>(c))) : c;
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

std::string CultureInfo::ToUpper(std::string_view text) const {
    return MapCodePoints(text, [this](char32_t c) { return Upper(c); });
}

std::string CultureInfo::ToLower(std::string_view text) const {
    return MapCodePoints(text, [this](char32_t c) { return Lower(c); });
}

std::string CultureInfo::ToTitleCase(std::string_view text) const {
    bool inWord = false;
    // The flag carries over from one code point to the next. Digits set it too, so "o'neil 3D"
    // becomes "O'neil 3d": the D follows a word character and is lowered.
    return MapCodePoints(text, [this, &inWord](char32_t c) {
        const bool startsWord = !inWord && IsLetter(c);
        inWord = IsWordCharacter(c);
        return startsWord ? Upper(c) : Lower(c);
    });
}

}  // namespace torvane
