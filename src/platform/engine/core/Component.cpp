/*
 * Gives components access to their object's identity, notes which frame phases a class leaves
 * empty, and carries out a component's destruction in a fixed order.
 */
#include "platform/engine/core/Component.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

Transform* Component::transform() const { return _entity ? _entity->transform() : nullptr; }

// Needs an attached component, as do tag and CompareTag; transform alone answers null without an
// entity.
const std::string& Component::name() const { return _entity->name(); }

const std::string& Component::tag() const { return _entity->tag(); }

bool Component::CompareTag(std::string_view tag) const { return _entity->CompareTag(tag); }

// Runs only when not overridden or when an override calls it; such a call would mark the phase
// empty and have the override skipped afterwards.
void Component::FixedUpdate() { _emptyPhases |= detail::PhaseBit(detail::Phase::FixedUpdate); }

void Component::Update() { _emptyPhases |= detail::PhaseBit(detail::Phase::Update); }

void Component::LateUpdate() { _emptyPhases |= detail::PhaseBit(detail::Phase::LateUpdate); }

void Component::DestroyNow() {
    if (_destroying || !IsAlive()) {
        return;
    }
    if (this == _entity->transform()) {
        Debug::LogError("Can't destroy Transform component of '" + name() +
                        "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
        return;
    }
    // Set first, so a destroy call made from the callbacks below returns at once.
    _destroying = true;
    detail::ObjectAccess::SyncComponent(*this);
    OnDeactivated();
    if (_awoken) {
        detail::Guarded([&] { OnDestroy(); });
    }
    detail::ObjectAccess::Kill(*this);
    // Flags the entity and engine for a later sweep instead of removing the component here.
    _entity->_hasDeadComponents = true;
    detail::Engine().objects.sweepNeeded = true;
}

}  // namespace torvane::platform::engine
