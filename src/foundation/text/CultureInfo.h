#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// A culture for case conversion, named like "pt" or "zh-Hans". Letters follow the Unicode
// simple case mapping; Turkish and Azeri also map the dotted and dotless i.
class CultureInfo {
public:
    // None for a name that is not a language tag (letters, then "-" separated subtags).
    static std::optional<CultureInfo> Create(std::string_view name);
    static const CultureInfo& Invariant();

    const std::string& Name() const { return _name; }

    std::string ToUpper(std::string_view text) const;
    std::string ToLower(std::string_view text) const;
    // The first letter of every word in upper case, the rest in lower case.
    std::string ToTitleCase(std::string_view text) const;

private:
    explicit CultureInfo(std::string name);

    char32_t Upper(char32_t c) const;
    char32_t Lower(char32_t c) const;

    std::string _name;
    bool _turkic = false;
};

}  // namespace torvane
