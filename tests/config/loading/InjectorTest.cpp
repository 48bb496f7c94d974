/*
 * Tests how an Injector turns loaded files into delivered data and into one version number. Add
 * asks the loader for a type's file, the parsed content goes to the receiver or the matching
 * records, and the file's hash is combined by XOR into a version that starts from 17.
 * WaitForCompletion returns a task that ends only when the added types have all been answered, be
 * it with success or failure. Holding a file back in the fake loader lets a test choose the order
 * of the answers.
 */
#include "config/loading/Injector.h"

#include <gtest/gtest.h>

#include "config/TextHash.h"
#include "config/loading/ConfigLoadError.h"
#include "config/tours/TourData.h"
#include "config/tours/TourDataJson.h"
#include "support/FakeConfigLoader.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using testing::FakeConfigLoader;
using testing::LogCapture;

constexpr const char* TourA = "11111111-1111-4111-8111-111111111111";
constexpr const char* TourB = "22222222-2222-4222-8222-222222222222";

struct Settings {
    std::int32_t _laps = 0;
};

// Collects each delivery instead of keeping the last one, so a second delivery would show in the
// size.
class SettingsReceiver {
public:
    void ReceiveData(std::shared_ptr<const Settings> data) { received.push_back(std::move(data)); }
    std::vector<std::shared_ptr<const Settings>> received;
};

std::shared_ptr<TourData> Tour(const char* id) {
    auto tour = std::make_shared<TourData>();
    ReadJsonText(std::string(R"({"id": ")") + id + "\"}", *tour);
    return tour;
}

}  // namespace

// This has to stand before the first Add<Settings>, which needs the table to read the file.
template <>
struct JsonMap<Settings> {
    static constexpr auto Fields() { return std::tuple{Field("laps", &Settings::_laps)}; }
};

namespace {

TEST(Injector, InjectsAFileAnsweredAtOnceInsideAdd) {
    FakeConfigLoader loader;
    loader.SetFile("Settings", R"({"laps": 3})", "h1");
    Injector injector(loader);
    auto receiver = std::make_shared<SettingsReceiver>();
    injector.Add<Settings>(receiver);
    // Checked before WaitForCompletion is called, so the delivery must have happened within Add.
    ASSERT_EQ(receiver->received.size(), 1u);
    EXPECT_EQ(receiver->received[0]->_laps, 3);
    auto version = injector.WaitForCompletion();
    ASSERT_TRUE(version.IsCompletedSuccessfully());
    EXPECT_EQ(version.Result(), 17 ^ TextHash("h1"));
}

TEST(Injector, VersionDoesNotDependOnTheOrderOfCompletion) {
    FakeConfigLoader loader;
    loader.SetFile("Settings", R"({"laps": 1})", "first");
    loader.SetFile("TourConfig", R"({})", "second");
    // Settings is added first but answered last. LoadedHashes therefore lists "second" before
    // "first", while the version stays the same, because XOR gives the same result in either
    // order.
    loader.HoldBack("Settings");
    Injector injector(loader);
    auto receiver = std::make_shared<SettingsReceiver>();
    injector.Add<Settings>(receiver);
    // The tour file has no entry for this record. As the next test shows, that is logged as an
    // error but does not fail the version.
    injector.Add<TourData::TourConfig>(std::vector{Tour(TourA)});
    auto version = injector.WaitForCompletion();
    EXPECT_FALSE(version.IsCompleted());
    EXPECT_TRUE(receiver->received.empty());
    loader.Release("Settings");
    ASSERT_TRUE(version.IsCompletedSuccessfully());
    EXPECT_EQ(injector.LoadedHashes(), (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(version.Result(), 17 ^ TextHash("first") ^ TextHash("second"));
}

TEST(Injector, AnIdMissingFromItsFileIsLoggedOnceAndTheOthersAreFilled) {
    // The capture must exist before Add, since a file that is not held back is handled there.
    LogCapture log;
    FakeConfigLoader loader;
    // The file holds TourA and an id that no record has, but nothing for TourB. Only the record
    // without an entry is logged; the surplus entry causes no message.
    loader.SetFile("TourConfig", std::string(R"({")") + TourA + R"(": {"tour": 2}, "33333333-3333-4333-8333-333333333333": {"tour": 9}})",
                   "h");
    auto a = Tour(TourA);
    auto b = Tour(TourB);
    Injector injector(loader);
    injector.Add<TourData::TourConfig>(std::vector{a, b});
    auto version = injector.WaitForCompletion();
    ASSERT_TRUE(version.IsCompletedSuccessfully());
    ASSERT_NE(a->Config(), nullptr);
    EXPECT_EQ(a->Config()->Tour(), 2);
    EXPECT_EQ(b->Config(), nullptr);
    EXPECT_EQ(log.Lines(platform::engine::LogType::Error),
              (std::vector<std::string>{std::string("[Game] id ") + TourB + " not found for item: TourConfig"}));
    EXPECT_EQ(version.Result(), 17 ^ TextHash("h"));
}

TEST(Injector, AFileThatIsNoJsonFailsItsTypeAfterEveryOtherCompleted) {
    LogCapture log;
    FakeConfigLoader loader;
    loader.SetFile("Settings", "{not json", "h1");
    loader.SetFile("TourConfig", std::string(R"({")") + TourA + R"(": {}})", "h2");
    loader.HoldBack("TourConfig");
    Injector injector(loader);
    auto receiver = std::make_shared<SettingsReceiver>();
    injector.Add<Settings>(receiver);
    injector.Add<TourData::TourConfig>(std::vector{Tour(TourA)});
    auto version = injector.WaitForCompletion();
    // Settings has already failed by now, yet the task stays open until the tour file is answered
    // too.
    EXPECT_FALSE(version.IsCompleted());
    loader.Release("TourConfig");
    ASSERT_TRUE(version.IsFaulted());
    try {
        version.ThrowIfNotSucceeded();
        ADD_FAILURE();
    } catch (const ConfigLoadError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Settings.json: is not valid JSON: [json.exception.parse_error", 0), 0u) << error.what();
    }
    // The loader did deliver the hash "h1", but a file that cannot be read adds nothing to the
    // loaded hashes.
    EXPECT_EQ(injector.LoadedHashes(), (std::vector<std::string>{"h2"}));
    const auto errors = log.Lines(platform::engine::LogType::Error);
    // An ASSERT, because the lines below index into the list and must not run when it is shorter.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Error importing metagame [json.exception", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "[Game] Error importing metagame for Settings");
}

TEST(Injector, AFailedLoaderFailsItsTypeWithoutImportMessages) {
    LogCapture log;
    // No file is set, so the load itself fails. Import messages belong to content that arrived and
    // could not be read.
    FakeConfigLoader loader;
    Injector injector(loader);
    injector.Add<Settings>(std::make_shared<SettingsReceiver>());
    auto version = injector.WaitForCompletion();
    ASSERT_TRUE(version.IsFaulted());
    EXPECT_FALSE(log.Contains("Error importing metagame"));
}

}  // namespace
}  // namespace torvane
