#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace torvane::platform::engine {

// A multicast callback list of the engine (scene loaded, application events, loop hooks).
// Handlers run in subscription order; a handler removed while the event is being raised is
// not called afterwards, one added meanwhile waits for the next raise. Main thread only.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Subscription = std::uint64_t;

    Subscription Subscribe(Handler handler) {
        Subscription id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(Subscription id) {
        std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id; });
    }

    void Invoke(Args... args) const {
        auto snapshot = handlers_;
        for (const auto& entry : snapshot) {
            if (IsSubscribed(entry.id) && entry.handler) {
                entry.handler(args...);
            }
        }
    }

    bool IsSubscribed(Subscription id) const {
        return std::any_of(handlers_.begin(), handlers_.end(), [id](const Entry& entry) { return entry.id == id; });
    }

    bool empty() const { return handlers_.empty(); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        Subscription id;
        Handler handler;
    };
    std::vector<Entry> handlers_;
    Subscription lastId_ = 0;
};

}  // namespace torvane::platform::engine
