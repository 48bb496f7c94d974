/*
 * Each change copies the handler list, edits the copy and publishes it by compare-and-swap, so a
 * published list is never altered while Raise walks it.
 */
#include "foundation/core/SharedEvent.h"

namespace torvane {

SharedEvent::Subscription SharedEvent::Subscribe(Handler handler) {
    const Subscription subscription = _nextSubscription.fetch_add(1);
    std::shared_ptr<const List> current = _handlers.load();
    std::shared_ptr<const List> replacement;
    do {
        auto list = std::make_shared<List>(*current);
        // Copied rather than moved, since a failed exchange reloads current and the loop then
        // builds the list again.
        list->emplace_back(subscription, handler);
        replacement = std::move(list);
    } while (!_handlers.compare_exchange_weak(current, replacement));
    return subscription;
}

void SharedEvent::Unsubscribe(Subscription subscription) {
    std::shared_ptr<const List> current = _handlers.load();
    std::shared_ptr<const List> replacement;
    do {
        auto list = std::make_shared<List>(*current);
        std::erase_if(*list, [&](const auto& entry) { return entry.first == subscription; });
        replacement = std::move(list);
    } while (!_handlers.compare_exchange_weak(current, replacement));
}

void SharedEvent::Raise() const {
    // Holding this pointer keeps the list and its handlers alive even if a handler unsubscribes
    // itself during the loop.
    const std::shared_ptr<const List> handlers = _handlers.load();
    for (const auto& [subscription, handler] : *handlers) handler();
}

}  // namespace torvane
