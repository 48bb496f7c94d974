/*
 * Holds a buyer's orders as a set of shared pointers and passes their state changes on to
 * subscribers of the whole collection. Add hooks an order's callbacks to the shared event block,
 * so one subscription covers every member. RemoveFinished and Clear in the header both go through
 * RemoveWhere.
 */
#include "metagame/store/OrderCollection.h"

namespace torvane::Store {

OrderCollection::OrderCollection() : _events(std::make_shared<Events>()) {}

bool OrderCollection::Add(const OrderPtr& order) {
    if (!order || !_orders.insert(order).second) return false;
    // Held weakly, so an order that outlives the collection does not keep the events alive.
    std::weak_ptr<Events> events = _events;
    order->OnStateChanged([events](Order& changed) {
        if (auto live = events.lock()) live->stateChanged.Invoke(changed);
    });
    order->OnFinished([events](Order& finished) {
        if (auto live = events.lock()) live->finished.Invoke(finished);
    });
    _events->added.Invoke(*order);
    return true;
}

bool OrderCollection::Remove(const OrderPtr& order) {
    if (!order || _orders.erase(order) == 0) return false;
    // The order has already left here, while RemoveWhere raises Removed with the order still a
    // member.
    _events->removed.Invoke(*order);
    return true;
}

int OrderCollection::RemoveWhere(const std::function<bool(const Order&)>& predicate) {
    // Matched first, so that a Removed handler that adds an order cannot upset the walk.
    _matched.clear();
    for (const auto& order : _orders) {
        if (predicate(*order)) _matched.push_back(order);
    }
    for (const auto& order : _matched) {
        _events->removed.Invoke(*order);
        _orders.erase(order);
    }
    const int removed = static_cast<int>(_matched.size());
    _matched.clear();
    return removed;
}

void OrderCollection::CopyTo(std::vector<OrderPtr>& array, std::size_t index) const {
    // Grows but never shrinks: 3 orders at index 2 turn a size of 4 into 5 and leave a size of 10
    // alone.
    if (array.size() < index + _orders.size()) array.resize(index + _orders.size());
    for (const auto& order : _orders) array[index++] = order;
}

std::string OrderCollection::ToString() const {
    std::string text = "OrderCollection [";
    bool first = true;
    for (const auto& order : _orders) {
        if (!first) text += ",";
        text += order->ToString();
        first = false;
    }
    return text + "]";
}

}  // namespace torvane::Store
