#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/core/CompositeFormat.h"
#include "foundation/text/ILocalizedTextSink.h"
#include "foundation/text/LocalizationLanguage.h"

namespace Oxbel::Modules {

using StringTable = std::unordered_map<std::string, std::string>;

// Turns text keys into texts of the selected language, with English and the key itself as
// fallbacks. Built-in tables are "Localization/<id>.json" in the data folder; a newer overlay of
// the same name may lie in "RemoteLocalization" under the persistent folder. Main thread only.
//
// The manager is a plain object: the first live one is the Instance, and the next live one
// takes over when it is destroyed.
class LocalizationManager {
public:
    static constexpr std::string_view EnglishLangId = "en-US";
    static constexpr std::string_view KeyLocalizationSelectedLanguage = "Localization.SelectedLanguage";
    static constexpr Language DefaultLanguage = Language::English;
    static constexpr Language DefaultChineseLanguage = Language::ChineseSimplified;
    static constexpr std::string_view ChineseLanguageLocale = "zh";

    using Completion = std::function<void()>;

    LocalizationManager();
    ~LocalizationManager();
    LocalizationManager(const LocalizationManager&) = delete;
    LocalizationManager& operator=(const LocalizationManager&) = delete;

    // None when no manager is alive.
    static LocalizationManager* Instance();

    // Reads the metadata file, selects langId and starts an empty English table.
    void Initialize(std::string_view langId);
    bool Initialized() const { return _englishStrings.has_value(); }

    const std::filesystem::path& StringsPath() const { return _stringsPath; }
    const std::filesystem::path& DownloadedStringsPath() const { return _downloadedStringsPath; }
    const std::string& I18nVersion() const { return _i18nVersion; }
    const LanguageList& BuildTimeLanguages() const { return _buildTimeLanguages; }

    // The cached id, else the stored one (default "en-US"). Setting stores without flushing.
    const std::string& SelectedLanguage();
    void SetSelectedLanguage(std::string_view languageId);

    // The build-time language that matches the device's language and region; English (or, for a
    // "zh" device, simplified Chinese) when none matches; none when that is not built in either.
    std::shared_ptr<LocalizationLanguage> GetSystemLanguage() const;
    // The id the start-up selects: the system language's, or "en-US" when there is none.
    std::string StartupLanguageId() const;

    // Files are read at once on the desktop, so onComplete runs before these return.
    void SetPreferredLanguage(std::string_view languageId, const Completion& onComplete);
    void LoadLanguageStrings(const Completion& onComplete = {});

    // Tells every registered text sink that the tables were loaded.
    static void BroadcastStringsLoadedMessage();
    static void RegisterTextSink(ILocalizedTextSink* sink);
    static void UnregisterTextSink(ILocalizedTextSink* sink);

    template <typename... Args>
    std::string GetLocalizedString(std::string_view key, const Args&... args) {
        return GetLocalizedStringWithPreprocessing(key, LocalizationPreprocess::None, args...);
    }
    template <typename... Args>
    std::string GetLocalizedStringWithPreprocessing(std::string_view key, LocalizationPreprocess preprocess, const Args&... args) {
        const std::string texts[] = {torvane::ToText(args)..., std::string()};
        return GetLocalizedStringWithTexts(key, preprocess, std::span<const std::string>(texts, sizeof...(Args)));
    }
    // Throws ArgumentException ("preprocess") for a preprocess value outside the enumeration.
    std::string GetLocalizedStringWithTexts(std::string_view key, LocalizationPreprocess preprocess, std::span<const std::string> args);

private:
    void ReadMetadata();
    StringTable ReadLocalAndDownloadedLanguages(std::string_view langId) const;
    std::optional<std::string> TryFormat(const std::string& text, std::span<const std::string> args) const;
    std::string Preprocess(const std::string& text, LocalizationPreprocess preprocess);

    std::filesystem::path _stringsPath;
    std::filesystem::path _downloadedStringsPath;
    std::string _selectedLanguage;
    std::optional<StringTable> _englishStrings;
    std::optional<StringTable> _otherStrings;
    std::string _i18nVersion;
    LanguageList _buildTimeLanguages;
};

}  // namespace Oxbel::Modules
