#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/ScriptBehaviour.h"

namespace torvane {

// An event without arguments. Subscribing and unsubscribing swap the whole handler list in one
// atomic step, so handlers added from several threads at once are never lost; raising calls
// the list as it was when the raise began. A copy starts without subscribers.
class TriggerEvent {
public:
    using Handler = std::function<void()>;
    using Subscription = std::uint64_t;

    TriggerEvent() = default;
    TriggerEvent(const TriggerEvent&) {}
    TriggerEvent& operator=(const TriggerEvent&) = delete;

    Subscription Subscribe(Handler handler);
    void Unsubscribe(Subscription subscription);
    bool HasSubscribers() const;
    void Raise() const;

private:
    using List = std::vector<std::pair<Subscription, Handler>>;

    std::atomic<std::shared_ptr<const List>> _handlers{std::make_shared<const List>()};
    std::atomic<Subscription> _nextSubscription{1};
};

// The component on a trigger volume that turns the volume's enter, stay and exit reports into
// events, for objects whose tag is listed (exact, case-sensitive).
class ColliderEventTrigger : public platform::engine::ScriptBehaviour {
public:
    ColliderEventTrigger() = default;
    ColliderEventTrigger(const ColliderEventTrigger&) = default;

    // Authored.
    void Setup(bool enter, bool stay, bool exit, std::vector<std::string> tags);

    TriggerEvent EventEnterTrigger;
    TriggerEvent EventStayTrigger;
    TriggerEvent EventExitTrigger;

    // The trigger volume's callbacks, with the tag of the other collider.
    void OnTriggerEnter(std::string_view otherTag);
    void OnTriggerStay(std::string_view otherTag);
    void OnTriggerExit(std::string_view otherTag);

    bool Enter() const { return _enter; }
    bool Stay() const { return _stay; }
    bool Exit() const { return _exit; }
    const std::vector<std::string>& Tags() const { return _tags; }

private:
    bool Accepts(std::string_view tag) const;

    bool _enter = false;
    bool _stay = false;
    bool _exit = false;
    std::vector<std::string> _tags;
};

}  // namespace torvane
