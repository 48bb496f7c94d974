#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "metagame/store/Order.h"
#include "platform/engine/core/Event.h"

namespace torvane::Store {

// One buyer's orders, compared by identity, with the orders' callbacks turned into
// collection-wide events. The callbacks it adds to an order stay on it after removal and do
// nothing once the collection is gone.
class OrderCollection {
public:
    using OrderPtr = std::shared_ptr<Order>;
    using Event = platform::engine::Event<Order&>;

    OrderCollection();
    OrderCollection(const OrderCollection&) = delete;
    OrderCollection& operator=(const OrderCollection&) = delete;

    // False when the order is already a member; otherwise relays its callbacks and raises Added.
    bool Add(const OrderPtr& order);
    bool Remove(const OrderPtr& order);
    // Raises Removed for each matching order just before it leaves.
    int RemoveWhere(const std::function<bool(const Order&)>& predicate);
    // The Claimed and Faulted orders.
    int RemoveFinished() {
        return RemoveWhere([](const Order& order) { return order.IsComplete(); });
    }
    void Clear() {
        RemoveWhere([](const Order&) { return true; });
    }

    bool Contains(const OrderPtr& order) const { return order && _orders.contains(order); }
    void CopyTo(std::vector<OrderPtr>& array, std::size_t index) const;
    std::size_t Count() const { return _orders.size(); }
    bool IsReadOnly() const { return false; }
    std::unordered_set<OrderPtr>::const_iterator begin() const { return _orders.begin(); }
    std::unordered_set<OrderPtr>::const_iterator end() const { return _orders.end(); }

    std::string ToString() const;

    Event& Added() { return _events->added; }
    Event& Removed() { return _events->removed; }
    Event& StateChanged() { return _events->stateChanged; }
    Event& Finished() { return _events->finished; }

private:
    struct Events {
        Event added;
        Event removed;
        Event stateChanged;
        Event finished;
    };

    std::unordered_set<OrderPtr> _orders;
    std::vector<OrderPtr> _matched;
    std::shared_ptr<Events> _events;
};

}  // namespace torvane::Store
