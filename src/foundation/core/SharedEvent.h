#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace torvane {

// An event without arguments whose handlers may be added and removed from any thread, the
// thread-safe form of the engine's main-thread Event. Subscribing and unsubscribing swap the
// whole handler list in one atomic step, so handlers added from several threads at once are
// never lost; raising calls the list as it was when the raise began and allocates nothing, so a
// handler may add or remove handlers, itself included, while it runs. A copy starts without
// handlers.
class SharedEvent {
public:
    using Handler = std::function<void()>;
    using Subscription = std::uint64_t;

    SharedEvent() = default;
    SharedEvent(const SharedEvent&) {}
    SharedEvent& operator=(const SharedEvent&) = delete;

    Subscription Subscribe(Handler handler);
    void Unsubscribe(Subscription subscription);
    std::size_t Count() const { return _handlers.load()->size(); }
    bool HasSubscribers() const { return Count() > 0; }
    void Raise() const;

private:
    using List = std::vector<std::pair<Subscription, Handler>>;

    std::atomic<std::shared_ptr<const List>> _handlers{std::make_shared<const List>()};
    std::atomic<Subscription> _nextSubscription{1};
};

}  // namespace torvane
