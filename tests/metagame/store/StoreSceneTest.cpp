/*
 * Runs a Store against the plain Profile buyer, whose soft balance shows directly what was paid
 * and what was granted. Without a delivery time the rewards arrive inside Buy; with one, payment
 * is taken at once and the rewards wait for ClaimOrder. Time moves only when a test advances the
 * clock, and a due order changes state only at the next UpdateOrders.
 */
#include <gtest/gtest.h>

#include "metagame/chests/SettableClock.h"
#include "metagame/store/Store.h"
#include "metagame/store/StoreTestDoubles.h"

namespace torvane::Store {
namespace {

using Tests::Pack;
using Tests::Profile;
using Tests::SoftCurrency;

// Costs 10 soft and gives back 10 + 100, so one full purchase raises the soft balance by 100.
std::shared_ptr<Pack> TwoRewardPack(std::optional<int> deliverySeconds) {
    auto pack = std::make_shared<Pack>(UniqueId::Generate(), BuyableInfo(10, std::nullopt, std::nullopt, deliverySeconds, std::nullopt));
    pack->AddReward(std::make_shared<SoftCurrency>(10));
    pack->AddReward(std::make_shared<SoftCurrency>(100));
    return pack;
}

// The store package's own scene: an immediate purchase and one with a delivery time.
TEST(StoreSceneTest, PackPurchaseGrantsItsRewardsBeforeBuyReturns) {
    testing::SettableClock clock;
    Profile buyer(UniqueId::Generate(), 1, 100);
    Store store(buyer, clock);
    auto pack = TwoRewardPack(std::nullopt);
    EXPECT_EQ(store.CanBuy(*pack, Currency::Hard), OrderError::CurrencyNotAvailable);
    EXPECT_EQ(store.CanBuy(*pack, Currency::Soft), OrderError::None);

    auto result = store.Buy(pack, Currency::Soft);
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    EXPECT_EQ(result.Result().first, OrderError::None);
    EXPECT_EQ(result.Result().second->State(), OrderState::Claimed);
    EXPECT_EQ(buyer.SoftCurrency, 100 - 10 + 10 + 100);
    // A claimed order stays in the buyer's collection until an update removes it.
    store.UpdateOrders();
    EXPECT_EQ(buyer.Orders().Count(), 0u);
}

TEST(StoreSceneTest, TimedPurchaseReachesTheBuyerOnlyAtTheClaim) {
    testing::SettableClock clock;
    Profile buyer(UniqueId::Generate(), 1, 100);
    Store store(buyer, clock);
    auto result = store.Buy(TwoRewardPack(2), Currency::Soft);
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    const auto order = result.Result().second;
    EXPECT_EQ(order->State(), OrderState::PendingDelivery);

    for (int frame = 0; frame < 90; ++frame) {
        // Integer division makes each frame 33 ms, so 90 frames advance 2970 ms, past the 2 second
        // delivery.
        clock.Advance(TimeSpan::FromMilliseconds(1000 / 30));
        store.UpdateOrders();
    }
    EXPECT_EQ(order->State(), OrderState::Delivered);
    // Only the price has moved so far: 100 - 10.
    EXPECT_EQ(buyer.SoftCurrency, 90);
    bool claimed = false;
    store.ClaimOrder(order, [&](bool ok) { claimed = ok; });
    EXPECT_TRUE(claimed);
    EXPECT_EQ(buyer.SoftCurrency, 200);
}

}  // namespace
}  // namespace torvane::Store
