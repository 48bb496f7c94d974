/*
 * Routes the physics scene's trigger reports to the track's trigger components by the address of
 * the reporting collider, so a volume has to be registered with AddTrigger before its reports get
 * through.
 */
#include "simulation/track/TrackPhysics.h"

#include "platform/engine/core/Entity.h"

namespace torvane {

using platform::engine::TriggerPhase;

void TrackPhysics::AddTrigger(platform::engine::BoxCollider& collider, Trigger trigger) {
    _triggerColliders.push_back(&collider);
    _triggers[&collider] = std::move(trigger);
}

void TrackPhysics::OnTrigger(TriggerPhase phase, platform::engine::Collider& trigger, platform::engine::Collider& other) {
    const auto found = _triggers.find(&trigger);
    if (found == _triggers.end()) {
        return;
    }
    ColliderEventTrigger* component = found->second.Get();
    // A volume whose object is switched off reports nothing, as a disabled collider would not.
    if (component == nullptr || !component->entity()->activeInHierarchy()) {
        return;
    }
    // The component learns of the other collider only through its tag, so cars must be told apart
    // from other bodies by tag.
    switch (phase) {
        case TriggerPhase::Enter: component->OnTriggerEnter(other.Tag()); break;
        case TriggerPhase::Stay: component->OnTriggerStay(other.Tag()); break;
        case TriggerPhase::Exit: component->OnTriggerExit(other.Tag()); break;
    }
}

}  // namespace torvane
