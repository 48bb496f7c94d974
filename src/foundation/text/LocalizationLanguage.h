#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/CultureInfo.h"

namespace Oxbel::Modules {

enum class Language {
    English = 0,
    Portuguese = 1,
    ChineseSimplified = 2,
    ChineseTraditional = 3,
    Japanese = 4,
    Spanish = 5,
    Korean = 6,
    Italian = 7,
    Turkish = 8,
    French = 9,
    German = 10,
    Russian = 11,
    Arabic = 12,
    Romanian = 13,
    Unknown = 14,
};

enum class LocalizationPreprocess {
    None = 0,
    AllUpperCase = 1,
    AllLowerCase = 2,
    FirstUpperCase = 3,
    CamelCase = 4,
};

// One language: language ids are matched against its case-insensitive pattern, and its culture
// converts letter case. Id is the build-time language id the record stands for.
class LocalizationLanguage {
public:
    // Throws std::regex_error for a bad pattern and ArgumentException for an unknown culture.
    LocalizationLanguage(Language language, std::string displayName, std::string pattern, std::string_view cultureName);
    LocalizationLanguage(std::string id, Language language, std::string displayName, std::string pattern, std::string_view cultureName);

    Language GetLanguage() const { return _language; }
    const std::string& DisplayName() const { return _displayName; }
    const std::string& Pattern() const { return _pattern; }
    const torvane::CultureInfo& Culture() const { return _culture; }
    const std::string& Id() const { return _id; }
    void SetId(std::string id) { _id = std::move(id); }

    bool Matches(std::string_view languageId) const;

private:
    Language _language;
    std::string _displayName;
    std::string _pattern;
    // The compiled pattern, shared by copies; defined in the source so that the header spares
    // its many includers <regex>.
    struct CompiledPattern;
    std::shared_ptr<const CompiledPattern> _regex;
    torvane::CultureInfo _culture;
    std::string _id;
};

using LanguageList = std::vector<std::shared_ptr<LocalizationLanguage>>;

// The fourteen known languages, built once; their order decides which pattern matches first.
const LanguageList& KnownLanguages();

std::shared_ptr<LocalizationLanguage> FindLanguageById(const LanguageList& languages, std::string_view languageId);
std::shared_ptr<LocalizationLanguage> FindLanguage(const LanguageList& languages, Language language);

}  // namespace Oxbel::Modules
