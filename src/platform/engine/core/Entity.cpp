#include "platform/engine/core/Entity.h"

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

Entity::Entity(std::string name) : name_(std::move(name)) {}

Entity* Entity::Create(std::string name) {
    auto& engine = detail::Engine();
    std::unique_ptr<Entity> object(new Entity(std::move(name)));
    Entity* created = object.get();
    created->sceneHandle_ = engine.scenes.building ? engine.scenes.building : SceneManager::GetActiveScene().handle();
    engine.objects.objects.push_back(std::move(object));
    created->AttachComponent(std::unique_ptr<Component>(new Transform()), nullptr);
    return created;
}

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    layer_ = layer;
}

bool Entity::activeInHierarchy() const {
    if (!IsAlive()) {
        return false;
    }
    for (const Transform* at = transform_; at; at = at->parent_) {
        const Entity* object = at->entity_;
        if (!object->activeSelf_ || object->destroying_) {
            return false;
        }
    }
    return true;
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active || !IsAlive()) {
        return;
    }
    activeSelf_ = active;
    detail::ObjectAccess::Sync(*this);
}

Scene Entity::scene() const { return Scene(detail::ObjectAccess::SceneOf(*this)); }

Component* Entity::AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* attached = component.get();
    attached->entity_ = this;
    attached->cloner_ = cloner;
    if (!transform_) {
        transform_ = static_cast<Transform*>(attached);
    }
    components_.push_back(std::move(component));
    detail::ObjectAccess::SyncAdded(*attached);
    return attached;
}

bool Entity::VisitHierarchy(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy())) {
        return true;
    }
    for (const auto& component : components_) {
        if (component->IsAlive() && !visit(*component)) {
            return false;
        }
    }
    for (const Transform* child : transform_->children_) {
        if (!child->entity_->VisitHierarchy(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

void Entity::DestroyNow() {
    if (destroying_ || !IsAlive()) {
        return;
    }
    // Being destroyed counts as inactive: the subtree gets its OnDisable calls and its
    // routines stop before any OnDestroy.
    destroying_ = true;
    detail::ObjectAccess::SyncTree(*this);
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (component.IsAlive() && !component.destroying_) {
            component.destroying_ = true;
            if (component.awoken_) {
                detail::Guarded([&] { component.OnDestroy(); });
            }
        }
    }
    std::vector<Ref<Entity>> children;
    for (Transform* child : transform_->children_) {
        children.emplace_back(child->entity_);
    }
    for (const auto& child : children) {
        if (child) {
            child->DestroyNow();
        }
    }
    if (Transform* parent = transform_->parent_) {
        std::erase(parent->children_, transform_);
        transform_->parent_ = nullptr;
    }
    for (auto& component : components_) {
        detail::ObjectAccess::Kill(*component);
    }
    detail::ObjectAccess::Kill(*this);
    detail::Engine().objects.sweepNeeded = true;
}

Entity* Entity::FindWithTag(std::string_view tag) {
    for (const auto& object : detail::Engine().objects.objects) {
        if (object->tag_ == tag && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<Entity*> Entity::FindEntitiesWithTag(std::string_view tag) {
    std::vector<Entity*> found;
    for (const auto& object : detail::Engine().objects.objects) {
        if (object->tag_ == tag && object->activeInHierarchy()) {
            found.push_back(object.get());
        }
    }
    return found;
}

}  // namespace torvane::platform::engine
