#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "config/store/Currency.h"
#include "config/store/IBuyable.h"
#include "foundation/core/UniqueId.h"
#include "foundation/tasks/Task.h"
#include "foundation/tasks/TaskCompletionSource.h"
#include "foundation/time/DateTime.h"
#include "metagame/store/OrderState.h"
#include "platform/engine/core/Event.h"

namespace torvane::Store {

// One purchase of one buyable: its state, four time stamps, the currency it is paid in and a
// result set exactly once. Only the store moves it from state to state. Made with make_shared:
// the result names the order itself.
class Order final : public IUniquelyIdentifiable, public std::enable_shared_from_this<Order> {
public:
    using Result = std::pair<OrderError, std::shared_ptr<Order>>;
    using Callback = platform::engine::Event<Order&>;

    Order(std::shared_ptr<const IBuyable> buyable, Currency currency, std::string placement);
    // An order restored as waiting for its delivery; no callback runs.
    Order(std::shared_ptr<const IBuyable> buyable, std::optional<DateTime> deliverTime, std::optional<DateTime> deliverTimeNoVip,
          std::optional<DateTime> boughtTime, std::optional<DateTime> claimedTime = std::nullopt);
    // An order dropped while its result is unset resolves it as (Canceled, none).
    ~Order() override;
    Order(const Order&) = delete;
    Order& operator=(const Order&) = delete;

    UniqueId GetUniqueId() const override { return _uniqueId; }
    void SetUniqueId(const UniqueId& id) override { _uniqueId = id; }

    OrderState State() const { return _state; }
    bool IsComplete() const { return _state == OrderState::Claimed || _state == OrderState::Faulted; }
    const std::pair<OrderError, std::any>& Faulted() const { return _orderFault; }
    Task<Result> GetTask();
    bool HasResult() const { return _result.has_value(); }
    // The no-VIP delivery lies later than the delivery; an absent time counts as the zero date-time.
    bool Vip() const;

    Currency GetCurrency() const { return _currency; }
    const std::shared_ptr<const IBuyable>& Buyable() const { return _buyable; }
    const std::string& Placement() const { return _placement; }
    std::int32_t StateHash = 0;

    const std::optional<DateTime>& BoughtTime() const { return _boughtTime; }
    const std::optional<DateTime>& DeliverTime() const { return _deliverTime; }
    const std::optional<DateTime>& DeliverTimeNoVip() const { return _deliverTimeNoVip; }
    const std::optional<DateTime>& ClaimedTime() const { return _claimedTime; }
    // Bought, no-VIP delivery and claimed times are written once: a second write throws
    // InvalidOperationException and changes nothing.
    void SetBoughtTime(DateTime time);
    void SetDeliverTime(std::optional<DateTime> time) { _deliverTime = time; }
    void SetDeliverTimeNoVip(DateTime time);
    void SetClaimedTime(DateTime time);

    void RequestPayment() { SetState(OrderState::RequestPayment); }
    void WaitPayment() { SetState(OrderState::WaitingPayment); }
    void Deliver() { SetState(OrderState::Delivered); }
    void Claim() { SetState(OrderState::Claimed); }
    void Buy(DateTime now, DateTime deliverAt, DateTime deliverNoVipAt);
    void WillClaim(DateTime now);
    // Drops the state callbacks, stores the fault, enters Faulted silently, raises the finished
    // callbacks and resolves the result with the error.
    void Fault(OrderError error, std::any reason);

    Order& OnStateChanged(Callback::Handler callback);
    Order& OnFinished(Callback::Handler callback);

    std::string ToString() const;

private:
    void SetState(OrderState state);
    void Finish(OrderError error);

    OrderState _state = OrderState::RequestPayment;
    std::optional<DateTime> _boughtTime;
    std::optional<DateTime> _deliverTime;
    std::optional<DateTime> _deliverTimeNoVip;
    std::optional<DateTime> _claimedTime;
    Callback _stateChanged;
    Callback _onFinished;
    std::pair<OrderError, std::any> _orderFault{OrderError::None, std::any()};
    // Pending while unset; once set the order keeps only the error, so that the result, which
    // holds the order, never keeps itself alive through the order.
    TaskCompletionSource<Result> _taskCompletion;
    std::optional<OrderError> _result;
    UniqueId _uniqueId;
    Currency _currency = Currency::Unknown;
    std::shared_ptr<const IBuyable> _buyable;
    std::string _placement;
};

}  // namespace torvane::Store
