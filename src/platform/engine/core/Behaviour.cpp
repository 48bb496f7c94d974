/*
 * Stores a behaviour's own enabled flag and, when it changes on a live, attached component, has
 * the engine bring its lifecycle state into line.
 */
#include "platform/engine/core/Behaviour.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    // Before attachment only the flag is kept.
    if (IsAlive() && entity()) {
        detail::ObjectAccess::SyncAdded(*this);
    }
}

bool Behaviour::isActiveAndEnabled() const { return IsAlive() && _enabled && entity() && entity()->activeInHierarchy(); }

}  // namespace torvane::platform::engine
