#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Scene.h"

namespace torvane::platform::engine {

// An object of the scene: a name, a tag, a layer, an active flag and a list of components,
// the first of which is always its Transform. New objects go into the active scene (or the
// scene being loaded) at the top level.
class Entity final : public Object {
public:
    static constexpr const char* kUntagged = "Untagged";

    static Entity* Create(std::string name = "New Game Object");

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    // 0 to 31; other values are refused with an error.
    int layer() const { return _layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return _activeSelf; }
    // Active itself and every parent active, and not being destroyed.
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return _transform; }
    // The scene of the object's root.
    Scene scene() const;

    // Adds a component; on an active object its Awake and OnEnable run before this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    // Lookups skip destroyed components. The "InChildren" forms search this object and then
    // its descendants depth first, skipping inactive objects unless asked.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Active objects only, in creation order.
    static Entity* FindWithTag(std::string_view tag);
    static std::vector<Entity*> FindEntitiesWithTag(std::string_view tag);

private:
    friend class Component;
    friend class Object;
    friend class Transform;
    friend struct detail::ObjectAccess;

    explicit Entity(std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component, Component::Cloner cloner);
    // Walks the live components of this object and its descendants until `visit` answers false.
    bool VisitHierarchy(bool includeInactive, const std::function<bool(Component&)>& visit) const;
    void DestroyNow() final;

    std::string _name;
    std::string _tag = kUntagged;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroying = false;
    bool _hasDeadComponents = false;
    int _sceneHandle = 0;
    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
};

template <class T, class... Args>
T* Entity::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be added");
    static_assert(!std::is_same_v<T, Transform>, "every game object has exactly one Transform");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* added = component.get();
    Component::Cloner cloner = nullptr;
    if constexpr (std::is_copy_constructible_v<T>) {
        cloner = [](const Component& original, Entity& target) -> Component* {
            return target.AttachComponent(std::make_unique<T>(static_cast<const T&>(original)), original._cloner);
        };
    }
    AttachComponent(std::move(component), cloner);
    return added;
}

template <class T>
T* Entity::GetComponent() const {
    for (const auto& component : _components) {
        if (component->IsAlive()) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponents() const {
    std::vector<T*> found;
    for (const auto& component : _components) {
        if (component->IsAlive()) {
            if (auto* match = dynamic_cast<T*>(component.get())) {
                found.push_back(match);
            }
        }
    }
    return found;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitHierarchy(includeInactive, [&](Component& component) {
        found = dynamic_cast<T*>(&component);
        return found == nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitHierarchy(includeInactive, [&](Component& component) {
        if (auto* match = dynamic_cast<T*>(&component)) {
            found.push_back(match);
        }
        return true;
    });
    return found;
}

template <class T>
T* Component::GetComponent() const {
    return _entity ? _entity->GetComponent<T>() : nullptr;
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return _entity ? _entity->GetComponents<T>() : std::vector<T*>{};
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _entity ? _entity->GetComponentInChildren<T>(includeInactive) : nullptr;
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _entity ? _entity->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace torvane::platform::engine
