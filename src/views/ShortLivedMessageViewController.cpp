/*
 * Passes a message to the view and ties the caller's callback to the view's Dismissed event. The
 * subscription copies the callback stored at that moment, so Setup has to come before
 * ResgisterViewEvents for its callback to be the one that runs.
 */
#include "views/ShortLivedMessageViewController.h"

namespace torvane::views {

void ShortLivedMessageViewController::Setup(std::string message, std::function<void()> callback) {
    _callback = std::move(callback);
    if (auto* shown = view()) shown->Setup(ShortLivedMessageViewModel{std::move(message)});
}

void ShortLivedMessageViewController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    // Dropping the earlier subscription keeps a repeated call from running callbacks twice; zero
    // means there is none.
    if (_dismissed != 0) shown->Dismissed.Unsubscribe(_dismissed);
    _dismissed = shown->Dismissed.Subscribe([callback = _callback] {
        if (callback) callback();
    });
}

void ShortLivedMessageViewController::UnresgisterViewEvents() {
    if (auto* shown = view(); shown && _dismissed != 0) shown->Dismissed.Unsubscribe(_dismissed);
    _dismissed = 0;
}

}  // namespace torvane::views
