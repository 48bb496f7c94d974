/*
 * Checks the inventory as the one place where card amounts change and where item events are
 * gathered. Items are registered first; after that Add and Remove find them by id, and the
 * inventory relays their amount, owned and new events to its own subscribers. The tests record
 * those events in one list, so their order counts as well as their number. Lookups by id or kind
 * and the sorted lists are checked on the same registered items.
 */
#include "metagame/inventory/PlayerInventory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/support/ShippedConfig.h"

namespace torvane::User {
namespace {

using testing::ShippedConfig;
using testing::ShippedRarities;

class PlayerInventoryTest : public ::testing::Test {
protected:
    // Registers cars, engines and steering systems only. Tests that expect an empty list for
    // another kind rely on this.
    void SetUp() override {
        const auto& config = *ShippedConfig();
        for (const auto& [id, car] : config.Cars()) inventory.Register(std::make_shared<CarData::CarItem>(car, ShippedRarities(), nullptr));
        for (const auto& [id, engine] : config.CarEngines())
            inventory.Register(std::make_shared<CarEngineData::PartItem>(engine, ShippedRarities(), nullptr));
        for (const auto& [id, steering] : config.CarSteeringSystems())
            inventory.Register(std::make_shared<CarSteeringSystemData::PartItem>(steering, ShippedRarities(), nullptr));
        car = inventory.GetItems<CarData::CarItem>().front();
        inventory.ItemAmountChanged().Subscribe([this](ItemData::BaseItem&) { events.push_back("amount"); });
        inventory.ItemOwnedChanged().Subscribe([this](ItemData::BaseItem&) { events.push_back("owned"); });
        inventory.ItemIsNewChanged().Subscribe([this](ItemData::BaseItem&) { events.push_back("new"); });
    }

    PlayerInventory inventory;
    PlayerInventory::ItemPtr car;
    std::vector<std::string> events;
};

TEST_F(PlayerInventoryTest, FirstCardsMakeAnItemOwnedAndNewAfterTheAmountEvent) {
    // Starts as true, so the false expected below also proves that the handler ran.
    bool ownedWhenAmountChanged = true;
    car->AmountChanged().Subscribe([&](ItemData::BaseItem& item) { ownedWhenAmountChanged = item.Owned(); });
    EXPECT_TRUE(inventory.Add(car->GetUniqueId(), 3));
    EXPECT_EQ(car->Amount(), 3);
    EXPECT_TRUE(car->Owned() && car->IsNew() && car->isNewAndFirstTime());
    EXPECT_FALSE(ownedWhenAmountChanged);
    // The amount is announced before the item becomes owned, so a subscriber to the amount event
    // still sees the old ownership.
    EXPECT_EQ(events, (std::vector<std::string>{"amount", "owned", "new"}));

    events.clear();
    EXPECT_TRUE(inventory.Add(car->GetUniqueId(), 2));
    EXPECT_EQ(car->Amount(), 5);
    // More cards for an owned item end its first-time state and raise the amount event alone.
    EXPECT_FALSE(car->isNewAndFirstTime());
    EXPECT_EQ(events, std::vector<std::string>{"amount"});
}

TEST_F(PlayerInventoryTest, RefusedChangesLeaveEveryItemAlone) {
    car->SetAmount(4);
    events.clear();
    const UniqueId id = car->GetUniqueId();
    EXPECT_FALSE(inventory.Add(id, 0));
    EXPECT_FALSE(inventory.Add(id, -1));
    EXPECT_FALSE(inventory.Add(UniqueId::Empty, 3));
    EXPECT_FALSE(inventory.Add(UniqueId::Generate(), 3));
    // Asking for 5 of 4 cards is refused as a whole; the 4 are not taken.
    EXPECT_FALSE(inventory.Remove(id, 5));
    EXPECT_FALSE(inventory.Remove(id, -2));
    EXPECT_EQ(car->Amount(), 4);
    EXPECT_TRUE(events.empty());

    // Setting the amount it already has raises no event.
    car->SetAmount(4);
    EXPECT_TRUE(events.empty());
    car->SetOwned(true);
    events.clear();
    EXPECT_TRUE(inventory.Remove(id, 4));
    EXPECT_EQ(car->Amount(), 0);
    // Giving up the last card does not take ownership away.
    EXPECT_TRUE(car->Owned());
}

TEST_F(PlayerInventoryTest, CardsNeverWrapPastTheLargestCount) {
    car->SetAmount(INT32_MAX - 1);
    // The plain sum would pass the 32-bit limit by 4. The amount stops at the limit and the call
    // still reports success, although only one card fitted.
    EXPECT_TRUE(inventory.Add(car->GetUniqueId(), 5));
    EXPECT_EQ(car->Amount(), INT32_MAX);
}

TEST_F(PlayerInventoryTest, LookupsByIdAndKind) {
    const auto engine = inventory.GetItems<CarEngineData::PartItem>().front();
    EXPECT_EQ(inventory.GetItem<CarData::CarItem>(car->GetUniqueId()), car);
    // A known id of another kind throws, while an unknown id gives null, so a caller has to allow
    // for both.
    EXPECT_THROW(inventory.GetItem<CarData::CarItem>(engine->GetUniqueId()), std::bad_cast);
    EXPECT_EQ(inventory.GetItem<CarData::CarItem>(UniqueId::Generate()), nullptr);
    EXPECT_EQ(inventory.GetItems<CarSteeringSystemData::PartItem>().size(), ShippedConfig()->CarSteeringSystems().Count());
    EXPECT_EQ(inventory.GetItems<ItemData::BaseItem>().size(), inventory.Count());

    // A second item under a known id is ignored and its events are not relayed.
    auto twin = std::make_shared<CarData::CarItem>(ShippedConfig()->Cars().begin()->second, ShippedRarities(), nullptr);
    inventory.Register(twin);
    EXPECT_NE(inventory.GetItem(twin->GetUniqueId()), twin);
    twin->SetAmount(9);
    EXPECT_TRUE(events.empty());
}

TEST_F(PlayerInventoryTest, SortedListsGoByTourThenRarityKeepingRegistrationOrderOnTies) {
    const auto cars = inventory.GetAllCars();
    ASSERT_EQ(cars.size(), ShippedConfig()->Cars().Count());
    std::vector<std::tuple<int, int, std::size_t>> keys;
    const auto registered = inventory.GetItems<CarData::CarItem>();
    for (const auto& item : cars) {
        const auto& config = *std::dynamic_pointer_cast<CarData::CarItem>(item)->Data()->Config();
        // The place in registration order is the last part of the key. Two cars with the same tour
        // and rarity are therefore in order only if the one registered earlier comes first.
        const auto position = static_cast<std::size_t>(std::find(registered.begin(), registered.end(), item) - registered.begin());
        keys.emplace_back(config.UnlockedTour(), static_cast<int>(config.Rarity()), position);
    }
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_TRUE(inventory.GetAllSuspensions().empty());
}

}  // namespace
}  // namespace torvane::User
