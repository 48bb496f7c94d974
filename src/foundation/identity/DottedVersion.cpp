/*
 * Parses dotted versions into integer parts and orders them numerically, so 1.10 ranks above 1.9.
 */
#include "foundation/identity/DottedVersion.h"

#include <charconv>

namespace Oxbel::Modules {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    std::size_t start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        const auto part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Rejects the empty part in "1..2" or "1.", and also a minus sign, which from_chars would
        // accept.
        if (part.empty() || part.front() < '0' || part.front() > '9') return std::nullopt;
        std::int32_t value = 0;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Fails on a part that overflows 32 bits and on leftover characters, as in "1.2b".
        if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
        version._parts.push_back(value);
        if (version._parts.size() > 4) return std::nullopt;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (version._parts.size() < 2) return std::nullopt;
    return version;
}

std::strong_ordering DottedVersion::operator<=>(const DottedVersion& other) const {
    for (std::size_t i = 0; i < 4; ++i) {
        // Parsed parts are never negative, so -1 marks an absent one: for 1.2 against 1.2.0, index
        // 2 compares -1 with 0 and gives less.
        const std::int32_t mine = i < _parts.size() ? _parts[i] : -1;
        const std::int32_t theirs = i < other._parts.size() ? other._parts[i] : -1;
        if (mine != theirs) return mine <=> theirs;
    }
    return std::strong_ordering::equal;
}

std::string DottedVersion::ToString() const {
    std::string text;
    for (std::size_t i = 0; i < _parts.size(); ++i) {
        if (i) text += '.';
        text += std::to_string(_parts[i]);
    }
    return text;
}

}  // namespace Oxbel::Modules
