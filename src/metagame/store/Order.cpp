/*
 * Moves a purchase through its states, notifies its handlers and resolves its result once. A new
 * order resolves with None on reaching PendingDelivery, so the result tells of the purchase and
 * not of the claim. A restored order starts in that state with its result unset, and resolves when
 * claimed or faulted. SetState and Fault both check _result before calling Finish, which keeps the
 * outcome single.
 */
#include "metagame/store/Order.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"

namespace torvane::Store {

Order::Order(std::shared_ptr<const IBuyable> buyable, Currency currency, std::string placement)
    : _currency(currency), _buyable(std::move(buyable)), _placement(std::move(placement)) {}

Order::Order(std::shared_ptr<const IBuyable> buyable, std::optional<DateTime> deliverTime, std::optional<DateTime> deliverTimeNoVip,
             std::optional<DateTime> boughtTime, std::optional<DateTime> claimedTime)
    : _state(OrderState::PendingDelivery),
      _boughtTime(boughtTime),
      _deliverTime(deliverTime),
      _deliverTimeNoVip(deliverTimeNoVip),
      _claimedTime(claimedTime),
      _buyable(std::move(buyable)) {}

Order::~Order() {
    if (!_result) {
        _stateChanged.Clear();
        // No shared owner is left at this point, so shared_from_this would throw; the result
        // carries a null order instead.
        _taskCompletion.TrySetResult(Result{OrderError::Canceled, nullptr});
    }
}

Task<Order::Result> Order::GetTask() {
    // Finish replaces the completion source, so a task taken from it now would stay pending. The
    // answer is rebuilt from the kept error.
    if (_result) return Task<Result>::FromResult(Result{*_result, shared_from_this()});
    return _taskCompletion.GetTask();
}

bool Order::Vip() const {
    const DateTime noVip = _deliverTimeNoVip.value_or(DateTime());
    const DateTime deliver = _deliverTime.value_or(DateTime());
    // Delivery at 12:00 and no-VIP delivery at 13:00 give a positive difference, so true; equal
    // times give false.
    return (noVip - deliver).Ticks() > 0;
}

void Order::SetBoughtTime(DateTime time) {
    if (_boughtTime) throw InvalidOperationException("Can't change bought time");
    _boughtTime = time;
}

void Order::SetDeliverTimeNoVip(DateTime time) {
    if (_deliverTimeNoVip) throw InvalidOperationException("Can't change deliver time");
    _deliverTimeNoVip = time;
}

void Order::SetClaimedTime(DateTime time) {
    if (_claimedTime) throw InvalidOperationException("Can't change claimed time");
    _claimedTime = time;
}

void Order::Buy(DateTime now, DateTime deliverAt, DateTime deliverNoVipAt) {
    // A second Buy throws here, before the delivery time is overwritten. All the times are set
    // before SetState, so its handlers can read them.
    SetBoughtTime(now);
    _deliverTime = deliverAt;
    SetDeliverTimeNoVip(deliverNoVipAt);
    SetState(OrderState::PendingDelivery);
}

void Order::WillClaim(DateTime now) {
    SetClaimedTime(now);
    SetState(OrderState::WillClaim);
}

void Order::Fault(OrderError error, std::any reason) {
    _stateChanged.Clear();
    // Stored before Finish, so the finished handlers can read the error and reason.
    _orderFault = {error, std::move(reason)};
    SetState(OrderState::Faulted);
    // An order that already resolved, for example with None at PendingDelivery, keeps that result;
    // only its state and stored fault change.
    if (_result) return;
    Finish(error);
}

Order& Order::OnStateChanged(Callback::Handler callback) {
    _stateChanged.Subscribe(std::move(callback));
    return *this;
}

// A handler added after the order has finished is not called; GetTask still answers then.
Order& Order::OnFinished(Callback::Handler callback) {
    _onFinished.Subscribe(std::move(callback));
    return *this;
}

std::string Order::ToString() const {
    return "Order [Buyable=" + (_buyable ? _buyable->GetUniqueId().ToString() : std::string("null")) + ", State=" + EnumName(_state) +
           ", Error=(" + EnumName(_orderFault.first) + "), UniqueId=" + _uniqueId.ToString() + "]";
}

void Order::SetState(OrderState state) {
    if (state == _state) return;
    _state = state;
    _stateChanged.Invoke(*this);
    Logger::LogInfo("state {0} _taskCompletion.Task.IsCompleted {1}", EnumName(state), _result ? "True" : "False");
    // Checked after the handlers have run, because one of them may have finished the order itself,
    // for instance through Fault.
    if (_result) return;
    if (state == OrderState::PendingDelivery) {
        Finish(OrderError::None);
    } else if (state == OrderState::Claimed) {
        _stateChanged.Clear();
        Finish(OrderError::None);
    }
}

void Order::Finish(OrderError error) {
    // The finished handlers run before the result is set, so HasResult is still false inside them.
    _onFinished.Invoke(*this);
    _result = error;
    _taskCompletion.TrySetResult(Result{error, shared_from_this()});
    // The result now names this order; the order lets go of the result's state.
    _taskCompletion = TaskCompletionSource<Result>();
}

}  // namespace torvane::Store
