#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/core/Event.h"

namespace torvane::views {

// Subscriptions held together and dropped together: at Clear and at destruction. A controller
// subscribes to what its model came from through one of these and clears it before it
// subscribes again, so a rebuilt model never doubles a handler. An event that belongs to an
// object the controller does not own (the profile, replaced at every login) is subscribed
// with that owner: once the owner is gone its event is left alone.
class EventHandles {
public:
    EventHandles() = default;
    ~EventHandles() { Clear(); }
    EventHandles(const EventHandles&) = delete;
    EventHandles& operator=(const EventHandles&) = delete;

    // `event` outlives these handles.
    template <class... Args, class Handler>
    void Subscribe(platform::engine::Event<Args...>& event, Handler&& handler) {
        const auto id = event.Subscribe(typename platform::engine::Event<Args...>::Handler(std::forward<Handler>(handler)));
        _drops.push_back([&event, id] { event.Unsubscribe(id); });
    }

    // `event` lives as long as `owner`.
    template <class Owner, class... Args, class Handler>
    void Subscribe(const std::shared_ptr<Owner>& owner, platform::engine::Event<Args...>& event, Handler&& handler) {
        const auto id = event.Subscribe(typename platform::engine::Event<Args...>::Handler(std::forward<Handler>(handler)));
        _drops.push_back([weakOwner = std::weak_ptr<Owner>(owner), &event, id] {
            if (const auto alive = weakOwner.lock()) event.Unsubscribe(id);
        });
    }

    void Clear() {
        auto drops = std::move(_drops);
        _drops.clear();
        for (auto& drop : drops) drop();
    }
    std::size_t size() const { return _drops.size(); }

private:
    std::vector<std::function<void()>> _drops;
};

}  // namespace torvane::views
