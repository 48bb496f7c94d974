#include "simulation/track/ColliderEventTrigger.h"

#include <algorithm>

namespace torvane {

TriggerEvent::Subscription TriggerEvent::Subscribe(Handler handler) {
    const Subscription subscription = _nextSubscription.fetch_add(1);
    std::shared_ptr<const List> current = _handlers.load();
    std::shared_ptr<const List> replacement;
    do {
        auto list = std::make_shared<List>(*current);
        list->emplace_back(subscription, handler);
        replacement = std::move(list);
    } while (!_handlers.compare_exchange_weak(current, replacement));
    return subscription;
}

void TriggerEvent::Unsubscribe(Subscription subscription) {
    std::shared_ptr<const List> current = _handlers.load();
    std::shared_ptr<const List> replacement;
    do {
        auto list = std::make_shared<List>(*current);
        std::erase_if(*list, [&](const auto& entry) { return entry.first == subscription; });
        replacement = std::move(list);
    } while (!_handlers.compare_exchange_weak(current, replacement));
}

bool TriggerEvent::HasSubscribers() const { return !_handlers.load()->empty(); }

void TriggerEvent::Raise() const {
    const std::shared_ptr<const List> handlers = _handlers.load();
    for (const auto& [subscription, handler] : *handlers) {
        handler();
    }
}

void ColliderEventTrigger::Setup(bool enter, bool stay, bool exit, std::vector<std::string> tags) {
    _enter = enter;
    _stay = stay;
    _exit = exit;
    _tags = std::move(tags);
}

bool ColliderEventTrigger::Accepts(std::string_view tag) const { return std::find(_tags.begin(), _tags.end(), tag) != _tags.end(); }

void ColliderEventTrigger::OnTriggerEnter(std::string_view otherTag) {
    if (_enter && Accepts(otherTag) && EventEnterTrigger.HasSubscribers()) {
        EventEnterTrigger.Raise();
    }
}

void ColliderEventTrigger::OnTriggerStay(std::string_view otherTag) {
    if (_stay && Accepts(otherTag) && EventStayTrigger.HasSubscribers()) {
        EventStayTrigger.Raise();
    }
}

void ColliderEventTrigger::OnTriggerExit(std::string_view otherTag) {
    if (_exit && Accepts(otherTag) && EventExitTrigger.HasSubscribers()) {
        EventExitTrigger.Raise();
    }
}

}  // namespace torvane
