/*
 * Feeds configuration texts through a fake loader and an Injector and compares the ConfigLoadError
 * message with the expected one, which names the file and, where they are known, the record and
 * the field. Cars, engine parts and tours are collections keyed by id and share InjectCollection,
 * while the game data is one document handed to a receiver. Besides the message, the car and game
 * data tests check that a refused file leaves nothing behind in the records or the receiver.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/cars/CarData.h"
#include "config/cars/CarDataJson.h"
#include "config/cars/CarParts.h"
#include "config/cars/CarPartsJson.h"
#include "config/game/GameData.h"
#include "config/game/GameDataJson.h"
#include "config/loading/ConfigLoadError.h"
#include "config/loading/Injector.h"
#include "config/tours/TourData.h"
#include "config/tours/TourDataJson.h"
#include "platform/engine/services/Resources.h"
#include "support/FakeConfigLoader.h"

namespace torvane {
namespace {

using testing::FakeConfigLoader;

constexpr const char* CarA = "11111111-1111-4111-8111-111111111111";
constexpr const char* CarB = "22222222-2222-4222-8222-222222222222";

// Reads a small text into an existing object to give it its id, because the injector matches the
// entries of a file to records by that id.
template <typename Record>
std::shared_ptr<Record> WithId(const char* id) {
    auto record = std::make_shared<Record>();
    ReadJsonText(std::string(R"({"id": ")") + id + "\"}", *record);
    return record;
}

// Injects one file and gives the failure's message; empty when the file was taken.
template <typename T, typename R>
std::string InjectCollection(const std::string& typeName, const std::string& content, const std::vector<std::shared_ptr<R>>& records) {
    FakeConfigLoader loader;
    // The file has to be set before Add, since the loader can answer while Add is still running.
    loader.SetFile(typeName, content, "h");
    Injector injector(loader);
    injector.Add<T>(records);
    auto version = injector.WaitForCompletion();
    try {
        // The failure is stored in the finished task and thrown here. Only ConfigLoadError is
        // caught, so an exception of another type fails the test instead of passing for a message.
        version.ThrowIfNotSucceeded();
    } catch (const ConfigLoadError& error) {
        return error.what();
    }
    return {};
}

// Builds one car entry. An empty baseParams leaves the whole member out, which is how the case of
// a car without base parameters is made; the default levels give the master part a single valid
// level.
std::string Car(const std::string& name, const std::string& baseParams, const std::string& levels = R"([{"level": 1}])") {
    return R"({"name": ")" + name + R"(", )" + (baseParams.empty() ? "" : R"("baseParams": )" + baseParams + ", ") +
           R"("partUpgrades": {"master": {"levels": )" + levels + "}}}";
}

// Parameters that pass every check. The upgrade case below depends on the mass of 1050, so
// changing it here changes the -50 expected there.
const std::string GoodParams = R"({"topSpeed": 22, "airDragCoeff": 104, "mass": 1050, "axelDistance": 2.6})";

TEST(ContentCheck, RefusesCarsThePhysicsCannotDriveNamingFileRecordAndField) {
    struct Case {
        std::string second;
        std::string error;
    };
    // The prefix names the second car, because the first one, Rook, is valid in each case.
    const std::string where = std::string("CarConfig.json: record ") + CarB + " (Comet): field ";
    // Each entry breaks one rule. 1e39 is valid JSON but beyond the float maximum of about 3.4e38,
    // so it arrives as inf and is reported as such. The car whose unlockedTour cannot be read is
    // named by its id alone, although its text has a name. The deeply nested text is refused
    // before there is any record to name, so that message holds only the file.
    const Case cases[] = {
        {Car("Comet", R"({"topSpeed": 22, "airDragCoeff": 104, "mass": 0, "axelDistance": 2.6})"),
         where + "baseParams.mass: must be above 0, is 0"},
        {Car("Comet", R"({"topSpeed": 22, "airDragCoeff": 104, "mass": -800, "axelDistance": 2.6})"),
         where + "baseParams.mass: must be above 0, is -800"},
        {Car("Comet", R"({"topSpeed": 0, "airDragCoeff": 104, "mass": 900, "axelDistance": 2.6})"),
         where + "baseParams.topSpeed: must be above 0, is 0"},
        {Car("Comet", ""), where + "baseParams: a car needs its base parameters"},
        {Car("Comet", GoodParams, R"([{"level": 1}, null])"), where + "partUpgrades.master.levels[1]: the level is null"},
        {Car("Comet", GoodParams, R"([])"), where + "partUpgrades.master.levels: a listed part needs at least one level"},
        // 1050 - 1100: an upgrade may not take the car's mass to or below 0.
        {Car("Comet", GoodParams, R"([{"level": 1}, {"level": 2, "partParams": {"mass": -1100}}])"),
         where + "partUpgrades.master.levels[1].partParams.mass: must be above 0, is -50"},
        {Car("Comet", GoodParams, R"([{"level": 1, "partParams": {"mass": 1e39}}])"),
         where + "partUpgrades.master.levels[0].partParams.mass: must be a finite number, is inf"},
        {std::string(R"({"name": "Comet", "unlockedTour": "one"})"),
         std::string("CarConfig.json: record ") + CarB + ": field unlockedTour: JSON value of type string cannot be read as an integer"},
        {std::string(100000, '[') + std::string(100000, ']'), "CarConfig.json: the text nests arrays and objects deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        // Both records are made anew for each case, so a Config set by an earlier case cannot hide
        // a result. Rook comes first in the file and is valid; that it still gets no Config shows
        // that nothing is handed out before the whole file has passed.
        const auto a = WithId<CarData>(CarA);
        const auto b = WithId<CarData>(CarB);
        const std::string file =
            std::string(R"({")") + CarA + R"(": )" + Car("Rook", GoodParams) + R"(, ")" + CarB + R"(": )" + c.second + "}";
        EXPECT_EQ(InjectCollection<CarConfig>("CarConfig", file, std::vector{a, b}), c.error);
        // The file is taken whole or not at all.
        EXPECT_EQ(a->Config(), nullptr) << c.error;
        EXPECT_EQ(b->Config(), nullptr) << c.error;
    }
}

TEST(ContentCheck, RefusesFilesWhoseKeysOrStructureAreNoRecords) {
    const auto a = WithId<CarData>(CarA);
    EXPECT_EQ(InjectCollection<CarConfig>("CarConfig", R"({"rook": {}})", std::vector{a}),
              "CarConfig.json: record rook: Unrecognized format");
    EXPECT_EQ(InjectCollection<CarConfig>("CarConfig", std::string(R"({")") + CarA + R"(": null})", std::vector{a}),
              std::string("CarConfig.json: record ") + CarA + ": the entry is null");
    // Only the start is compared, because the rest of the message is the JSON parser's own text.
    EXPECT_EQ(InjectCollection<CarConfig>("CarConfig", "", std::vector{a}).rfind("CarConfig.json: is not valid JSON: ", 0), 0u);
}

// Unlike a car, whose mass must be above 0, a part may contribute 0 or have no base parameters at
// all. Only a negative value such as -60 is refused.
TEST(ContentCheck, APartMayAddNothingButNeverTakesFromTheDeck) {
    const auto engine = WithId<CarEngineData>(CarA);
    const std::string file = std::string(R"({")") + CarA + R"(": {"name": "V4", "baseParams": {"mass": -60}}})";
    EXPECT_EQ(InjectCollection<CarEngineConfig>("CarEngineConfig", file, std::vector{engine}),
              std::string("CarEngineConfig.json: record ") + CarA + " (V4): field baseParams.mass: must not be negative, is -60");
    const std::string empty = std::string(R"({")") + CarA + R"(": {"name": "V4"}})";
    EXPECT_EQ(InjectCollection<CarEngineConfig>("CarEngineConfig", empty, std::vector{engine}), "");
}

TEST(ContentCheck, RefusesToursWhoseRacesCannotBeCounted) {
    struct Case {
        std::string tour;
        std::string error;
    };
    const std::string where = std::string("TourConfig.json: record ") + CarA + ": field ";
    // In the first case the first track is valid, so the index 1 shows that the message points at
    // the failing track. For the rubber band, equal distances are refused too: 30 against 30 fails
    // and 90 against 30 passes. The last case must give no message.
    const Case cases[] = {
        {R"({"tracks": [{"laps": 2}, {"laps": 0}]})", where + "tracks[1].laps: must be at least 1, is 0"},
        {R"({"tracks": [{"laps": -3}]})", where + "tracks[0].laps: must be at least 1, is -3"},
        {R"({"rubberBand": {"distanceThreshold": 30, "maxDistance": 30}})",
         where + "rubberBand.maxDistance: must be above distanceThreshold"},
        {R"({"tracks": [{"laps": 1}], "rubberBand": {"distanceThreshold": 30, "maxDistance": 90}})", ""},
    };
    for (const Case& c : cases) {
        const auto tour = WithId<TourData>(CarA);
        EXPECT_EQ(
            InjectCollection<TourData::TourConfig>("TourConfig", std::string(R"({")") + CarA + R"(": )" + c.tour + "}", std::vector{tour}),
            c.error);
    }
}

// Keeps the delivered document. A null config after the run means that nothing was delivered,
// which is what a refused file must lead to.
class GameDataReceiver {
public:
    void ReceiveData(std::shared_ptr<const GameData::GameConfig> data) { config = std::move(data); }
    std::shared_ptr<const GameData::GameConfig> config;
};

// Reads the game data from the source tree, so the cases below start from the real content. If the
// file cannot be loaded the text is empty, and the searches in Replaced then report it.
std::string BuiltInGameConfig() {
    platform::engine::Resources::SetDataFolder(std::filesystem::path(TORVANE_SOURCE_DIR) / "data");
    auto text = platform::engine::Resources::LoadText("Metagame/GameConfig.json");
    // The data folder is shared by the whole process and is reset here so that later tests do not
    // read from the source tree.
    platform::engine::Resources::SetDataFolder({});
    return text.value_or("");
}

// Changes only the first occurrence, so the expected paths under modes.Versus rely on that mode
// having the first match in the file. A pattern that is not found is reported, since the case
// would otherwise run on unchanged content. The check does not abort, because a function returning
// a value cannot use the ASSERT macros.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(ContentCheck, RefusesGameDataTheRaceRulesCannotUse) {
    const std::string builtIn = BuiltInGameConfig();
    struct Case {
        std::string content;
        std::string error;
    };
    const std::string where = "GameConfig.json: record GameConfig: field ";
    // The limit catches a factor written where a bonus belongs: 0.12 gives 1 + 0.12 = 1.12, while
    // 1.12 would give 2.12.
    const std::string bonus = "must be below 1 (the bonus is added to 1: 0.12 makes a following car 12 % faster), is ";
    // The unchanged file comes first and must pass; only then can the errors of the other cases be
    // put down to their single edit. The last two edits change keys, which must match an
    // enumeration name including its case.
    const Case cases[] = {
        {builtIn, ""},
        {Replaced(builtIn, R"("bonus": 0.12)", R"("bonus": 1.12)"), where + "modes.Versus.slipStreaming.bonus: " + bonus + "1.12"},
        {Replaced(builtIn, R"("minBonus": 0.03)", R"("minBonus": 1.03)"), where + "modes.Versus.slipStreaming.minBonus: " + bonus + "1.03"},
        {Replaced(builtIn, R"("maxPlayers": 8)", R"("maxPlayers": 1)"), where + "modes.Versus.maxPlayers: must be at least 2, is 1"},
        {Replaced(builtIn, R"("laps": 3)", R"("laps": 0)"), where + "modes.Versus.laps: must be at least 1, is 0"},
        {Replaced(builtIn, R"("lifeTime": 1.2)", R"("lifeTime": 0)"), where + "modes.Versus.slipStreaming.lifeTime: must be above 0, is 0"},
        {Replaced(builtIn, R"("Tutorial": {)", R"("Sprint": {)"), where + "modes.Sprint: Requested value 'Sprint' was not found."},
        {Replaced(builtIn, R"("Legendary": {)", R"("legendary": {)"),
         where + "rarity.legendary: Requested value 'legendary' was not found."},
    };
    for (const Case& c : cases) {
        FakeConfigLoader loader;
        loader.SetFile("GameConfig", c.content, "h");
        Injector injector(loader);
        auto receiver = std::make_shared<GameDataReceiver>();
        injector.Add<GameData::GameConfig>(receiver);
        auto version = injector.WaitForCompletion();
        std::string error;
        try {
            version.ThrowIfNotSucceeded();
        } catch (const ConfigLoadError& loadError) {
            error = loadError.what();
        }
        EXPECT_EQ(error, c.error);
        // The receiver must hold a document exactly when the case expects no error.
        EXPECT_EQ(receiver->config != nullptr, c.error.empty()) << c.error;
    }
}

}  // namespace
}  // namespace torvane
