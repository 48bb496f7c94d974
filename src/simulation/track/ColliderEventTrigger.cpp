/*
 * Passes a report on as an event only when its flag is on, the other collider's tag is listed and
 * someone has subscribed. Until Setup runs all three flags are off, so nothing is raised.
 */
#include "simulation/track/ColliderEventTrigger.h"

#include <algorithm>

namespace torvane {

void ColliderEventTrigger::Setup(bool enter, bool stay, bool exit, std::vector<std::string> tags) {
    _enter = enter;
    _stay = stay;
    _exit = exit;
    _tags = std::move(tags);
}

// An empty tag list accepts nothing, so such a trigger stays silent whatever its flags.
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
