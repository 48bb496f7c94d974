/*
 * Checks the Store's purchase rules through LedgerBuyer, then drives Order and OrderCollection by
 * hand. A purchase asks the buyer, checks each balance, debits, and either claims at once or waits
 * for its delivery time; the ledger makes the wallet part of that path visible. Results can be
 * read straight after Buy because the returned task is already complete in these cases. Finished
 * orders stay in the buyer's collection until UpdateOrders, so tests count orders both before and
 * after that call.
 */
#include "metagame/store/Store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/chests/SettableClock.h"
#include "metagame/store/LedgerBuyer.h"
#include "metagame/store/StoreTestDoubles.h"
#include "support/LogCapture.h"

namespace torvane::Store {
namespace {

using Tests::LedgerBuyer;
using Tests::Pack;
using Strings = std::vector<std::string>;

// An omitted price means the pack isn't sold for that currency. The default id is generated anew
// at each call, so packs are distinct buyables unless a test passes the same id.
std::shared_ptr<Pack> Priced(std::optional<int> soft, std::optional<int> hard, std::optional<int> item = std::nullopt,
                             std::optional<int> delivery = std::nullopt, std::optional<bool> free = std::nullopt,
                             UniqueId id = UniqueId::Generate()) {
    return std::make_shared<Pack>(id, BuyableInfo(soft, hard, item, delivery, free));
}

// The store is built from the buyer and the clock, so both must be declared before it. Each test
// gets fresh ones.
class StoreTest : public ::testing::Test {
protected:
    testing::SettableClock clock;
    LedgerBuyer buyer;
    Store store{buyer, clock};
};

TEST_F(StoreTest, ExactBalanceBuysAndClaimsBeforeBuyReturns) {
    buyer.soft = 100;
    int added = 0;
    int finished = 0;
    store.OrderAdded().Subscribe([&](Order&) { ++added; });
    store.OrderFinished().Subscribe([&](Order&) { ++finished; });
    auto result = store.Buy(Priced(100, std::nullopt), Currency::Soft);
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    EXPECT_EQ(result.Result().first, OrderError::None);
    EXPECT_EQ(result.Result().second->State(), OrderState::Claimed);
    // The balance is checked before it is debited, and each happens once.
    EXPECT_EQ(buyer.ledger, (Strings{"has soft 100", "debit soft 100"}));
    EXPECT_EQ(buyer.soft, 0);
    EXPECT_EQ(buyer.granted, 1);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(finished, 1);
    // Claimed, but still listed until the next update.
    EXPECT_EQ(buyer.Orders().Count(), 1u);
    store.UpdateOrders();
    EXPECT_EQ(buyer.Orders().Count(), 0u);
}

// One refused purchase: what is asked for and the error that both the result and the order must
// carry.
struct RefusalCase {
    const char* name;
    std::shared_ptr<Pack> pack;
    Currency currency;
    OrderError error;
};

// The cases share one buyer, which works because a refusal leaves the balances for the next case
// as they were. With 99 soft, the pack at 100 fails by a single coin; the other cases fail because
// the pack has no price in the currency asked for.
TEST_F(StoreTest, RefusedPurchasesFaultTheOrderAndTakeNothing) {
    buyer.soft = 99;
    buyer.hard = 5;
    const std::vector<RefusalCase> cases = {
        {"one coin short", Priced(100, std::nullopt), Currency::Soft, OrderError::NotEnoughCurrency},
        {"no price at all", Priced(std::nullopt, std::nullopt), Currency::Unknown, OrderError::CurrencyNotAvailable},
        {"soft asked of a hard-only pack", Priced(std::nullopt, 3), Currency::Soft, OrderError::CurrencyNotAvailable},
        {"free asked without the free flag", Priced(std::nullopt, std::nullopt), Currency::Free, OrderError::CurrencyNotAvailable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int granted = buyer.granted;
        auto result = store.Buy(c.pack, c.currency);
        ASSERT_TRUE(result.IsCompletedSuccessfully());
        EXPECT_EQ(result.Result().first, c.error);
        EXPECT_EQ(result.Result().second->State(), OrderState::Faulted);
        EXPECT_EQ(result.Result().second->Faulted().first, c.error);
        EXPECT_EQ(buyer.granted, granted);
    }
    EXPECT_EQ(buyer.hard, 5);
    // Faulted orders leave the collection at an update just as claimed ones do.
    store.UpdateOrders();
    EXPECT_EQ(buyer.Orders().Count(), 0u);
}

TEST_F(StoreTest, VetoKeepsTheBuyersReason) {
    buyer.soft = 100;
    buyer.veto = [](const IBuyable&) { return true; };
    auto result = store.Buy(Priced(1, std::nullopt), Currency::Soft);
    EXPECT_EQ(result.Result().first, OrderError::BuyerCantBuy);
    // The buyer's reason travels unchanged in the second half of Faulted(); any_cast throws if its
    // type is not std::string.
    EXPECT_EQ(std::any_cast<std::string>(result.Result().second->Faulted().second), "vetoed");
    // The veto is decided before the wallet is asked anything.
    EXPECT_TRUE(buyer.ledger.empty());
}

// The ledger holds the exact wallet calls expected, in order, so an extra or swapped call fails
// the case.
struct PaymentCase {
    const char* name;
    std::shared_ptr<Pack> pack;
    Currency currency;
    Strings ledger;
};

// Checks and debits have separate orders: for soft and hard, the hard balance is checked first but
// soft is taken first. Both checks come before the first debit. With all three prices the item
// price of 4 is neither checked nor taken. The free pack passes false rather than nullopt and is
// still bought without a wallet call, so it is the presence of the flag that counts here.
TEST_F(StoreTest, PairsOfCurrenciesAreCheckedAndTakenInTheirOrder) {
    const std::vector<PaymentCase> cases = {
        {"soft and hard", Priced(10, 2), Currency::Unknown, {"has hard 2", "has soft 10", "debit soft 10", "debit hard 2"}},
        {"hard and cards", Priced(std::nullopt, 2, 4), Currency::Unknown, {"has hard 2", "has item 4", "debit hard 2", "debit item 4"}},
        {"soft and cards", Priced(10, std::nullopt, 4), Currency::SoftItem, {"has soft 10", "has item 4", "debit soft 10", "debit item 4"}},
        {"all three prices pay soft and hard",
         Priced(10, 2, 4),
         Currency::Unknown,
         {"has hard 2", "has soft 10", "debit soft 10", "debit hard 2"}},
        {"free", Priced(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false), Currency::Unknown, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The balances are refilled each round because a case can spend them down to zero.
        buyer.soft = 10;
        buyer.hard = 2;
        buyer.cards = 4;
        buyer.ledger.clear();
        auto result = store.Buy(c.pack, c.currency);
        EXPECT_EQ(result.Result().first, OrderError::None);
        EXPECT_EQ(buyer.ledger, c.ledger);
    }
    // The count is not reset between rounds, so five cases give five grants.
    EXPECT_EQ(buyer.granted, 5);
}

// Both checks pass with 10 soft and 2 hard. The soft debit then succeeds and runs the hook, which
// empties hard, so the hard debit of 2 is refused. The order faults without a grant, and the log
// names the soft coins that had already gone.
TEST_F(StoreTest, ADebitRefusedAfterTheCheckGrantsNothing) {
    testing::LogCapture log;
    buyer.soft = 10;
    buyer.hard = 2;
    // A listener on the balances spends the hard currency between the two debits.
    buyer.afterDebit = [&] { buyer.hard = 0; };
    auto result = store.Buy(Priced(10, 2), Currency::SoftHard);
    EXPECT_EQ(result.Result().first, OrderError::NotEnoughCurrency);
    EXPECT_EQ(result.Result().second->State(), OrderState::Faulted);
    EXPECT_EQ(buyer.granted, 0);
    EXPECT_TRUE(log.Contains("already taken: 10 soft"));
}

// Follows one order through its hour: paid at the start, still pending at 3599 seconds, delivered
// at 3600, granted only by the claim.
TEST_F(StoreTest, TimedOrderIsPaidAtOnceDeliveredOnTimeAndClaimedOnRequest) {
    buyer.soft = 10;
    auto result = store.Buy(Priced(10, std::nullopt, std::nullopt, 3600), Currency::Soft);
    ASSERT_TRUE(result.IsCompletedSuccessfully());
    const auto order = result.Result().second;
    EXPECT_EQ(order->State(), OrderState::PendingDelivery);
    EXPECT_EQ(buyer.soft, 0);
    // The buyer has no VIP, so the full delivery time applies.
    EXPECT_EQ(*order->DeliverTime() - *order->BoughtTime(), TimeSpan::FromSeconds(3600));
    buyer.hard = 60;  // skipping the hour costs 60
    EXPECT_TRUE(store.CanClaimOrder(*order));
    // One coin below the skip cost, so the pending order can't be claimed.
    buyer.hard = 59;
    EXPECT_FALSE(store.CanClaimOrder(*order));

    // One second early, to show that delivery does not happen before the exact time.
    clock.Advance(TimeSpan::FromSeconds(3599));
    store.UpdateOrders();
    EXPECT_EQ(order->State(), OrderState::PendingDelivery);
    EXPECT_EQ(store.GetOrderRemainingTime(*order), TimeSpan::FromSeconds(1));
    clock.Advance(TimeSpan::FromSeconds(1));
    store.UpdateOrders();
    EXPECT_EQ(order->State(), OrderState::Delivered);
    EXPECT_EQ(buyer.granted, 0);
    // Hard is still 59, but a delivered order costs nothing to claim.
    EXPECT_TRUE(store.CanClaimOrder(*order));
    EXPECT_EQ(store.GetOrderClaimCost(*order), 0);

    store.ClaimOrder(order);
    EXPECT_EQ(order->State(), OrderState::Claimed);
    EXPECT_EQ(buyer.granted, 1);
    EXPECT_EQ(order->ClaimedTime(), clock.UtcNow());
}

TEST_F(StoreTest, PendingOrderCanBeClaimedEarlyForItsSkipCost) {
    buyer.soft = 10;
    buyer.hard = 60;
    auto order = store.Buy(Priced(10, std::nullopt, std::nullopt, 3600), Currency::Soft).Result().second;
    // Drops the lines from the purchase, leaving only those the claim writes.
    buyer.ledger.clear();
    bool claimed = false;
    store.ClaimOrder(order, [&](bool ok) { claimed = ok; });
    EXPECT_TRUE(claimed);
    // The clock has not moved, so the full hour is skipped: 3600 / 60 = 60 hard, checked and then
    // debited.
    EXPECT_EQ(buyer.ledger, (Strings{"has hard 60", "debit hard 60"}));
    EXPECT_EQ(buyer.hard, 0);
    EXPECT_EQ(buyer.granted, 1);
}

// The same object may be bought again while its earlier orders are listed, but another object with
// the same id is refused until they are gone. The refused attempt is listed as well, which makes
// three orders for the id. The update removes all three, and the copy can then be bought.
TEST_F(StoreTest, SameIdFromAnotherObjectWaitsForTheOrderToLeave) {
    buyer.soft = 100;
    const UniqueId id = UniqueId::Generate();
    auto pack = Priced(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, id);
    EXPECT_EQ(store.Buy(pack, Currency::Soft).Result().first, OrderError::None);
    EXPECT_EQ(store.Buy(pack, Currency::Soft).Result().first, OrderError::None);
    auto copy = Priced(1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, id);
    EXPECT_EQ(store.Buy(copy, Currency::Soft).Result().first, OrderError::ClaimablePending);
    EXPECT_EQ(store.GetOrdersForBuyable(*copy).size(), 3u);
    store.UpdateOrders();
    EXPECT_EQ(store.Buy(copy, Currency::Soft).Result().first, OrderError::None);
}

// An exception in one order's handling must not stop the update for the rest, nor escape from
// UpdateOrders.
TEST_F(StoreTest, AFailingOrderIsLoggedAndTheOthersGoOn) {
    testing::LogCapture log;
    buyer.soft = 20;
    auto first = store.Buy(Priced(10, std::nullopt, std::nullopt, 60), Currency::Soft).Result().second;
    auto second = store.Buy(Priced(10, std::nullopt, std::nullopt, 60), Currency::Soft).Result().second;
    // Subscribed after both purchases, so it sees only the later changes. It throws for the first
    // order alone, which shows that the second is still delivered.
    buyer.Orders().StateChanged().Subscribe([&](Order& order) {
        if (&order == first.get()) throw std::runtime_error("listener broke");
    });
    clock.Advance(TimeSpan::FromSeconds(60));
    EXPECT_NO_THROW(store.UpdateOrders());
    EXPECT_EQ(second->State(), OrderState::Delivered);
    EXPECT_TRUE(log.Contains("listener broke"));

    // A throwing veto does not escape from Buy either; the purchase ends as Canceled.
    buyer.veto = [](const IBuyable&) -> bool { throw std::runtime_error("veto broke"); };
    auto refused = store.Buy(Priced(1, std::nullopt), Currency::Soft);
    EXPECT_EQ(refused.Result().first, OrderError::Canceled);
}

// A multiplier of 3 turns 3600 seconds into 1200. After 1190 seconds the VIP time has 10 left,
// which equals the buyer's MinTimeToClaim and is reported as zero. The time without VIP is not
// shortened: 3600 - 1190 = 2410.
TEST_F(StoreTest, VipSpeedsTheDeliveryAndShortRemaindersCountAsNone) {
    buyer.soft = 10;
    buyer.hasVip = true;
    buyer.vipMultiplier = 3.0f;
    auto order = store.Buy(Priced(10, std::nullopt, std::nullopt, 3600), Currency::Soft).Result().second;
    EXPECT_EQ(*order->DeliverTime() - *order->BoughtTime(), TimeSpan::FromSeconds(1200));
    EXPECT_EQ(*order->DeliverTimeNoVip() - *order->BoughtTime(), TimeSpan::FromSeconds(3600));
    EXPECT_TRUE(order->Vip());
    EXPECT_EQ(store.GetActualOrderRemainingTime(*order), TimeSpan::FromSeconds(1200));
    clock.Advance(TimeSpan::FromSeconds(1190));
    store.UpdateOrders();
    EXPECT_EQ(store.GetOrderRemainingTimeVip(*order), TimeSpan());
    EXPECT_EQ(store.GetOrderRemainingTimeNoVip(*order), TimeSpan::FromSeconds(2410));
}

// Walks an order through its states without a Store, so the calls must come in the order the state
// machine accepts.
TEST(OrderTest, StateChangesResultAndFinishedCallbacks) {
    auto pack = Priced(1, std::nullopt);
    auto order = std::make_shared<Order>(pack, Currency::Soft, "");
    OrderCollection orders;
    int changes = 0;
    int finished = 0;
    orders.StateChanged().Subscribe([&](Order&) { ++changes; });
    orders.Finished().Subscribe([&](Order&) { ++finished; });
    EXPECT_TRUE(orders.Add(order));
    EXPECT_FALSE(orders.Add(order));

    order->RequestPayment();
    // Requesting payment raises no change event.
    EXPECT_EQ(changes, 0);
    const DateTime now = *DateTime::FromCivil({2026, 1, 1});
    order->WaitPayment();
    order->Buy(now, now, now);
    // The order counts as finished for its listeners once it is bought, and its task completes
    // then, well before the claim.
    EXPECT_EQ(finished, 1);
    ASSERT_TRUE(order->GetTask().IsCompletedSuccessfully());
    EXPECT_EQ(order->GetTask().Result(), (Order::Result{OrderError::None, order}));
    order->Deliver();
    order->WillClaim(now);
    // The first WillClaim has moved the order on, so a repeat throws, and the bought time can no
    // longer be set.
    EXPECT_THROW(order->WillClaim(now), InvalidOperationException);
    EXPECT_THROW(order->SetBoughtTime(now), InvalidOperationException);
    order->Claim();
    EXPECT_EQ(finished, 1);
    // WaitPayment, Buy, Deliver, WillClaim and Claim give one change each; the calls that threw
    // add none.
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(order->Vip());

    auto faulted = std::make_shared<Order>(pack, Currency::Soft, "");
    orders.Add(faulted);
    // Taken before the fault, to show that a task already handed out receives the error.
    auto task = faulted->GetTask();
    faulted->Fault(OrderError::NotEnoughCurrency, std::any());
    // A fault raises Finished but not StateChanged.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(task.Result().first, OrderError::NotEnoughCurrency);

    // Built from its times, the order starts out as bought and can be delivered directly.
    auto delivered = std::make_shared<Order>(pack, now, now, now);
    delivered->Deliver();
    orders.Add(delivered);
    int removed = 0;
    orders.Removed().Subscribe([&](Order&) { ++removed; });
    // The claimed and the faulted order go; the delivered one stays because it is still to be
    // claimed.
    EXPECT_EQ(orders.RemoveFinished(), 2);
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(orders.Contains(delivered));
}

// The lambda returns only the task, so the last owner of the order is gone before the task is
// read. The task then completes as Canceled, so nobody waits on it forever.
TEST(OrderTest, AnAbandonedOrderResolvesAsCanceled) {
    Task<Order::Result> task = [] {
        auto order = std::make_shared<Order>(Priced(1, std::nullopt), Currency::Soft, "");
        return order->GetTask();
    }();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result().first, OrderError::Canceled);
}

}  // namespace
}  // namespace torvane::Store
