#include "platform/engine/core/Component.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

Transform* Component::transform() const { return entity_ ? entity_->transform() : nullptr; }

const std::string& Component::name() const { return entity_->name(); }

const std::string& Component::tag() const { return entity_->tag(); }

bool Component::CompareTag(std::string_view tag) const { return entity_->CompareTag(tag); }

void Component::DestroyNow() {
    if (destroying_ || !IsAlive()) {
        return;
    }
    if (this == entity_->transform()) {
        Debug::LogError("Can't destroy Transform component of '" + name() +
                        "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
        return;
    }
    destroying_ = true;
    detail::ObjectAccess::SyncComponent(*this);
    OnDeactivated();
    if (awoken_) {
        detail::Guarded([&] { OnDestroy(); });
    }
    detail::ObjectAccess::Kill(*this);
    entity_->hasDeadComponents_ = true;
    detail::Engine().objects.sweepNeeded = true;
}

}  // namespace torvane::platform::engine
