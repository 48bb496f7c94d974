/*
 * Checks the small calculations behind chests, packs and rewards, each on objects read from short
 * JSON text or built by hand. They cover rounding of amounts, the order in which a reward lists
 * its parts, and what comes back when a field or a config is absent. The last two tests cover the
 * rubber band's help curve and the key under which a setting is saved.
 */
#include "config/chests/ChestData.h"
#include "config/chests/ChestDataJson.h"
#include "config/chests/RewardsData.h"
#include "config/chests/StorePackData.h"
#include "config/chests/StorePackDataJson.h"
#include "config/game/RubberBand.h"
#include "config/game/RubberBandJson.h"
#include "config/items/CurrencyItemDataJson.h"
#include "config/items/ItemDataJson.h"
#include "config/rewards/ProfileRewardsJson.h"
#include "config/rewards/RewardJson.h"
#include "config/tours/ConfigModeData.h"
#include "config/tours/ConfigModeDataJson.h"
#include "foundation/core/Exceptions.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

// Fractional quantities become whole bounds: 1.5 gives 1 and 2, and 0.9 has a minimum of 0. A
// rarity without a field of its own gives 0.
TEST(ChestRewards, ReadsQuantityBoundsByRarity) {
    const auto row = ReadJsonText<ChestData::ChestRewards>(R"({"rareQuantity": 1.5, "carsQuantity": 0.9, "rareStacks": 2})");
    EXPECT_EQ(row.GetQuantityByRarity(ItemData::Rarity::Rare), 1.5f);
    EXPECT_EQ(row.GetMinQuantityByRarity(ItemData::Rarity::Rare), 1);
    EXPECT_EQ(row.GetMaxQuantityByRarity(ItemData::Rarity::Rare), 2);
    EXPECT_EQ(row.GetStacksByRarity(ItemData::Rarity::Rare), 2);
    EXPECT_EQ(row.GetMaxQuantityByRarity(static_cast<ItemData::Rarity>(4)), 0);
    EXPECT_EQ(row.MinCarsQuantity(), 0);
}

// Cards come before chests even though the text lists chests first, and each card is a reward of
// its own: 2 + 1 = 3.
TEST(Reward, YieldsItsPresentPartsInOrder) {
    const auto reward = ReadJsonText<Reward>(R"({"chests": [{"id": "6ba7b812-9dad-11d1-80b4-00c04fd430c8"}],
        "cards": [{"itemId": "6ba7b810-9dad-11d1-80b4-00c04fd430c8", "quantity": 3}, {"itemId": "6ba7b811-9dad-11d1-80b4-00c04fd430c8", "quantity": 5}]})");
    const auto parts = reward.Rewards();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(dynamic_cast<const CarReward&>(*parts[0]).Quantity(), 3);
    EXPECT_EQ(dynamic_cast<const CarReward&>(*parts[1]).ItemId(), UniqueId::NamespaceURL);
    EXPECT_EQ(dynamic_cast<const ChestReward&>(*parts[2]).ItemId(), UniqueId::NamespaceOID);
    EXPECT_TRUE(ReadJsonText<Reward>("{}").Rewards().empty());
    EXPECT_FALSE(ReadJsonText<Reward>("{}").Cards().has_value());
}

// Before its config arrives a pack has no rewards and an empty title, but asking for its price
// throws, since there is nothing to return.
TEST(StorePackData, PassesItsBundleAndPriceOn) {
    StorePackData pack;
    EXPECT_TRUE(pack.Rewards().empty());
    EXPECT_EQ(pack.Title(), "");
    EXPECT_THROW(pack.BuyInfo(), NullReferenceException);
    pack.ReceiveData(std::make_shared<StorePackData::PackConfig>(
        ReadJsonText<StorePackData::PackConfig>(R"({"buyInfo": {"hardCurrencyCost": 50}, "reward": {"currency": {"soft": 1000}}})")));
    EXPECT_EQ(pack.BuyInfo().HardCurrency().Value(), 50);
    ASSERT_EQ(pack.Rewards().size(), 1u);
    EXPECT_EQ(dynamic_cast<const CurrencyReward&>(*pack.Rewards()[0]).Soft(), 1000);
}

TEST(RewardsData, ScalesAndAddsAmountsPerCurrency) {
    auto soft = std::make_shared<CurrencyItemData>();
    auto hard = std::make_shared<CurrencyItemData>();
    const RewardsData::Info info({{soft, 10}, {hard, 3}});
    const auto scaled = info * 1.5f;
    EXPECT_EQ(scaled[soft], 15);
    // 3 * 1.5 is 4.5 and comes out as 4, so scaled amounts can lose a fraction.
    EXPECT_EQ(scaled[hard], 4);
    const auto sum = info + RewardsData::Info({{soft, 5}});
    EXPECT_EQ(sum[soft], 15);
    EXPECT_EQ(sum[hard], 3);
    EXPECT_EQ(info[soft], 10);
    // A currency that is not listed throws; it does not count as 0.
    EXPECT_THROW(RewardsData::Info()[soft], KeyNotFoundException);
    // Apply writes into the currency records themselves, which is why the amount can be read from
    // soft afterwards.
    sum.Apply();
    EXPECT_EQ(soft->Amount(), 15);
}

// The curve is a straight line from 0 to 1. A gap of 60 gives 0.075, half of the full 0.15 reached
// past 90, and a gap of 30 or a negative one gives no help.
TEST(RubberBand, HelpGrowsWithTheGapAlongTheCurve) {
    auto band = ReadJsonText<RubberBand>(
        R"({"rubberBandCurve": {"keys": [{"time": 0, "value": 0, "outTangent": 1}, {"time": 1, "value": 1, "inTangent": 1}]}})");
    EXPECT_FLOAT_EQ(band.GetPlayerRubberBand(60.0f), 1.075f);
    EXPECT_FLOAT_EQ(band.GetAIRubberBand(30.0f), 1.0f);
    EXPECT_FLOAT_EQ(band.GetAIRubberBand(-5.0f), 1.0f);
    EXPECT_FLOAT_EQ(band.GetPlayerRubberBand(90.01f), 1.15f);
}

// The number is written in its shortest form, so 5 adds no decimal point.
TEST(ConfigData, SavedIdAppendsTheDefaultValue) {
    EXPECT_EQ(ReadJsonText<ConfigData>(R"({"savedId": "camMin", "defaultValue": 5.5})").SavedId(), "camMin5.5");
    EXPECT_EQ(ReadJsonText<ConfigData>(R"({"savedId": "camMin", "defaultValue": 5})").SavedId(), "camMin5");
}

}  // namespace
}  // namespace torvane
