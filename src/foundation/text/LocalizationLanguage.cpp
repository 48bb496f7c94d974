/*
 * Describes languages by a pattern for their ids and a culture for letter case, and looks them up
 * in a list. The constructors compile the pattern and check the culture up front, so a record that
 * exists can be matched without further checks. Both find functions walk the list in order and
 * return a shared record, or null when none fits.
 */
#include "foundation/text/LocalizationLanguage.h"

#include "foundation/core/Exceptions.h"
#include "foundation/text/Regex.h"

namespace Oxbel::Modules {

struct LocalizationLanguage::CompiledPattern {
    std::regex regex;
};

namespace {

torvane::CultureInfo MakeCulture(std::string_view name) {
    auto culture = torvane::CultureInfo::Create(name);
    if (!culture) throw torvane::ArgumentException("Culture is not supported: " + std::string(name), "name");
    return *culture;
}

}  // namespace

LocalizationLanguage::LocalizationLanguage(Language language, std::string displayName, std::string pattern, std::string_view cultureName)
    : LocalizationLanguage(std::string(), language, std::move(displayName), std::move(pattern), cultureName) {}

// Members are initialised in the order the class declares them, so _pattern must stay declared
// before _regex, which is compiled from it.
LocalizationLanguage::LocalizationLanguage(std::string id, Language language, std::string displayName, std::string pattern,
                                           std::string_view cultureName)
    : _language(language),
      _displayName(std::move(displayName)),
      _pattern(std::move(pattern)),
      _regex(std::make_shared<const CompiledPattern>(CompiledPattern{std::regex(_pattern, std::regex::ECMAScript | std::regex::icase)})),
      _culture(MakeCulture(cultureName)),
      _id(std::move(id)) {}

bool LocalizationLanguage::Matches(std::string_view languageId) const {
    // The search accepts a match anywhere in the id; a pattern that should match only the start
    // needs its own "^".
    return std::regex_search(languageId.begin(), languageId.end(), _regex->regex);
}

const LanguageList& KnownLanguages() {
    // The list is const but its records are not: SetId on one of them is seen by everyone who
    // holds it.
    static const LanguageList languages = [] {
        const auto make = [](Language language, const char* displayName, const char* pattern, const char* culture) {
            return std::make_shared<LocalizationLanguage>(language, displayName, pattern, culture);
        };
        // The two Chinese patterns divide the ids between them. "zh-Hans-CN" matches the
        // simplified one; "zh-Hans-TW" is turned down there by the lookahead and then matches the
        // traditional one through ".*TW".
        return LanguageList{
            make(Language::German, "Deutsch", "^de", "de"),
            make(Language::English, "English", "^en", "en"),
            make(Language::Spanish, "Español", "^es", "es"),
            make(Language::French, "Français", "^fr", "fr"),
            make(Language::Italian, "Italiano", "^it", "it"),
            make(Language::Portuguese, "Português", "^pt", "pt"),
            // The first letter is the Latin capital P (U+0050), not the Cyrillic Er.
            make(Language::Russian, "P\u0443\u0441\u0441\u043A\u0438\u0439", "^ru", "ru"),
            make(Language::Turkish, "Türkçe", "^tr", "tr"),
            make(Language::Arabic, "العربية", "^ar", "ar"),
            make(Language::Japanese, "日本語", "^ja", "ja"),
            make(Language::ChineseSimplified, "简体中文", "^zh-Hans(?!(-TW)|(-HK)|(-MO))", "zh-Hans"),
            make(Language::ChineseTraditional, "繁體中文", "^zh-(Hant|.*TW|.*HK|.*MO)", "zh-Hant"),
            make(Language::Korean, "한국어", "^ko", "ko"),
            make(Language::Romanian, "Română", "^ro", "ro"),
        };
    }();
    return languages;
}

std::shared_ptr<LocalizationLanguage> FindLanguageById(const LanguageList& languages, std::string_view languageId) {
    for (const auto& language : languages) {
        if (language->Matches(languageId)) return language;
    }
    return nullptr;
}

std::shared_ptr<LocalizationLanguage> FindLanguage(const LanguageList& languages, Language language) {
    for (const auto& candidate : languages) {
        if (candidate->GetLanguage() == language) return candidate;
    }
    return nullptr;
}

}  // namespace Oxbel::Modules
