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
    Event(const Event& other) : handlers_(other.handlers_), pending_(other.pending_), lastId_(other.lastId_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            handlers_ = other.handlers_;
            pending_ = other.pending_;
            lastId_ = other.lastId_;
            raising_ = 0;
        }
        return *this;
    }

    Subscription Subscribe(Handler handler) {
        const Subscription id = ++lastId_;
        (raising_ > 0 ? pending_ : handlers_).push_back({id, std::move(handler), true});
        return id;
    }

    void Unsubscribe(Subscription id) {
        if (std::erase_if(pending_, [id](const Entry& entry) { return entry.id == id; }) > 0) return;
        for (auto& entry : handlers_) {
            if (entry.id == id) entry.live = false;
        }
        if (raising_ == 0) Settle();
    }

    // Const like a call: what it changes is only the settling of the list, which no caller sees.
    void Invoke(Args... args) const {
        RaiseScope scope(*this);
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (handlers_[i].live && handlers_[i].handler) handlers_[i].handler(args...);
        }
    }

    bool IsSubscribed(Subscription id) const {
        const auto matches = [id](const Entry& entry) { return entry.id == id && entry.live; };
        return std::any_of(handlers_.begin(), handlers_.end(), matches) || std::any_of(pending_.begin(), pending_.end(), matches);
    }

    // Counts live handlers only, those waiting for the next raise included.
    std::size_t Count() const {
        return pending_.size() +
               static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(), [](const Entry& entry) { return entry.live; }));
    }
    bool empty() const { return Count() == 0; }

    void Clear() {
        pending_.clear();
        for (auto& entry : handlers_) entry.live = false;
        if (raising_ == 0) Settle();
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
        explicit RaiseScope(const Event& event) : event_(event) { ++event_.raising_; }
        ~RaiseScope() {
            if (--event_.raising_ == 0) event_.Settle();
        }
        RaiseScope(const RaiseScope&) = delete;
        RaiseScope& operator=(const RaiseScope&) = delete;

    private:
        const Event& event_;
    };

    void Settle() const {
        std::erase_if(handlers_, [](const Entry& entry) { return !entry.live; });
        if (pending_.empty()) return;
        handlers_.insert(handlers_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
    }

    mutable std::vector<Entry> handlers_;
    mutable std::vector<Entry> pending_;
    Subscription lastId_ = 0;
    mutable int raising_ = 0;
};

}  // namespace torvane::platform::engine
