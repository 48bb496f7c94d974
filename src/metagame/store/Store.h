#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/store/Currency.h"
#include "config/store/IBuyable.h"
#include "foundation/core/TimeSpan.h"
#include "foundation/tasks/Task.h"
#include "foundation/time/DateTime.h"
#include "metagame/store/IBuyer.h"
#include "metagame/store/Order.h"
#include "metagame/store/OrderCollection.h"
#include "metagame/time/UtcClock.h"
#include "platform/engine/core/Event.h"

namespace torvane::Store {

// Sells buyables for virtual currency to one buyer: checks a purchase, takes the price from
// the buyer's wallet, delivers the order when its time comes and hands the rewards to the
// buyer on claim. Its clock reading advances only in UpdateOrders. Main thread only.
class Store {
public:
    // The buyer and the clock must outlive the store.
    explicit Store(IBuyer& buyer, const UtcClock& clock = TrustedClock::Instance());
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Once a frame: every order takes its next steps, then the finished ones leave. An order
    // whose step throws is logged and, while its result is unset, faulted as Canceled; the
    // other orders go on.
    void UpdateOrders();

    // The result is often set before Buy returns: a refused purchase at once, a paid one on payment.
    Task<Order::Result> Buy(std::shared_ptr<const IBuyable> buyable, Currency currency, std::string placement = {});
    OrderError CanBuy(const IBuyable& buyable, Currency currency) const;
    OrderError CanBuy(const IBuyable& buyable, Currency currency, std::any& reason) const;
    static Currency GetBestCurrencyForBuyable(const IBuyable& buyable);
    std::vector<std::shared_ptr<Order>> GetOrdersForBuyable(const IBuyable& buyable) const;

    void ClaimOrder(const std::shared_ptr<Order>& order, const std::function<void(bool)>& callback = {});
    bool CanClaimOrder(const Order& order) const;
    std::optional<std::int32_t> GetOrderClaimCost(const Order& order) const;

    DateTime CalculateDeliverTimeVip(DateTime deliverOriginal, DateTime deliverTimeNoVip, DateTime boughtTime) const;
    TimeSpan GetOrderRemainingTime(const Order& order) const;
    TimeSpan GetOrderRemainingTimeNoVip(const Order& order) const;
    TimeSpan GetOrderRemainingTimeVip(const Order& order) const;
    TimeSpan GetActualOrderRemainingTime(const Order& order) const;
    TimeSpan GetOrderNoVipDeliveryTime(const Order& order) const;

    DateTime Now() const { return _now; }

    platform::engine::Event<Order&>& OrderAdded() { return _orderAdded; }
    platform::engine::Event<Order&>& OrderFinished() { return _orderFinished; }

private:
    void UpdateOrder(const std::shared_ptr<Order>& order);
    // False when a price could not be taken; what was taken before it is logged.
    bool TakePayment(Order& order);

    IBuyer& _buyer;
    const UtcClock* _clock;
    DateTime _now;
    platform::engine::Event<Order&> _orderAdded;
    platform::engine::Event<Order&> _orderFinished;
    platform::engine::Event<Order&>::Subscription _addedRelay = 0;
    platform::engine::Event<Order&>::Subscription _finishedRelay = 0;
    std::vector<std::shared_ptr<Order>> _walk;
};

}  // namespace torvane::Store
