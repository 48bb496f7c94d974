/*
 * Checks how a car part turns its level list into stats, upgrade prices and rewards. Records are
 * built from JSON text in two steps, as in loading: the authored fields first, then a config
 * handed over through ReceiveData. An item combines that record with a rarity table and the owned
 * levels, and recomputes its stats when a level changes. Most tests use one engine with five
 * levels, whose small numbers make the expected sums easy to follow.
 */
#include "config/cars/ACarPartConfigJson.h"
#include "config/cars/CarData.h"
#include "config/cars/CarDataJson.h"
#include "config/cars/CarParts.h"
#include "config/cars/CarPartsJson.h"
#include "config/game/GameDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/loading/ConfigLoadError.h"
#include "config/rewards/ProfileRewards.h"
#include "config/rewards/ProfileRewardsJson.h"
#include "config/store/IWallet.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

constexpr const char* EngineId = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";

// A master table of levels 1..5 adding 0, +1, +2, +4, +8 kg; level n costs n cards and 10n soft.
std::string EngineConfig(const char* rarity) {
    std::string levels;
    // The gains add up as levels are reached. On the base mass of 100, levels 1 to 5 give 100,
    // 101, 103, 107 and 115.
    const int masses[] = {0, 1, 2, 4, 8};
    for (int level = 1; level <= 5; ++level) {
        if (!levels.empty()) levels += ",";
        // The level fills the last digit of the id, so this works for single-digit levels only.
        levels += R"({"id": "00000000-0000-4000-8000-00000000000)" + std::to_string(level) + R"(", "level": )" + std::to_string(level) +
                  R"(, "buyInfo": {"itemCurrencyCost": )" + std::to_string(level * 2) + R"(, "softCurrencyCost": )" +
                  std::to_string(level * 10) + R"(}, "partParams": {"mass": )" + std::to_string(masses[level - 1]) + "}}";
    }
    return std::string(R"({"name": "V4", "rarity": ")") + rarity +
           R"(", "unlockedTour": 0, "baseParams": {"mass": 100, "maxEnergyUnits": 4},
                           "partUpgrades": {"master": {"levels": [)" +
           levels + "]}}}";
}

class CarPartItem : public ::testing::Test {
protected:
    CarPartItem() {
        ReadJsonText(std::string(R"({"id": ")") + EngineId + R"(", "titleKey": "part_title_v4"})", *_engine);
        // Rare starts at level 2 in the table below, which is the starting point for items with no
        // owned level.
        _engine->ReceiveData(std::make_shared<CarEngineConfig>(ReadJsonText<CarEngineConfig>(EngineConfig("Rare"))));
        // Epic starts at 7, above the five levels of the engine, so it exercises the upper limit.
        _rarity = ReadJsonText<GameData::RarityTable>(
            R"({"Common": {"initialLevel": 1}, "Rare": {"initialLevel": 2}, "Epic": {"initialLevel": 7}})");
    }

    // No value means nothing is owned and passes null. The levels object dies when this returns,
    // so the item has to take what it needs from it during construction.
    CarEngineData::PartItem Owned(std::optional<int> master) const {
        PartLevels levels;
        if (master) levels.Set(CarPartIdentifier::master, *master);
        return CarEngineData::PartItem(_engine, _rarity, master ? &levels : nullptr);
    }

    std::shared_ptr<CarEngineData> _engine = std::make_shared<CarEngineData>();
    GameData::RarityTable _rarity;
};

// An owned level is raised to the rarity's starting level and then capped at the highest listed
// one: 1 becomes 2, 4 stays 4 and 9 becomes 5.
TEST_F(CarPartItem, MasterLevelStartsAtTheRarityLevelWithinTheListedLevels) {
    struct Case {
        std::optional<int> owned;
        int current;
    };
    for (const auto& c : {Case{std::nullopt, 2}, Case{1, 2}, Case{4, 4}, Case{9, 5}}) {
        const auto item = Owned(c.owned);
        EXPECT_EQ(item.GetCurrentLevel(), c.current) << (c.owned ? *c.owned : -1);
        EXPECT_EQ(item.GetMaxLevel(CarPartIdentifier::master), 5);
    }
    // Hands the same record a new config; the starting level of 7 is then capped at 5.
    _engine->ReceiveData(std::make_shared<CarEngineConfig>(ReadJsonText<CarEngineConfig>(EngineConfig("Epic"))));
    EXPECT_EQ(Owned(std::nullopt).GetCurrentLevel(), 5);
}

// The lower limit here is 0, not the rarity's starting level that applies when an item is built.
TEST_F(CarPartItem, SetCurrentLevelClampsToTheListedLevels) {
    auto item = Owned(std::nullopt);
    item.SetCurrentLevel(CarPartIdentifier::master, 8);
    EXPECT_EQ(item.GetCurrentLevel(), 5);
    item.SetCurrentLevel(CarPartIdentifier::master, -3);
    EXPECT_EQ(item.GetCurrentLevel(), 0);
}

// Level 3 adds the gains of levels 1 to 3 to the base: 100 + 0 + 1 + 2 = 103. The energy units
// stay at 4 because the levels give none.
TEST_F(CarPartItem, ComputesStatsFromTheBaseAndEveryReachedLevel) {
    PartLevels levels;
    levels.Set(CarPartIdentifier::master, 3);
    EXPECT_EQ(_engine->ComputeCarParams(levels)->Mass, 103.0f);
    EXPECT_EQ(_engine->ComputeCarParams(levels)->MaxEnergyUnits, 4);
    levels.Set(CarPartIdentifier::master, 0);
    // With no level reached, the result is the config's own base object and not an equal copy,
    // because these comparisons are between pointers.
    EXPECT_EQ(_engine->ComputeCarParams(levels), _engine->Config()->BaseParams());
    EXPECT_EQ(_engine->ComputeCarParams({}), _engine->Config()->BaseParams());
}

// The comparisons are between pointers: asking again gives the same object, and a level change
// gives a new one. The old result keeps its values for whoever still holds it.
TEST_F(CarPartItem, CachesItsAttributesUntilALevelChanges) {
    auto item = Owned(2);
    const auto first = item.CurrentAttributes();
    EXPECT_EQ(item.CurrentAttributes(), first);
    EXPECT_EQ(first->Mass, 101.0f);
    // The maxed stats count all five levels, 100 + 15, whatever the current level is.
    EXPECT_EQ(item.MaxedAttributes()->Mass, 115.0f);
    item.SetCurrentLevel(CarPartIdentifier::master, 4);
    EXPECT_NE(item.CurrentAttributes(), first);
    EXPECT_EQ(item.CurrentAttributes()->Mass, 107.0f);
}

// A wallet that answers only one question, whether a soft amount is covered. Every debit is
// refused, so a test can ask about a price but cannot pay it.
class FixedWallet final : public Store::IWallet {
public:
    explicit FixedWallet(int soft) : _soft(soft) {}
    bool HasEnoughHardCurrency(int) const override { return false; }
    bool DebitHardCurrency(int) override { return false; }
    bool HasEnoughSoftCurrency(int amount) const override { return _soft >= amount; }
    bool DebitSoftCurrency(int) override { return false; }
    bool HasEnoughItemCurrency(const Store::IBuyable&) const override { return false; }
    bool DebitItemCurrency(const Store::IBuyable&) override { return false; }

private:
    int _soft;
};

// The next level after 2 is 3, which costs 3 * 2 = 6 cards and 3 * 10 = 30 soft. One card or one
// coin less must refuse it.
TEST_F(CarPartItem, UpgradesNeedTheNextLevelsCardsAndSoftCurrency) {
    auto item = Owned(2);
    ASSERT_NE(item.GetNextPartUpgrade(), nullptr);
    EXPECT_EQ(item.GetNextPartUpgrade()->Level(), 3);
    item.SetAmount(6);
    EXPECT_TRUE(item.CanUpgradeWithItems());
    EXPECT_TRUE(item.CanUpgradeWithItemsAndSoft(FixedWallet(30)));
    EXPECT_FALSE(item.CanUpgradeWithItemsAndSoft(FixedWallet(29)));
    item.SetAmount(5);
    EXPECT_FALSE(item.CanUpgradeWithItems());
    // At the last level there is no next upgrade, so even 100 cards do not help.
    item.SetCurrentLevel(CarPartIdentifier::master, 5);
    item.SetAmount(100);
    EXPECT_FALSE(item.CanUpgrade());
    EXPECT_EQ(item.GetNextPartUpgrade(), nullptr);
    EXPECT_FALSE(item.CanUpgradeWithItems());
}

TEST_F(CarPartItem, ANullLevelIsRefusedAtLoadAndAddsNothingWhereItIsBuiltInCode) {
    std::string text = EngineConfig("Rare");
    // Replacing zero characters inserts the null before level 2, so the list becomes level 1,
    // null, level 2 and so on, and the null has index 1.
    text.replace(text.find(R"({"id": "00000000-0000-4000-8000-000000000002")"), 0, "null, ");
    const auto config = std::make_shared<CarEngineConfig>(ReadJsonText<CarEngineConfig>(text));
    try {
        config->Validate();
        ADD_FAILURE();
    } catch (const ConfigLoadError& error) {
        EXPECT_STREQ(error.what(), "configuration: field partUpgrades.master.levels[1]: the level is null");
    }
    // The config that failed validation is still handed over, to show that the sum skips the null:
    // 100 + 0 + 1 = 101.
    _engine->ReceiveData(config);
    PartLevels levels;
    levels.Set(CarPartIdentifier::master, 2);
    EXPECT_EQ(_engine->ComputeCarParams(levels)->Mass, 101.0f);
}

// Without a config the stats can still be asked for and are zero, but building an item throws. The
// message must hold both the id and the title key, so the record can be found in the data.
TEST_F(CarPartItem, ARecordWithoutItsConfigCannotBeOwnedAndTheErrorNamesIt) {
    auto bare = std::make_shared<CarEngineData>();
    ReadJsonText(std::string(R"({"id": ")") + EngineId + R"(", "titleKey": "part_title_v4"})", *bare);
    EXPECT_EQ(bare->ComputeCarParams({})->Mass, 0.0f);
    try {
        CarEngineData::PartItem item(bare, _rarity, nullptr);
        FAIL() << "an item was built without a config";
    } catch (const InvalidOperationException& error) {
        EXPECT_NE(std::string(error.what()).find(EngineId), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("part_title_v4"), std::string::npos) << error.what();
    }
}

// Lookup is by level number, not by position: with levels 1 and 3 listed, 2 gives null and the
// maximum is 3. An absent list has maximum 0, while a list that is present but empty throws.
TEST(CarPart, LooksUpListedLevelsOnly) {
    const auto part = ReadJsonText<ACarPartConfig::CarPart>(R"({"levels": [{"level": 1}, {"level": 3}]})");
    EXPECT_EQ(part.GetLevel(2), nullptr);
    ASSERT_NE(part.GetLevel(3), nullptr);
    EXPECT_EQ(part.GetMaxLevel(), 3);
    EXPECT_EQ(ReadJsonText<ACarPartConfig::CarPart>("{}").GetMaxLevel(), 0);
    EXPECT_THROW(ReadJsonText<ACarPartConfig::CarPart>(R"({"levels": []})").GetMaxLevel(), InvalidOperationException);
}

// The rewards are new objects on each call, so callers do not share one. They carry the owner id
// set beforehand, and the part is master when nothing else is given.
TEST(UpgradeLevel, EveryRewardsCallBuildsANewRewardOfItsOwnerAndLevel) {
    auto level = ReadJsonText<ACarPartConfig::UpgradeLevel>(R"({"level": 4})");
    level.SetCarId(UniqueId::NamespaceDNS);
    const auto first = level.Rewards();
    const auto second = level.Rewards();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    // A cast to a reference throws if the reward has another type, so a wrong type fails the test.
    const auto& reward = dynamic_cast<const CarUpgradeReward&>(*second[0]);
    EXPECT_EQ(reward.CarId(), UniqueId::NamespaceDNS);
    EXPECT_EQ(reward.Part(), CarPartIdentifier::master);
    EXPECT_EQ(reward.Level(), 4);
}

TEST(CarData, AuthoredSurfaceFactorsReadZeroAsOne) {
    CarData car;
    ReadJsonText(
        R"({"surfaceMultipliers": [{"surfaceId": "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "slowdownStatsFactor": {"uTopSpeed": 0.8, "uAirDragCoeff": 0}}]})",
        car);
    // Zero becomes one only in this step, after the JSON has been read, so a factor written as 0
    // leaves the stat unchanged when multiplied.
    car.ApplyAuthoredDefaults();
    const auto& slowdown = car.SurfaceMultipliers().at(0).SlowdownStatsFactor();
    EXPECT_EQ(slowdown.UTopSpeed(), 0.8f);
    EXPECT_EQ(slowdown.UAirDragCoeff(), 1.0f);
    EXPECT_EQ(car.SurfaceMultipliers().at(0).GripStatsFactor(), PhysicsStatsFactor());
}

}  // namespace
}  // namespace torvane
