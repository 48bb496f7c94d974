/*
 * Loads the texts of the chosen language and looks them up by key, with English as the fallback.
 * Initialize sets the folders, reads the metadata and selects a language; LoadLanguageStrings then
 * fills the English table and, for another language, a second one. Each table starts from the
 * shipped file and takes over downloaded texts when their version is newer. Lookups try the
 * selected language, then English, then return the key itself. Live managers and text sinks are
 * kept in two lists shared by the whole process.
 */
#include "foundation/text/LocalizationManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/core/Exceptions.h"
#include "foundation/core/FileUtils.h"
#include "foundation/identity/DottedVersion.h"
#include "foundation/identity/Region.h"
#include "platform/engine/Debug.h"
#include "platform/engine/services/ApplicationPaths.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/services/Resources.h"
#include "platform/engine/text/Utf8.h"

namespace Oxbel::Modules {

namespace {

using torvane::platform::engine::Debug;
using torvane::platform::engine::LogType;
using torvane::platform::engine::PreferenceStore;

constexpr std::string_view MetadataFileName = "localization_metadata.json";
// The same key holds the version in the metadata and in a downloaded table; the two values are
// compared before a download is used.
constexpr std::string_view VersionKey = "oxbel_i18n_version";

void Log(LogType type, std::string_view message) { Debug::Write(type, "[Oxbel.LocalizationManager] " + std::string(message)); }

// A static inside a function is built on first use, so a manager that is itself a static object
// can register whatever the initialisation order.
std::vector<LocalizationManager*>& LiveManagers() {
    static std::vector<LocalizationManager*> managers;
    return managers;
}

// The pointers are not owned: a sink has to be unregistered before it is destroyed, or the next
// broadcast calls a dead object.
std::vector<ILocalizedTextSink*>& TextSinks() {
    static std::vector<ILocalizedTextSink*> sinks;
    return sinks;
}

// Language ids name files, so one that could leave the folder is never read.
bool IsFileNameSafe(std::string_view languageId) {
    if (languageId.empty() || languageId == "." || languageId == "..") return false;
    // The length 4 is given because the set contains a NUL; without it the view would end there
    // and the colon would be lost. "zh-Hans" passes, "../en" does not.
    return languageId.find_first_of(std::string_view("/\\\0:", 4)) == std::string_view::npos;
}

// A string is taken without its JSON quotes; other values keep their JSON spelling, so true
// becomes "true".
std::string JsonText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// A flat key-to-text object; none when the text is the JSON null. Throws on anything else.
std::optional<StringTable> ParseTable(const std::string& text) {
    const auto json = nlohmann::json::parse(text);
    if (json.is_null()) return std::nullopt;
    if (!json.is_object()) throw std::runtime_error("Expected a JSON object of texts");
    StringTable table;
    for (const auto& [key, value] : json.items()) {
        // One nested object, list or null rejects the whole table, and the message names its key.
        if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
            throw std::runtime_error("The value of \"" + key + "\" is not a text");
        }
        table[key] = JsonText(value);
    }
    return table;
}

std::string ReadFileText(const std::filesystem::path& file) {
    std::string text;
    std::optional<std::string> failure;
    // The callback writes to locals that are read right after the call, so this relies on
    // LoadAsync having run it before returning.
    FileUtils::LoadAsync(file.string(), [&](const std::string& body, const std::optional<std::string>& error) {
        text = body;
        failure = error;
    });
    if (failure) throw std::runtime_error(*failure);
    return text;
}

}  // namespace

LocalizationManager::LocalizationManager() { LiveManagers().push_back(this); }

LocalizationManager::~LocalizationManager() { std::erase(LiveManagers(), this); }

// The oldest manager still alive, or null; when it is destroyed the next oldest takes its place.
LocalizationManager* LocalizationManager::Instance() {
    const auto& managers = LiveManagers();
    return managers.empty() ? nullptr : managers.front();
}

void LocalizationManager::Initialize(std::string_view langId) {
    using torvane::platform::engine::ApplicationPaths;
    using torvane::platform::engine::Resources;
    // The paths come first, since ReadMetadata reads from _stringsPath.
    _stringsPath = Resources::DataFolder() / "Localization";
    _downloadedStringsPath = ApplicationPaths::PersistentDataPath() / "RemoteLocalization";
    ReadMetadata();
    SetSelectedLanguage(langId);
    // An empty English table lets lookups run before LoadLanguageStrings has filled it; they then
    // return the key.
    _englishStrings.emplace();
}

// Rebuilds the language list from the metadata file. A failure is logged and not passed on, so the
// manager stays usable with whatever languages were added before it.
void LocalizationManager::ReadMetadata() {
    _buildTimeLanguages = LanguageList();
    try {
        const auto json = nlohmann::json::parse(ReadFileText(_stringsPath / MetadataFileName));
        if (!json.is_object()) throw std::runtime_error("Failed to parse JSON file");
        // These checks must precede the reads below: on a const object the JSON library's
        // operator[] requires the key to exist.
        if (!json.contains("build_time_languages")) {
            throw std::runtime_error("localization_metadata.json is incomplete (missing build_time_languages)");
        }
        if (!json.contains(VersionKey)) {
            throw std::runtime_error("localization_metadata.json is incomplete (missing oxbel_i18n_version)");
        }
        if (!json.contains("using_keep_file")) {
            throw std::runtime_error("localization_metadata.json is incomplete (missing using_keep_file)");
        }
        _i18nVersion = JsonText(json[VersionKey]);
        const auto& ids = json["build_time_languages"];
        if (!ids.is_array()) throw std::runtime_error("build_time_languages is not a list of language ids");
        for (const auto& entry : ids) {
            if (!entry.is_string()) throw std::runtime_error("build_time_languages is not a list of language ids");
            const auto id = entry.get<std::string>();
            if (auto known = FindLanguageById(KnownLanguages(), id)) {
                known->SetId(id);
                _buildTimeLanguages.push_back(known);
                continue;
            }
            // An id without a known language gets a record of its own: "nl-BE" is matched by
            // "^nl-BE" and uses the culture "nl". An id whose first part is no valid culture
            // throws and ends up in the handler below.
            _buildTimeLanguages.push_back(
                std::make_shared<LocalizationLanguage>(id, Language::Unknown, id, "^" + id, id.substr(0, id.find('-'))));
        }
    } catch (const std::exception& error) {
        Log(LogType::Warning, std::string("Failed to load localization_metadata.json: ") + error.what());
        // With this version, a downloaded table of any higher version takes precedence over the
        // shipped texts.
        _i18nVersion = "0.0";
    }
}

const std::string& LocalizationManager::SelectedLanguage() {
    // Read from the preferences on first need, with English when nothing is stored.
    if (_selectedLanguage.empty()) {
        _selectedLanguage = PreferenceStore::GetString(KeyLocalizationSelectedLanguage, EnglishLangId);
    }
    return _selectedLanguage;
}

void LocalizationManager::SetSelectedLanguage(std::string_view languageId) {
    // An unchanged language causes no write to the preferences.
    if (languageId == _selectedLanguage) return;
    PreferenceStore::SetString(KeyLocalizationSelectedLanguage, languageId);
    _selectedLanguage = languageId;
}

std::shared_ptr<LocalizationLanguage> LocalizationManager::GetSystemLanguage() const {
    const auto& locale = Region::Locale();
    // Locale "pt" with region "BR" gives "pt-BR", which the pattern "^pt" matches. If no
    // build-time language matches, a default is looked up in the same list, so the result can
    // still be null.
    const auto id = locale + "-" + Region::Id();
    if (auto language = FindLanguageById(_buildTimeLanguages, id)) return language;
    return FindLanguage(_buildTimeLanguages, locale == ChineseLanguageLocale ? DefaultChineseLanguage : DefaultLanguage);
}

std::string LocalizationManager::StartupLanguageId() const {
    const auto language = GetSystemLanguage();
    if (!language || language->Id().empty()) return std::string(EnglishLangId);
    return language->Id();
}

// Builds the table in two steps, shipped file first and download on top. Failures to read or parse
// are handled inside, so the caller gets a table in these cases too, possibly an empty one.
StringTable LocalizationManager::ReadLocalAndDownloadedLanguages(std::string_view langId) const {
    StringTable table;
    if (!IsFileNameSafe(langId)) {
        Log(LogType::Warning, "Ignoring a language id that is not a file name");
        return table;
    }
    const auto fileName = std::string(langId) + ".json";

    const auto localPath = _stringsPath / fileName;
    FileUtils::LoadAsync(localPath.string(), [&](const std::string& text, const std::optional<std::string>& error) {
        // A shipped file that cannot be read is passed over without a log entry, and the table
        // stays empty.
        if (error) return;
        try {
            if (auto parsed = ParseTable(text)) table = std::move(*parsed);
        } catch (const std::exception& failure) {
            Log(LogType::Error, torvane::Format("Failed to load local localization at {0}: {1}", localPath.string(), failure.what()));
        }
    });

    const auto downloadedPath = _downloadedStringsPath / fileName;
    std::error_code ignored;
    // The overload with an error code does not throw; a failed check counts as no download.
    if (!std::filesystem::exists(downloadedPath, ignored)) return table;
    FileUtils::LoadAsync(downloadedPath.string(), [&](const std::string& text, const std::optional<std::string>& error) {
        if (error) {
            Log(LogType::Error, "Failed to load downloaded language json: " + *error);
            return;
        }
        try {
            const auto overlay = ParseTable(text);
            if (!overlay) return;
            const auto remoteText = overlay->find(std::string(VersionKey));
            if (remoteText == overlay->end()) {
                Log(LogType::Error, "Downloaded strings do not contain oxbel_i18n_version, ignoring");
                return;
            }
            const auto local = DottedVersion::Parse(_i18nVersion);
            if (!local) throw std::runtime_error("Not a version: " + _i18nVersion);
            const auto remote = DottedVersion::Parse(remoteText->second);
            if (!remote) throw std::runtime_error("Not a version: " + remoteText->second);
            // Equal versions keep the shipped texts: with local 1.4, a download of 1.4 is ignored
            // and one of 1.5 is used.
            if (*local >= *remote) {
                Log(LogType::Log,
                    torvane::Format("No need to load remote strings (remote = {0}, local = {1})", remoteText->second, _i18nVersion));
                return;
            }
            // Merged key by key, so shipped texts that the download lacks remain.
            for (const auto& [key, value] : *overlay) table[key] = value;
        } catch (const std::exception& failure) {
            Log(LogType::Error, std::string("Failed to load downloaded language: ") + failure.what());
        }
    });
    return table;
}

void LocalizationManager::LoadLanguageStrings(const Completion& onComplete) {
    Log(LogType::Log, torvane::Format("Loading language strings for {0}", SelectedLanguage()));
    // English is loaded whatever the selection, because lookups fall back to it.
    _englishStrings = ReadLocalAndDownloadedLanguages(EnglishLangId);
    if (SelectedLanguage() != EnglishLangId) _otherStrings = ReadLocalAndDownloadedLanguages(SelectedLanguage());
    if (onComplete) onComplete();
}

// Switches the language and loads only its table; English stays as loaded. The callback runs on
// each return path, including the one for an uninitialised manager, so a caller waiting for it is
// not left hanging.
void LocalizationManager::SetPreferredLanguage(std::string_view languageId, const Completion& onComplete) {
    const auto complete = [&onComplete] {
        if (onComplete) onComplete();
    };
    if (!Initialized()) {
        Log(LogType::Error, "Cannot set language before initializing the lib.");
        complete();
        return;
    }
    if (languageId == SelectedLanguage()) {
        complete();
        return;
    }
    Log(LogType::Log, torvane::Format("Selecting language {0}", languageId));
    SetSelectedLanguage(languageId);
    // Dropping the old table first means that a switch to English leaves none, and lookups go
    // straight to the English one.
    _otherStrings.reset();
    if (languageId != EnglishLangId) _otherStrings = ReadLocalAndDownloadedLanguages(languageId);
    complete();
}

void LocalizationManager::BroadcastStringsLoadedMessage() {
    // Walks a copy, because a sink may register or unregister others while it is being told. Each
    // is looked up again before its call: if A unregisters B, B is skipped and its pointer is not
    // touched. Sinks added meanwhile wait for the next broadcast.
    const auto sinks = TextSinks();
    for (auto* sink : sinks) {
        if (std::find(TextSinks().begin(), TextSinks().end(), sink) != TextSinks().end()) {
            sink->OnLocalizationManagerStringsLoaded();
        }
    }
}

void LocalizationManager::RegisterTextSink(ILocalizedTextSink* sink) {
    // Null and repeated registrations are ignored, so a sink is told once per broadcast.
    if (sink && std::find(TextSinks().begin(), TextSinks().end(), sink) == TextSinks().end()) {
        TextSinks().push_back(sink);
    }
}

void LocalizationManager::UnregisterTextSink(ILocalizedTextSink* sink) { std::erase(TextSinks(), sink); }

std::optional<std::string> LocalizationManager::TryFormat(const std::string& text, std::span<const std::string> args) const {
    try {
        return torvane::FormatTexts(text, args);
    } catch (const std::invalid_argument& error) {
        Log(LogType::Error, torvane::Format("Format exception: {0}", error.what()));
        return std::nullopt;
    }
}

std::string LocalizationManager::GetLocalizedStringWithTexts(std::string_view key, LocalizationPreprocess preprocess,
                                                             std::span<const std::string> args) {
    if (!Initialized()) return std::string(key);
    const std::string keyText(key);
    if (_otherStrings) {
        if (const auto found = _otherStrings->find(keyText); found != _otherStrings->end()) {
            // A text whose format fails is treated like a missing one, and the English text gets
            // its turn.
            if (auto formatted = TryFormat(found->second, args)) return Preprocess(*formatted, preprocess);
        }
    }
    if (const auto found = _englishStrings->find(keyText); found != _englishStrings->end()) {
        if (auto formatted = TryFormat(found->second, args)) return Preprocess(*formatted, preprocess);
    }
    // The key is returned as it is, without arguments or case conversion.
    return keyText;
}

std::string LocalizationManager::Preprocess(const std::string& text, LocalizationPreprocess preprocess) {
    if (preprocess == LocalizationPreprocess::None) return text;
    const auto language = FindLanguageById(_buildTimeLanguages, SelectedLanguage());
    // Both branches are existing objects, so this binds without a copy; the local shared pointer
    // keeps the language's culture alive until the return.
    const auto& culture = language ? language->Culture() : torvane::CultureInfo::Invariant();
    switch (preprocess) {
        case LocalizationPreprocess::None: return text;
        case LocalizationPreprocess::AllUpperCase: return culture.ToUpper(text);
        case LocalizationPreprocess::AllLowerCase: return culture.ToLower(text);
        case LocalizationPreprocess::FirstUpperCase: {
            const auto points = torvane::platform::engine::DecodeUtf8(text);
            if (points.empty()) return text;
            // The length is in bytes, so the split never cuts a character: in "éLAN" the first
            // point takes 2 bytes, and the result is "É" plus "lan".
            const auto firstLength = points.front().length;
            return culture.ToUpper(std::string_view(text).substr(0, firstLength)) +
                   culture.ToLower(std::string_view(text).substr(firstLength));
        }
        case LocalizationPreprocess::CamelCase: return culture.ToTitleCase(text);
    }
    // Reached only by a value outside the enumeration, such as one cast from a number.
    throw torvane::ArgumentException("preprocess", "preprocess");
}

}  // namespace Oxbel::Modules
