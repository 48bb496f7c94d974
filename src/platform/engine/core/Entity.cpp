/*
 * Creates scene objects, attaches their components, answers whether they are active and takes them
 * down. The engine's list owns the objects and each object owns its components; destruction marks
 * both dead and leaves the memory to a later sweep. Changes of activity are handed to
 * ObjectAccess, which runs the lifecycle callbacks or holds them back.
 */
#include "platform/engine/core/Entity.h"

#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

Entity::Entity(std::string name) : _name(std::move(name)) {}

Entity* Entity::Create(std::string name) {
    auto& engine = detail::Engine();
    std::unique_ptr<Entity> object(new Entity(std::move(name)));
    Entity* created = object.get();
    created->_sceneHandle = engine.scenes.building ? engine.scenes.building : SceneManager::GetActiveScene().handle();
    engine.objects.objects.push_back(std::move(object));
    ++engine.objects.structureVersion;
    // The Transform must go in first: AttachComponent takes an object's first component as its
    // _transform by an unchecked cast, and the hierarchy walks follow that pointer without a null
    // check.
    created->AttachComponent(std::unique_ptr<Component>(new Transform()), nullptr);
    return created;
}

void Entity::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    _layer = layer;
}

bool Entity::activeInHierarchy() const {
    if (!IsAlive()) {
        return false;
    }
    // Starts at the object itself and climbs to the root. With a child and root active but the
    // parent between them inactive, the second step answers false.
    for (const Transform* at = _transform; at; at = at->_parent) {
        const Entity* object = at->_entity;
        if (!object->_activeSelf || object->_destroying) {
            return false;
        }
    }
    return true;
}

void Entity::SetActive(bool active) {
    if (_activeSelf == active || !IsAlive()) {
        return;
    }
    _activeSelf = active;
    detail::ObjectAccess::Sync(*this);
}

Scene Entity::scene() const { return Scene(detail::ObjectAccess::SceneOf(*this)); }

Component* Entity::AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner) {
    Component* attached = component.get();
    attached->_entity = this;
    attached->_cloner = cloner;
    if (!_transform) {
        _transform = static_cast<Transform*>(attached);
    }
    _components.push_back(std::move(component));
    ++detail::Engine().objects.structureVersion;
    // Comes last because Awake and OnEnable may run inside it, and they must find the component
    // already listed and its owner set.
    detail::ObjectAccess::SyncAdded(*attached);
    return attached;
}

// True means that the visitor did not stop the walk. A dead or skipped object answers true as
// well, so that its parent goes on to the next sibling.
bool Entity::VisitHierarchy(bool includeInactive, const std::function<bool(Component&)>& visit) const {
    if (!IsAlive() || (!includeInactive && !activeInHierarchy())) {
        return true;
    }
    for (const auto& component : _components) {
        if (component->IsAlive() && !visit(*component)) {
            return false;
        }
    }
    for (const Transform* child : _transform->_children) {
        if (!child->_entity->VisitHierarchy(includeInactive, visit)) {
            return false;
        }
    }
    return true;
}

void Entity::DestroyNow() {
    if (_destroying || !IsAlive()) {
        return;
    }
    // Being destroyed counts as inactive: the subtree gets its OnDisable calls and its
    // routines stop before any OnDestroy.
    _destroying = true;
    detail::ObjectAccess::SyncTree(*this);
    // Indexed because OnDestroy may add components, which can move the list. A component that
    // never awoke gets no OnDestroy.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component& component = *_components[i];
        if (component.IsAlive() && !component._destroying) {
            component._destroying = true;
            if (component._awoken) {
                detail::Guarded([&] { component.OnDestroy(); });
            }
        }
    }
    // Each child takes itself out of _children as it is destroyed, so the loop runs over a copy
    // made of refs.
    std::vector<Ref<Entity>> children;
    for (Transform* child : _transform->_children) {
        children.emplace_back(child->_entity);
    }
    for (const auto& child : children) {
        if (child) {
            child->DestroyNow();
        }
    }
    if (Transform* parent = _transform->_parent) {
        std::erase(parent->_children, _transform);
        _transform->_parent = nullptr;
    }
    // Killed only after the children are gone, so that a child's OnDestroy can still look up
    // components on its parent.
    for (auto& component : _components) {
        detail::ObjectAccess::Kill(*component);
    }
    detail::ObjectAccess::Kill(*this);
    detail::Engine().objects.sweepNeeded = true;
}

Entity* Entity::FindWithTag(std::string_view tag) {
    for (const auto& object : detail::Engine().objects.objects) {
        if (object->_tag == tag && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<Entity*> Entity::FindEntitiesWithTag(std::string_view tag) {
    std::vector<Entity*> found;
    for (const auto& object : detail::Engine().objects.objects) {
        if (object->_tag == tag && object->activeInHierarchy()) {
            found.push_back(object.get());
        }
    }
    return found;
}

}  // namespace torvane::platform::engine
