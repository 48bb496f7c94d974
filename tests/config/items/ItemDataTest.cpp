/*
 * Checks two kinds of item data. For ItemData it follows one object through a series of amount
 * changes, so the order of the calls matters: later expectations rest on the amount, ownership and
 * subscriptions left by earlier ones. For FlagData it parses four flags from JSON and checks
 * grouping, sorting and lookup.
 */
#include "config/items/FlagData.h"
#include "config/items/FlagDataJson.h"
#include "config/items/ItemData.h"
#include "config/items/ItemDataJson.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

TEST(ItemData, AmountIsClampedAndNotifiesOnlyChanges) {
    ItemData item;
    std::vector<std::pair<int, int>> changes;
    item.AmountChanged().Subscribe([&](int now, int before) { changes.emplace_back(now, before); });
    // Clamped to 0, which is already the amount, so no change is reported.
    item.SetAmount(-5);
    EXPECT_EQ(item.Amount(), 0);
    EXPECT_TRUE(changes.empty());
    item.SetAmount(3);
    item.SetAmount(0);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{3, 0}, {0, 3}}));
    // Still owned with the amount back at 0, so ownership does not simply follow the current
    // amount.
    EXPECT_TRUE(item.Owned());
    item.OnDisable();
    EXPECT_FALSE(item.Owned());
    item.SetAmount(2);
    // The count stays at 2 because OnDisable also drops the subscribers, though the amount itself
    // does become 2.
    EXPECT_EQ(changes.size(), 2u);
    int exceeded = -1;
    EXPECT_FALSE(item.CanAdd(std::numeric_limits<std::int32_t>::max(), exceeded));
    // 2 + 2147483647 passes the 32-bit maximum by 2, so the sum must be worked out without
    // wrapping.
    EXPECT_EQ(exceeded, 2);
}

// Spain comes before Austria and France here, so the sorted result cannot come from input order.
std::vector<std::shared_ptr<FlagData>> Flags() {
    std::vector<std::shared_ptr<FlagData>> flags;
    for (const char* json : {R"({"countryName": "Spain", "countryCode": "ES", "continent": "Europe"})",
                             R"({"countryName": "Brazil", "countryCode": "BR", "continent": "LatinAmericaAndTheCaribbean"})",
                             R"({"countryName": "Austria", "countryCode": "AT", "continent": "Europe"})",
                             R"({"countryName": "France", "countryCode": "FR", "continent": "Europe"})"}) {
        flags.push_back(std::make_shared<FlagData>());
        ReadJsonText(json, *flags.back());
    }
    return flags;
}

TEST(FlagData, GroupsByContinentInNameOrderAndFindsByCode) {
    const auto flags = Flags();
    const auto europe = FlagDataExtensions::OfContinent(flags, FlagData::Continent::Europe);
    ASSERT_EQ(europe.size(), 3u);
    EXPECT_EQ(europe[0]->Name(), "Austria");
    EXPECT_EQ(europe[1]->Name(), "France");
    EXPECT_EQ(europe[2]->Name(), "Spain");
    EXPECT_EQ(FlagDataExtensions::Get(flags, "fr")->Name(), "France");
    EXPECT_EQ(FlagDataExtensions::Get(flags, "XX"), nullptr);
    EXPECT_EQ(FlagData::ContinentName(FlagData::Continent::AsiaPacific), "AsiaPacific");
    // 9 is no named continent, so its number is returned as text.
    EXPECT_EQ(FlagData::ContinentName(static_cast<FlagData::Continent>(9)), "9");
}

}  // namespace
}  // namespace torvane
