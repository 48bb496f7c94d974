/*
 * Checks how translated strings are chosen, loaded, merged and formatted, then how versions are
 * ordered and whether the shipped tables are complete. Metadata supplies the list of languages and
 * a version; each language has a built-in table, over which a downloaded one is laid if its
 * version is newer. Lookups try the selected language, then English, and end at the key itself.
 * The tests write these files into sandbox folders and judge the manager by its answers and its
 * log lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/core/Exceptions.h"
#include "foundation/identity/DottedVersion.h"
#include "foundation/identity/Region.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"
#include "support/LogCapture.h"

namespace Oxbel::Modules {
namespace {

using torvane::platform::engine::LogType;
using torvane::platform::engine::PreferenceStore;
using torvane::testing::FoundationSandbox;
using torvane::testing::LogCapture;

// es-ES is listed although WriteTables writes no table for it; the languages reported come from
// this list, not from the files present.
constexpr const char* Metadata = R"({"build_time_languages": ["en-US", "pt-BR", "es-ES"],
                                     "oxbel_i18n_version": "1.2", "using_keep_file": true})";

class Localization : public ::testing::Test {
protected:
    void WriteBuiltIn(const std::string& name, const std::string& text) {
        FoundationSandbox::Write(sandbox.DataFolder() / "Localization" / name, text);
    }
    void WriteOverlay(const std::string& name, const std::string& text) {
        FoundationSandbox::Write(sandbox.PersistentFolder() / "RemoteLocalization" / name, text);
    }
    // The tables differ on purpose. only.english is absent in Portuguese, bad asks for argument 3
    // there but for 1 in English, and both.bad asks for argument 2 in both, so each step of the
    // fallback has a key that needs it.
    void WriteTables() {
        WriteBuiltIn("localization_metadata.json", Metadata);
        WriteBuiltIn("en-US.json", R"({"hello": "Hello {0}", "only.english": "Only English", "bad": "Bad {1}",
                                        "both.bad": "x {2}"})");
        WriteBuiltIn("pt-BR.json", R"({"hello": "Olá {0}", "bad": "Ruim {3}", "both.bad": "y {2}"})");
    }
    // Starts a manager in the language as the client does, then loads the tables.
    void Start(const std::string& language) {
        // Has to come first, because a language chosen before initialisation is refused with an
        // error.
        manager.Initialize("en-US");
        manager.SetPreferredLanguage(language, {});
        manager.LoadLanguageStrings();
    }
    // The variable stays set after the test, so a test that depends on the device language must
    // set its own.
    static void SetDeviceLocale(const char* locale) {
        setenv("LC_ALL", locale, 1);
        Region::UpdateInfo();
    }

    // Built in this order and destroyed in reverse, so the folders and the log capture are there
    // before the manager and outlast it.
    FoundationSandbox sandbox;
    LogCapture log;
    LocalizationManager manager;
};

TEST_F(Localization, ReadsBuildTimeLanguagesAndVersionFromMetadata) {
    WriteTables();
    manager.Initialize("en-US");
    ASSERT_EQ(manager.BuildTimeLanguages().size(), 3u);
    EXPECT_EQ(manager.BuildTimeLanguages()[1]->GetLanguage(), Language::Portuguese);
    EXPECT_EQ(manager.BuildTimeLanguages()[1]->Id(), "pt-BR");
    EXPECT_EQ(manager.I18nVersion(), "1.2");
    EXPECT_TRUE(manager.Initialized());
    EXPECT_EQ(manager.StringsPath(), sandbox.DataFolder() / "Localization");
    EXPECT_EQ(manager.DownloadedStringsPath(), sandbox.PersistentFolder() / "RemoteLocalization");
}

TEST_F(Localization, IncompleteMetadataLeavesVersionZeroAndWarns) {
    struct Case {
        const char* metadata;
        const char* warning;
        std::size_t languages;
    };
    // Metadata counts only as a whole, and any fault leaves the version at 0.0. A missing field is
    // noticed before languages are taken, so row two ends with none. A bad entry is met on the
    // way, so the row with 7 keeps en-US. An empty warning means that only the common prefix is
    // checked.
    const Case cases[] = {
        {R"({"oxbel_i18n_version": "1.0", "using_keep_file": 1})",
         "localization_metadata.json is incomplete (missing build_time_languages)", 0},
        {R"({"build_time_languages": ["en-US"], "oxbel_i18n_version": "1.0"})",
         "localization_metadata.json is incomplete (missing using_keep_file)", 0},
        {R"({"build_time_languages": ["en-US", 7], "oxbel_i18n_version": "1.0", "using_keep_file": 1})", "", 1},
        {"{ not json", "", 0},
        {"null", "Failed to parse JSON file", 0},
    };
    for (const auto& c : cases) {
        WriteBuiltIn("localization_metadata.json", c.metadata);
        LogCapture caseLog;
        // The same manager is used for all rows, so Initialize must drop earlier languages: the
        // row after the one with 7 expects 0 again.
        manager.Initialize("en-US");
        EXPECT_EQ(manager.I18nVersion(), "0.0") << c.metadata;
        EXPECT_EQ(manager.BuildTimeLanguages().size(), c.languages) << c.metadata;
        const auto warnings = caseLog.Warnings();
        ASSERT_EQ(warnings.size(), 1u) << c.metadata;
        EXPECT_TRUE(
            warnings[0].starts_with(std::string("[Oxbel.LocalizationManager] Failed to load localization_metadata.json: ") + c.warning))
            << warnings[0];
        EXPECT_EQ(caseLog.Everything(), warnings[0] + "\n");
    }
}

TEST_F(Localization, KnownLanguagePatternsPickTheFirstMatchIgnoringCase) {
    struct Case {
        const char* id;
        Language expected;
    };
    // zh-Hans-TW must come out as Traditional although it begins like zh-Hans, and zh-CN, which
    // names no script, matches neither Chinese entry.
    const Case cases[] = {
        {"de-AT", Language::German},
        {"EN-gb", Language::English},
        {"pt-PT", Language::Portuguese},
        {"ru-RU", Language::Russian},
        {"zh-Hans", Language::ChineseSimplified},
        {"zh-Hans-CN", Language::ChineseSimplified},
        {"zh-Hans-TW", Language::ChineseTraditional},
        {"zh-Hant", Language::ChineseTraditional},
        {"zh-TW", Language::ChineseTraditional},
        {"zh-HK", Language::ChineseTraditional},
        {"zh-CN", Language::Unknown},
        {"ko-KR", Language::Korean},
        {"ro-RO", Language::Romanian},
        {"xx-YY", Language::Unknown},
    };
    for (const auto& c : cases) {
        const auto found = FindLanguageById(KnownLanguages(), c.id);
        EXPECT_EQ(found ? found->GetLanguage() : Language::Unknown, c.expected) << c.id;
    }
    // The size and the position of an entry are fixed here, so adding or moving a known language
    // means changing these numbers.
    ASSERT_EQ(KnownLanguages().size(), 14u);
    EXPECT_EQ(KnownLanguages()[6]->DisplayName().front(), 'P');
}

TEST_F(Localization, SharesOneKnownRecordBetweenIdsOfTheSameLanguage) {
    WriteBuiltIn("localization_metadata.json",
                 R"({"build_time_languages": ["en-US", "pt-BR", "pt-PT", "xx-YY"], "oxbel_i18n_version": "1",
                     "using_keep_file": 0})");
    SetDeviceLocale("pt_BR.UTF-8");
    manager.Initialize("en-US");
    const auto& languages = manager.BuildTimeLanguages();
    ASSERT_EQ(languages.size(), 4u);
    // Both Portuguese ids lead to the same record, and the later one overwrites its id. That is
    // why a device set to pt_BR is answered with pt-PT below.
    EXPECT_EQ(languages[1], languages[2]);
    EXPECT_EQ(languages[1]->Id(), "pt-PT");
    EXPECT_EQ(manager.GetSystemLanguage()->Id(), "pt-PT");
    // An id that fits no pattern still gets a record, with the whole id as its display name and
    // the part before the hyphen as its culture.
    EXPECT_EQ(languages[3]->GetLanguage(), Language::Unknown);
    EXPECT_EQ(languages[3]->DisplayName(), "xx-YY");
    EXPECT_EQ(languages[3]->Culture().Name(), "xx");
}

TEST_F(Localization, SystemLanguageFallsBackToEnglishOrSimplifiedChinese) {
    WriteBuiltIn("localization_metadata.json",
                 R"({"build_time_languages": ["en-US", "zh-Hans", "zh-Hant"], "oxbel_i18n_version": "1",
                     "using_keep_file": 0})");
    manager.Initialize("en-US");
    struct Case {
        const char* locale;
        const char* expected;
    };
    // The Chinese locales name a region but no script, so the region decides between the two
    // tables. French is not built in and "C" names no language, so both end at English.
    const Case cases[] = {{"zh_CN.UTF-8", "zh-Hans"}, {"zh_TW.UTF-8", "zh-Hant"}, {"fr_FR.UTF-8", "en-US"}, {"C", "en-US"}};
    for (const auto& c : cases) {
        SetDeviceLocale(c.locale);
        ASSERT_NE(manager.GetSystemLanguage(), nullptr) << c.locale;
        EXPECT_EQ(manager.GetSystemLanguage()->Id(), c.expected) << c.locale;
    }
}

TEST_F(Localization, StartsInEnglishWhenNoBuiltInLanguageFitsTheDevice) {
    WriteBuiltIn("localization_metadata.json", R"({"build_time_languages": ["pt-BR"], "oxbel_i18n_version": "1", "using_keep_file": 0})");
    SetDeviceLocale("fr_FR.UTF-8");
    manager.Initialize("en-US");
    // The list holds only pt-BR, so there is not even an English record to fall back to; the
    // startup id is still en-US.
    EXPECT_EQ(manager.GetSystemLanguage(), nullptr);
    EXPECT_EQ(manager.StartupLanguageId(), "en-US");

    // The new locale takes effect without another Initialize.
    SetDeviceLocale("pt_BR.UTF-8");
    EXPECT_EQ(manager.StartupLanguageId(), "pt-BR");
}

TEST_F(Localization, LooksUpSelectedLanguageThenEnglishThenTheKey) {
    WriteTables();
    Start("pt-BR");
    EXPECT_EQ(manager.GetLocalizedString("hello", "Ana"), "Olá Ana");
    EXPECT_EQ(manager.GetLocalizedString("only.english"), "Only English");
    EXPECT_EQ(manager.GetLocalizedString("missing.key"), "missing.key");

    manager.SetPreferredLanguage("en-US", {});
    EXPECT_EQ(manager.GetLocalizedString("hello", 7), "Hello 7");
}

TEST_F(Localization, AnswersKeysUntilInitialized) {
    WriteTables();
    // The tables are on disk but not read yet, so the bare key comes back and the argument is
    // ignored.
    EXPECT_EQ(manager.GetLocalizedString("hello", "x"), "hello");
    bool completed = false;
    manager.SetPreferredLanguage("pt-BR", [&] { completed = true; });
    // The callback runs even though the language was refused, so a caller waiting for it can go
    // on.
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.HasLine(LogType::Error, "[Oxbel.LocalizationManager] Cannot set language before initializing the lib."));
}

TEST_F(Localization, FormatErrorsFallBackToEnglishThenToTheKey) {
    WriteTables();
    Start("pt-BR");
    EXPECT_EQ(manager.GetLocalizedString("bad", "a", "b"), "Bad b");
    EXPECT_EQ(manager.GetLocalizedString("both.bad", "a"), "both.bad");
    // bad fails once, in Portuguese, before English turns {1} into "b". both.bad fails in both
    // languages, which makes three errors in all.
    int formatErrors = 0;
    for (const auto& line : log.Lines(LogType::Error)) {
        if (line.starts_with("[Oxbel.LocalizationManager] Format exception: ")) ++formatErrors;
    }
    EXPECT_EQ(formatErrors, 3);
}

TEST_F(Localization, RemembersTheSelectedLanguageInThePreferenceStore) {
    WriteTables();
    Start("pt-BR");
    EXPECT_EQ(PreferenceStore::GetString("Localization.SelectedLanguage"), "pt-BR");
    EXPECT_TRUE(log.HasLine(LogType::Log, "[Oxbel.LocalizationManager] Selecting language pt-BR"));
    EXPECT_TRUE(log.HasLine(LogType::Log, "[Oxbel.LocalizationManager] Loading language strings for pt-BR"));

    // Choosing the language that is already selected must still call back, but without loading or
    // logging anything.
    log.Clear();
    bool completed = false;
    manager.SetPreferredLanguage("pt-BR", [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(log.Everything(), "");
}

TEST_F(Localization, AppliesOnlyOverlaysNewerThanTheBuiltInVersion) {
    WriteTables();
    struct Case {
        const char* overlay;
        const char* expectedHello;
        const char* expectedLog;
    };
    // The built-in version is 1.2. Equal or lower overlays are skipped, while 1.2.0 counts as
    // newer because an extra part sorts after its absence. A missing or unreadable version, or
    // broken JSON, leaves the built-in text in place.
    const Case cases[] = {
        {R"({"oxbel_i18n_version": "1.2", "hello": "Remote {0}"})", "Olá x",
         "[Oxbel.LocalizationManager] No need to load remote strings (remote = 1.2, local = 1.2)"},
        {R"({"oxbel_i18n_version": "1.1.9", "hello": "Remote {0}"})", "Olá x",
         "[Oxbel.LocalizationManager] No need to load remote strings (remote = 1.1.9, local = 1.2)"},
        {R"({"oxbel_i18n_version": "1.2.0", "hello": "Remote {0}"})", "Remote x", ""},
        {R"({"hello": "Remote {0}"})", "Olá x",
         "[Oxbel.LocalizationManager] Downloaded strings do not contain oxbel_i18n_version, ignoring"},
        {R"({"oxbel_i18n_version": "one", "hello": "Remote {0}"})", "Olá x",
         "[Oxbel.LocalizationManager] Failed to load downloaded language: Not a version: one"},
        {R"({"oxbel_i18n_version": "2.0", "hello": )", "Olá x", ""},
    };
    for (const auto& c : cases) {
        WriteOverlay("pt-BR.json", c.overlay);
        LogCapture caseLog;
        // A new manager for each row, so that "Remote" strings merged in one row cannot answer in
        // the next.
        LocalizationManager fresh;
        fresh.Initialize("en-US");
        fresh.SetPreferredLanguage("pt-BR", {});
        EXPECT_EQ(fresh.GetLocalizedString("hello", "x"), c.expectedHello) << c.overlay;
        if (*c.expectedLog) {
            EXPECT_TRUE(caseLog.Contains(c.expectedLog)) << caseLog.Everything();
        }
    }
    // The fixture's manager was never initialised, so it must have gained nothing from the strings
    // the others loaded.
    EXPECT_EQ(manager.GetLocalizedString("hello"), "hello");
}

TEST_F(Localization, MergesANewerOverlayKeyByKey) {
    WriteTables();
    // Parts compare as numbers, so 1.10 is newer than 1.2, though it would sort first as text.
    // hello is not in the overlay and keeps its built-in value.
    WriteOverlay("pt-BR.json", R"({"oxbel_i18n_version": "1.10", "new.key": "Nova"})");
    Start("pt-BR");
    EXPECT_EQ(manager.GetLocalizedString("hello", "x"), "Olá x");
    EXPECT_EQ(manager.GetLocalizedString("new.key"), "Nova");
    EXPECT_EQ(manager.GetLocalizedString("oxbel_i18n_version"), "1.10");
}

TEST_F(Localization, MetadataWithoutVersionLetsAnyValidOverlayIn) {
    WriteTables();
    // With no version given, the built-in one counts as 0.0, and 0.0.1 is newer than that.
    WriteBuiltIn("localization_metadata.json", R"({"build_time_languages": ["en-US"], "using_keep_file": 1})");
    WriteOverlay("en-US.json", R"({"oxbel_i18n_version": "0.0.1", "hello": "Remote {0}"})");
    Start("en-US");
    EXPECT_EQ(manager.I18nVersion(), "0.0");
    EXPECT_EQ(manager.GetLocalizedString("hello", "x"), "Remote x");
}

TEST_F(Localization, BrokenBuiltInTableIsLoggedAndLeftEmpty) {
    WriteTables();
    // Valid JSON, but an array stands where a text is needed, so Portuguese has no strings and
    // English answers.
    WriteBuiltIn("pt-BR.json", R"({"hello": ["not", "a", "text"]})");
    Start("pt-BR");
    EXPECT_EQ(manager.GetLocalizedString("hello", "x"), "Hello x");
    const auto path = (sandbox.DataFolder() / "Localization" / "pt-BR.json").string();
    EXPECT_TRUE(log.Contains("[Oxbel.LocalizationManager] Failed to load local localization at " + path + ": "));
}

TEST_F(Localization, NeverReadsALanguageIdThatLeavesTheFolder) {
    WriteTables();
    // Placed where joining "../secret" to the Localization folder would lead; the answer must
    // still come from English.
    FoundationSandbox::Write(sandbox.DataFolder() / "secret.json", R"({"hello": "Leaked"})");
    Start("../secret");
    EXPECT_EQ(manager.GetLocalizedString("hello", "x"), "Hello x");
}

TEST_F(Localization, PreprocessesWithTheSelectedLanguagesCulture) {
    WriteBuiltIn("localization_metadata.json",
                 R"({"build_time_languages": ["en-US", "tr-TR"], "oxbel_i18n_version": "1", "using_keep_file": 0})");
    WriteBuiltIn("en-US.json", R"({"title": "éCOLE de PILOTAGE", "empty": "", "city": "istanbul"})");
    Start("en-US");
    struct Case {
        const char* key;
        LocalizationPreprocess preprocess;
        const char* expected;
    };
    // FirstUpperCase also lowers the rest, so "éCOLE" becomes "École", and CamelCase does this for
    // each word. The empty text has no first letter to change.
    const Case cases[] = {
        {"title", LocalizationPreprocess::None, "éCOLE de PILOTAGE"},
        {"title", LocalizationPreprocess::AllUpperCase, "ÉCOLE DE PILOTAGE"},
        {"title", LocalizationPreprocess::AllLowerCase, "école de pilotage"},
        {"title", LocalizationPreprocess::FirstUpperCase, "École de pilotage"},
        {"title", LocalizationPreprocess::CamelCase, "École De Pilotage"},
        {"empty", LocalizationPreprocess::FirstUpperCase, ""},
        {"city", LocalizationPreprocess::AllUpperCase, "ISTANBUL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager.GetLocalizedStringWithPreprocessing(c.key, c.preprocess), c.expected) << c.key;
    }
    // There is no Turkish table, so the text still comes from English, but it is raised by Turkish
    // rules, where the capital of i keeps its dot.
    manager.SetPreferredLanguage("tr-TR", {});
    EXPECT_EQ(manager.GetLocalizedStringWithPreprocessing("city", LocalizationPreprocess::AllUpperCase), "İSTANBUL");
    EXPECT_THROW(manager.GetLocalizedStringWithPreprocessing("city", static_cast<LocalizationPreprocess>(9)), torvane::ArgumentException);
}

TEST_F(Localization, BroadcastReachesRegisteredTextSinksOnly) {
    struct Sink : ILocalizedTextSink {
        int loaded = 0;
        void OnLocalizationManagerStringsLoaded() override { ++loaded; }
    } kept, removed;
    LocalizationManager::RegisterTextSink(&kept);
    LocalizationManager::RegisterTextSink(&removed);
    LocalizationManager::UnregisterTextSink(&removed);
    LocalizationManager::BroadcastStringsLoadedMessage();
    // Registration is by address and not tied to a manager, so this local must be taken out before
    // it goes out of scope.
    LocalizationManager::UnregisterTextSink(&kept);
    EXPECT_EQ(kept.loaded, 1);
    EXPECT_EQ(removed.loaded, 0);
}

TEST_F(Localization, InstanceIsTheFirstLiveManager) {
    EXPECT_EQ(LocalizationManager::Instance(), &manager);
    {
        // A later manager must not take over, and its destruction must not clear the first.
        LocalizationManager second;
        EXPECT_EQ(LocalizationManager::Instance(), &manager);
    }
    EXPECT_EQ(LocalizationManager::Instance(), &manager);
}

TEST(DottedVersion, OrdersPartByPartWithAbsentPartsFirst) {
    // An absent part sorts before a zero, so 1.2 comes before 1.2.0, and 1.2.1 before 1.10 because
    // 2 is less than 10.
    const char* ascending[] = {"0.0", "0.9", "1.2", "1.2.0", "1.2.0.0", "1.2.1", "1.10", "2.0"};
    for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_LT(*DottedVersion::Parse(ascending[i]), *DottedVersion::Parse(ascending[i + 1]))
            << ascending[i] << " < " << ascending[i + 1];
    }
    EXPECT_EQ(*DottedVersion::Parse("1.4"), *DottedVersion::Parse("1.4"));
    // Two to four unsigned numbers are accepted. Too few or too many parts, an empty part, a sign,
    // letters or a trailing blank give no value.
    for (const char* bad : {"", "1", "1.2.3.4.5", "1..2", "1.-2", "a.b", "1.2 ", "+1.2"}) {
        EXPECT_FALSE(DottedVersion::Parse(bad).has_value()) << bad;
    }
}

// The shipped tables: English holds every key the other languages hold, and the keys the
// game's own code asks for.
TEST(ShippedLocalization, EnglishIsCompleteForEveryLanguage) {
    const auto folder = std::filesystem::path(TORVANE_SOURCE_DIR) / "data" / "Localization";
    // Parsing a stream that could not be opened throws, so a language listed in the metadata
    // without its table fails the test.
    const auto read = [&](const std::string& name) { return nlohmann::json::parse(std::ifstream(folder / name)); };
    const auto metadata = read("localization_metadata.json");
    const auto english = read("en-US.json");
    for (const char* key :
         {"general.first_place_suffix", "general.second_place_suffix", "general.third_place_suffix", "general.other_place_suffix"}) {
        EXPECT_TRUE(english.contains(key)) << key;
    }
    std::set<std::string> ids;
    for (const auto& id : metadata["build_time_languages"]) {
        ids.insert(id.get<std::string>());
        const auto table = read(id.get<std::string>() + ".json");
        for (const auto& [key, value] : table.items()) {
            // A key that English lacks would have no fallback and would show up as the bare key in
            // the other languages.
            EXPECT_TRUE(english.contains(key)) << id << " " << key;
            EXPECT_TRUE(value.is_string()) << id << " " << key;
        }
    }
    EXPECT_TRUE(ids.contains("en-US"));
    EXPECT_TRUE(ids.contains("pt-BR"));
    EXPECT_TRUE(ids.contains("es-ES"));
}

}  // namespace
}  // namespace Oxbel::Modules
