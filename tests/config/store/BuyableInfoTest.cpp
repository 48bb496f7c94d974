/*
 * Checks how store prices are read from JSON, lowered by a discount and turned into a choice of
 * currency. The thread through the tests is that a missing price and a price of zero are different
 * things. The discount is set on the info and applied when a price is read, so the stored number
 * stays available.
 */
#include "config/store/BuyableInfo.h"
#include "config/store/BuyableInfoJson.h"
#include "config/store/SimpleDiscount.h"

#include <gtest/gtest.h>

namespace torvane::Store {
namespace {

TEST(BuyableInfo, AbsentPricesAreDistinctFromZero) {
    const auto info = ReadJsonText<BuyableInfo>(R"({"softCurrencyCost": 0, "itemCurrencyCost": 10})");
    EXPECT_TRUE(info.SoftCurrency().HasValue());
    EXPECT_EQ(info.SoftCurrency().Value(), 0);
    EXPECT_FALSE(info.HardCurrency().HasValue());
    // A missing price still reads as 0 here, so HasValue has to be asked to tell it from a real
    // zero.
    EXPECT_EQ(info.HardCurrency().OriginalValue(), 0);
    EXPECT_EQ(info.ItemCurrency().Value(), 10);
    EXPECT_FALSE(info.IsFree().has_value());
}

TEST(BuyableInfo, ClaimsAtOnceOnlyWithoutADeliveryTime) {
    EXPECT_TRUE(ReadJsonText<BuyableInfo>("{}").AutoClaim());
    EXPECT_TRUE(ReadJsonText<BuyableInfo>(R"({"deliveryTimeSeconds": 0})").AutoClaim());
    // Zero is what counts, not the sign: a negative time also turns the immediate claim off.
    EXPECT_FALSE(ReadJsonText<BuyableInfo>(R"({"deliveryTimeSeconds": -5})").AutoClaim());
    EXPECT_EQ(ReadJsonText<BuyableInfo>(R"({"deliveryTimeSeconds": 90})").DeliveryTime(), std::chrono::seconds(90));
}

// A quarter of 10 is 2.5, floored to 2, which leaves 8. OriginalValue keeps the undiscounted 10,
// and the separate original price of 12 is not discounted at all.
TEST(BuyableInfo, PricesAreReadThroughTheDiscount) {
    auto info = ReadJsonText<BuyableInfo>(R"({"softCurrencyCost": 10, "originalSoftCurrencyCost": 12})");
    info.SetDiscount(std::make_shared<SimpleDiscount>(0.25f));
    EXPECT_EQ(info.SoftCurrency().Value(), 8);
    EXPECT_EQ(info.SoftCurrency().OriginalValue(), 10);
    EXPECT_EQ(info.OriginalSoftCurrency().Value(), 12);
}

struct DiscountCase {
    float fraction;
    int cost;
    int discounted;
};

TEST(SimpleDiscount, TakesTheFlooredFractionOffAndNeverGoesBelowZero) {
    for (const auto& c : {DiscountCase{0.25f, 10, 8}, DiscountCase{1.0f, 10, 0}, DiscountCase{1.5f, 10, 0}, DiscountCase{-0.25f, 10, 13},
                          DiscountCase{0.5f, 0, 0}}) {
        EXPECT_EQ(SimpleDiscount(c.fraction).Apply(c.cost), c.discounted) << c.fraction << " of " << c.cost;
    }
    EXPECT_EQ(SimpleDiscount(0.25f).Format(), "25%");
    EXPECT_EQ(SimpleDiscount(0.25f).ToString(), "[SimpleDiscount: Value=0.25]");
}

}  // namespace
}  // namespace torvane::Store

#include "config/store/CurrencyChoice.h"

namespace torvane::Store {
namespace {

class PricedBuyable final : public IBuyable {
public:
    explicit PricedBuyable(const char* json) : _info(ReadJsonText<BuyableInfo>(json)) {}
    UniqueId GetUniqueId() const override { return {}; }
    std::vector<std::shared_ptr<IReward>> Rewards() const override { return {}; }
    const BuyableInfo& BuyInfo() const override { return _info; }

private:
    BuyableInfo _info;
};

// With all three prices the item price is left out of the choice. A price of 0 counts as present,
// and so does isFree: even false gives Free, while an empty record gives Unknown.
TEST(CurrencyChoice, PicksByThePricesPresent) {
    const std::pair<const char*, Currency> cases[] = {
        {R"({"softCurrencyCost": 1, "hardCurrencyCost": 2, "itemCurrencyCost": 3})", Currency::SoftHard},
        {R"({"hardCurrencyCost": 2, "itemCurrencyCost": 3})", Currency::HardItem},
        {R"({"softCurrencyCost": 0, "itemCurrencyCost": 3})", Currency::SoftItem},
        {R"({"itemCurrencyCost": 3})", Currency::Item},
        {R"({"hardCurrencyCost": 2})", Currency::Hard},
        {R"({"softCurrencyCost": 0})", Currency::Soft},
        {R"({"isFree": false})", Currency::Free},
        {"{}", Currency::Unknown},
    };
    for (const auto& [json, currency] : cases) EXPECT_EQ(GetBestCurrencyForBuyable(PricedBuyable(json)), currency) << json;
}

}  // namespace
}  // namespace torvane::Store
