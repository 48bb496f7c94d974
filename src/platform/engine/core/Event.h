#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace torvane::platform::engine {

// The one multicast callback list of the code base. Handlers run in subscription order; a
// handler removed while the event is being raised is not called afterwards, one added meanwhile
// waits for the next raise, and a handler may unsubscribe itself. Raising allocates nothing:
// while it runs, removed handlers are only marked (a running handler is never destroyed under
// its own feet) and new ones wait aside (the list being walked never moves); both are settled
// when the outermost raise ends. Main thread only.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Subscription = std::uint64_t;

    Event() = default;
    // A copy holds the same handlers and is not being raised, whatever the original is doing.
    Event(const Event& other) : _handlers(other._handlers), _pending(other._pending), _lastId(other._lastId) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            _handlers = other._handlers;
            _pending = other._pending;
            _lastId = other._lastId;
            _raising = 0;
        }
        return *this;
    }

    Subscription Subscribe(Handler handler) {
        const Subscription id = ++_lastId;
        (_raising > 0 ? _pending : _handlers).push_back({id, std::move(handler), true});
        return id;
    }

    void Unsubscribe(Subscription id) {
        if (std::erase_if(_pending, [id](const Entry& entry) { return entry.id == id; }) > 0) return;
        for (auto& entry : _handlers) {
            if (entry.id == id) entry.live = false;
        }
        if (_raising == 0) Settle();
    }

    // Const like a call: what it changes is only the settling of the list, which no caller sees.
    void Invoke(Args... args) const {
        RaiseScope scope(*this);
        const std::size_t count = _handlers.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_handlers[i].live && _handlers[i].handler) _handlers[i].handler(args...);
        }
    }

    bool IsSubscribed(Subscription id) const {
        const auto matches = [id](const Entry& entry) { return entry.id == id && entry.live; };
        return std::any_of(_handlers.begin(), _handlers.end(), matches) || std::any_of(_pending.begin(), _pending.end(), matches);
    }

    // Counts live handlers only, those waiting for the next raise included.
    std::size_t Count() const {
        return _pending.size() +
               static_cast<std::size_t>(std::count_if(_handlers.begin(), _handlers.end(), [](const Entry& entry) { return entry.live; }));
    }
    bool empty() const { return Count() == 0; }

    void Clear() {
        _pending.clear();
        for (auto& entry : _handlers) entry.live = false;
        if (_raising == 0) Settle();
    }

private:
    struct Entry {
        Subscription id;
        Handler handler;
        bool live;
    };

    // Also unwinds the raise count when a handler throws.
    class RaiseScope {
    public:
        explicit RaiseScope(const Event& event) : _event(event) { ++_event._raising; }
        ~RaiseScope() {
            if (--_event._raising == 0) _event.Settle();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;

    private:
        const Event& _event;
    };

    void Settle() const {
        std::erase_if(_handlers, [](const Entry& entry) { return !entry.live; });
        if (_pending.empty()) return;
        _handlers.insert(_handlers.end(), std::make_move_iterator(_pending.begin()), std::make_move_iterator(_pending.end()));
        _pending.clear();
    }

    mutable std::vector<Entry> _handlers;
    mutable std::vector<Entry> _pending;
    Subscription _lastId = 0;
    mutable int _raising = 0;
};

}  // namespace torvane::platform::engine
