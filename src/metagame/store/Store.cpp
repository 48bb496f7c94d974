/*
 * Drives each order through a state machine: check, payment, delivery wait, claim. Buy adds an
 * order and runs its first steps at once; UpdateOrders later moves on the ones still waiting, and
 * ClaimOrder finishes delivered ones or pays to skip the wait. All of them share UpdateOrder,
 * which keeps stepping until an order has to wait or ends. Every time calculation uses the stored
 * reading _now, so results stay the same between two calls of UpdateOrders.
 */
#include "metagame/store/Store.h"

#include <cmath>
#include <exception>

#include "config/store/CurrencyChoice.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"

namespace torvane::Store {

namespace {

// A deliver time already past gives zero instead of a negative wait.
TimeSpan AtLeastZero(TimeSpan span) { return span < TimeSpan() ? TimeSpan() : span; }

// Milliseconds to the nearest whole one, halves away from zero.
TimeSpan RoundedMilliseconds(double milliseconds) {
    // NaN and infinity have no integer value to cast to, so they become an empty span.
    if (!std::isfinite(milliseconds)) return TimeSpan();
    return TimeSpan::FromMilliseconds(static_cast<std::int64_t>(std::round(milliseconds)));
}

}  // namespace

Store::Store(IBuyer& buyer, const UtcClock& clock) : _buyer(buyer), _clock(&clock), _now(clock.UtcNow()) {
    _addedRelay = _buyer.Orders().Added().Subscribe([this](Order& order) { _orderAdded.Invoke(order); });
    _finishedRelay = _buyer.Orders().Finished().Subscribe([this](Order& order) { _orderFinished.Invoke(order); });
}

// The relays capture this and the buyer outlives the store, so a relay left subscribed would call
// into a destroyed object.
Store::~Store() {
    _buyer.Orders().Added().Unsubscribe(_addedRelay);
    _buyer.Orders().Finished().Unsubscribe(_finishedRelay);
}

void Store::UpdateOrders() {
    // Read once per pass, so every order is judged at the same instant.
    _now = _clock->UtcNow();
    // Walks a copy, because handlers run by a step may add or remove orders and invalidate the
    // set's iterators. The copied pointers also keep each order alive until its turn.
    _walk.assign(_buyer.Orders().begin(), _buyer.Orders().end());
    for (const auto& order : _walk) UpdateOrder(order);
    _walk.clear();
    // Also clears out orders that ended between passes, such as one refused in Buy or claimed by
    // the player.
    _buyer.Orders().RemoveFinished();
}

Task<Order::Result> Store::Buy(std::shared_ptr<const IBuyable> buyable, Currency currency, std::string placement) {
    if (!buyable) throw ArgumentException("A purchase needs a buyable.", "buyable");
    // Settled before the order is built, so the check and the debit work with the same currency.
    // If it is still Unknown, the first step faults the order with CurrencyNotAvailable.
    if (currency == Currency::Unknown) currency = GetBestCurrencyForBuyable(*buyable);
    auto order = std::make_shared<Order>(std::move(buyable), currency, std::move(placement));
    order->SetUniqueId(UniqueId::Generate());
    // Must come before the first step: Add attaches the relays, and a purchase refused at once
    // would otherwise finish without the collection's subscribers hearing of it.
    _buyer.Orders().Add(order);
    UpdateOrder(order);
    return order->GetTask();
}

OrderError Store::CanBuy(const IBuyable& buyable, Currency currency) const {
    std::any reason;
    return CanBuy(buyable, currency, reason);
}

// Tests run in a fixed order and the first failure wins: no usable currency, the buyer's own
// refusal, a pending order with the same id, then the price. Only the buyer is handed the reason
// to fill.
OrderError Store::CanBuy(const IBuyable& buyable, Currency currency, std::any& reason) const {
    if (currency == Currency::Unknown) currency = GetBestCurrencyForBuyable(buyable);
    if (currency == Currency::Unknown) {
        reason.reset();
        return OrderError::CurrencyNotAvailable;
    }
    if (!_buyer.CanBuy(buyable, reason)) return OrderError::BuyerCantBuy;
    for (const auto& order : _buyer.Orders()) {
        const auto& other = order->Buyable();
        // The order being checked is already in the collection, so the address test keeps it from
        // blocking itself. A second order for the very same object passes too; a different object
        // with an equal id does not.
        if (other && other.get() != &buyable && other->GetUniqueId() == buyable.GetUniqueId()) return OrderError::ClaimablePending;
    }
    const auto& info = buyable.BuyInfo();
    const auto soft = info.SoftCurrency();
    const auto hard = info.HardCurrency();
    const bool item = info.ItemCurrency().HasValue();
    IWallet& wallet = _buyer.Wallet();
    // Wrapped in lambdas so that the wallet is asked only after the chosen case has found its
    // price present.
    const auto softTest = [&] { return wallet.HasEnoughSoftCurrency(soft.Value()); };
    const auto hardTest = [&] { return wallet.HasEnoughHardCurrency(hard.Value()); };
    const auto itemTest = [&] { return wallet.HasEnoughItemCurrency(buyable); };
    switch (currency) {
        case Currency::Soft:
            if (!soft.HasValue()) return OrderError::CurrencyNotAvailable;
            return softTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::Hard:
            if (!hard.HasValue()) return OrderError::CurrencyNotAvailable;
            return hardTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::Item:
            if (!item) return OrderError::CurrencyNotAvailable;
            return itemTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::SoftHard:
            // A mixed currency needs both prices. A missing one means CurrencyNotAvailable,
            // whatever the balances; falling short on either gives NotEnoughCurrency.
            if (!hard.HasValue() || !soft.HasValue()) return OrderError::CurrencyNotAvailable;
            return hardTest() && softTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::SoftItem:
            if (!soft.HasValue() || !item) return OrderError::CurrencyNotAvailable;
            return softTest() && itemTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::HardItem:
            if (!hard.HasValue() || !item) return OrderError::CurrencyNotAvailable;
            return hardTest() && itemTest() ? OrderError::None : OrderError::NotEnoughCurrency;
        case Currency::Free: return info.IsFree().has_value() ? OrderError::None : OrderError::CurrencyNotAvailable;
        default: return OrderError::None;
    }
}

Currency Store::GetBestCurrencyForBuyable(const IBuyable& buyable) { return torvane::Store::GetBestCurrencyForBuyable(buyable); }

std::vector<std::shared_ptr<Order>> Store::GetOrdersForBuyable(const IBuyable& buyable) const {
    std::vector<std::shared_ptr<Order>> found;
    for (const auto& order : _buyer.Orders()) {
        // Matches by id alone, so orders made from different objects for the same buyable are all
        // found.
        if (order->Buyable() && order->Buyable()->GetUniqueId() == buyable.GetUniqueId()) found.push_back(order);
    }
    return found;
}

void Store::UpdateOrder(const std::shared_ptr<Order>& order) {
    try {
        // Each round takes one step and then looks at the new state, so a purchase with a delivery
        // time of 0 and auto-claim runs from RequestPayment to its claim within a single Buy. A
        // return leaves the order as it is for a later call.
        for (;;) {
            switch (order->State()) {
                case OrderState::RequestPayment: {
                    std::any reason;
                    const OrderError error = CanBuy(*order->Buyable(), order->GetCurrency(), reason);
                    if (error != OrderError::None) {
                        order->Fault(error, std::move(reason));
                        return;
                    }
                    order->WaitPayment();
                    break;
                }
                case OrderState::WaitingPayment: {
                    // Taken before the debit, so the order carries the buyer's hash from before
                    // the payment.
                    order->StateHash = _buyer.StateHash();
                    // A refused debit grants nothing: the balances moved since the check.
                    if (!TakePayment(*order)) {
                        order->Fault(OrderError::NotEnoughCurrency, std::any());
                        return;
                    }
                    const auto delivery = order->Buyable()->BuyInfo().DeliveryTime();
                    const DateTime undelayed = _now + TimeSpan::FromSeconds(delivery.count());
                    // The order keeps both times. Bought with VIP at a multiplier of 2, an 8-hour
                    // delivery is due after 4 hours, with 8 hours kept as the undelayed time;
                    // without VIP both are 8 hours.
                    order->Buy(_now, CalculateDeliverTimeVip(undelayed, undelayed, _now), undelayed);
                    break;
                }
                case OrderState::PendingDelivery:
                    // A deliver time equal to _now counts as due. An order with no deliver time
                    // stays pending.
                    if (!order->DeliverTime() || _now < *order->DeliverTime()) return;
                    order->Deliver();
                    break;
                case OrderState::Delivered:
                    // Without auto-claim the order waits here until ClaimOrder is called for it.
                    if (order->Buyable()->BuyInfo().AutoClaim()) ClaimOrder(order);
                    return;
                default: return;
            }
        }
    } catch (const std::exception& error) {
        // Caught at the level of one order, so a step that throws inside Buy ends in the order's
        // task and not in an exception to the caller.
        Logger::LogError("Store: order {0} failed: {1}", order->ToString(), error.what());
        if (!order->HasResult()) order->Fault(OrderError::Canceled, std::any());
    }
}

bool Store::TakePayment(Order& order) {
    const IBuyable& buyable = *order.Buyable();
    const auto& info = buyable.BuyInfo();
    const std::int32_t soft = info.SoftCurrency().Value();
    const std::int32_t hard = info.HardCurrency().Value();
    IWallet& wallet = _buyer.Wallet();
    std::string taken;
    // Every debit goes through here, so taken lists what was already paid. If SoftHard takes 100
    // soft and the hard debit is refused, the log names the hard price and ends with "already
    // taken: 100 soft".
    const auto debit = [&](bool ok, const std::string& what) {
        if (ok) {
            taken += (taken.empty() ? "" : ", ") + what;
        } else {
            Logger::LogError("Store: the wallet refused {0} for order {1}{2}", what, order.GetUniqueId(),
                             taken.empty() ? std::string() : "; already taken: " + taken);
        }
        return ok;
    };
    const auto softDebit = [&] { return debit(wallet.DebitSoftCurrency(soft), std::to_string(soft) + " soft"); };
    const auto hardDebit = [&] { return debit(wallet.DebitHardCurrency(hard), std::to_string(hard) + " hard"); };
    const auto itemDebit = [&] { return debit(wallet.DebitItemCurrency(buyable), "the item price"); };
    switch (order.GetCurrency()) {
        case Currency::Soft: return softDebit();
        case Currency::Hard: return hardDebit();
        case Currency::Item: return itemDebit();
        // The second debit is tried only when the first went through.
        case Currency::SoftHard: return softDebit() && hardDebit();
        case Currency::SoftItem: return softDebit() && itemDebit();
        case Currency::HardItem: return hardDebit() && itemDebit();
        // Free ends up here: nothing is debited and the payment counts as made.
        default: return true;
    }
}

// Claims a delivered order, or pays hard currency to skip the wait of a pending one and then
// claims it. The callback is optional and, unless something throws, is called once before the
// method returns.
void Store::ClaimOrder(const std::shared_ptr<Order>& order, const std::function<void(bool)>& callback) {
    const auto answer = [&](bool claimed) {
        if (callback) callback(claimed);
    };
    if (!order || !CanClaimOrder(*order)) {
        answer(false);
        return;
    }
    if (order->State() == OrderState::PendingDelivery) {
        // The cost can be dereferenced because CanClaimOrder has just required one for a pending
        // order.
        if (!_buyer.Wallet().DebitHardCurrency(*GetOrderClaimCost(*order))) {
            answer(false);
            return;
        }
        order->Deliver();
        // Runs the Delivered step, which may claim the order through a nested call. The state test
        // below keeps its rewards from being handed over a second time.
        UpdateOrder(order);
        // A restored order of an auto-claimed buyable has just been claimed by its step.
        if (order->State() != OrderState::Delivered) {
            answer(order->State() == OrderState::Claimed);
            return;
        }
    }
    // An order in WillClaim fails CanClaimOrder, so another claim made while the buyer takes the
    // rewards is turned away.
    order->WillClaim(_now);
    _buyer.Buy(*order->Buyable());
    order->Claim();
    answer(true);
}

bool Store::CanClaimOrder(const Order& order) const {
    if (order.State() == OrderState::Delivered) return true;
    if (order.State() != OrderState::PendingDelivery) return false;
    const auto cost = GetOrderClaimCost(order);
    return cost && _buyer.Wallet().HasEnoughHardCurrency(*cost);
}

// Zero means the claim is free, while an empty result means the wait has no price and cannot be
// skipped. Apart from Delivered the state is not looked at; CanClaimOrder tests it first.
std::optional<std::int32_t> Store::GetOrderClaimCost(const Order& order) const {
    if (order.State() == OrderState::Delivered) return 0;
    if (!order.DeliverTime()) return std::nullopt;
    return _buyer.GetSkipDeliveryCost(GetOrderRemainingTime(order));
}

DateTime Store::CalculateDeliverTimeVip(DateTime deliverOriginal, DateTime deliverTimeNoVip, DateTime boughtTime) const {
    const float multiplier = _buyer.VipSpeedMultiplier();
    // Written as a negated comparison so that a NaN multiplier is turned away along with zero and
    // negative ones.
    if (!_buyer.HasVip() || !(multiplier > 0.0f)) return deliverOriginal;
    // Scales the whole undelayed wait, counted from the purchase: 3 days at a multiplier of 1.5
    // become 2 days, or 172,800,000 ms, added to the bought time.
    const double days = static_cast<double>((deliverTimeNoVip - boughtTime).Ticks()) / TimeSpan::TicksPerDay;
    return boughtTime + RoundedMilliseconds(days / multiplier * 86'400'000.0);
}

TimeSpan Store::GetOrderRemainingTime(const Order& order) const {
    // Zero stands for an order that is due as well as for one with no deliver time, which is why
    // GetOrderClaimCost tests the deliver time itself.
    return order.DeliverTime() ? AtLeastZero(*order.DeliverTime() - _now) : TimeSpan();
}

TimeSpan Store::GetOrderRemainingTimeNoVip(const Order& order) const {
    return order.DeliverTimeNoVip() ? AtLeastZero(*order.DeliverTimeNoVip() - _now) : TimeSpan();
}

// The full undelayed wait from purchase to delivery, independent of the current time.
TimeSpan Store::GetOrderNoVipDeliveryTime(const Order& order) const {
    if (!order.DeliverTimeNoVip() || !order.BoughtTime()) return TimeSpan();
    return AtLeastZero(*order.DeliverTimeNoVip() - *order.BoughtTime());
}

TimeSpan Store::GetOrderRemainingTimeVip(const Order& order) const {
    TimeSpan remaining;
    // An order marked as VIP uses its stored deliver time. For others the wait is worked out as if
    // sped up from the purchase on: 8 hours at a multiplier of 2, bought 1 hour ago, leaves 4 - 1
    // = 3 hours.
    if (order.Vip()) {
        remaining = GetOrderRemainingTime(order);
    } else {
        const float multiplier = _buyer.VipSpeedMultiplier();
        const double whole = GetOrderNoVipDeliveryTime(order).TotalMilliseconds();
        const TimeSpan sped = multiplier > 0.0f ? RoundedMilliseconds(whole / multiplier) : TimeSpan::FromMilliseconds(0);
        remaining = (order.BoughtTime().value_or(DateTime()) + sped) - _now;
    }
    // A wait at or below the threshold counts as over: with 30 seconds, 30 left gives zero and 31
    // left stays 31. Overdue, negative waits end here too.
    if (remaining <= TimeSpan::FromSeconds(_buyer.MinTimeToClaim())) return TimeSpan();
    return remaining;
}

TimeSpan Store::GetActualOrderRemainingTime(const Order& order) const {
    // Only VIP orders get the cut-off at the minimum time; the others count down to zero in full.
    return order.Vip() ? GetOrderRemainingTimeVip(order) : GetOrderRemainingTimeNoVip(order);
}

}  // namespace torvane::Store
