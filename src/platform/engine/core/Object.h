#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

class Component;
class Entity;
class ObjectTemplate;
class Transform;

namespace detail {
struct ObjectAccess;
// Walks every live component of the live objects in creation order until `visit` answers false.
void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit);
}  // namespace detail

// The base of everything the engine owns: game objects and their components. The engine owns
// every object; code holds raw pointers only for the duration of a call and Ref<T> otherwise.
//
// Destroy is deferred to the end of the frame; DestroyImmediate runs the object's disable and
// destroy calls at once. Either way a destroyed object's handles answer false from then on and
// its memory is reclaimed at the end of the frame.
class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    int instanceId() const { return _instanceId; }
    // False once the object has been destroyed (its handles answer false too).
    bool IsAlive() const { return _lifeline->alive; }

    // A null or already destroyed object is ignored.
    static void Destroy(Object* object);
    template <class T>
    static void Destroy(const Ref<T>& object) {
        Destroy(static_cast<Object*>(object.Get()));
    }
    static void DestroyImmediate(Object* object);
    template <class T>
    static void DestroyImmediate(const Ref<T>& object) {
        DestroyImmediate(static_cast<Object*>(object.Get()));
    }

    // Moves a root object (or the object of a component on a root object) into the scene that
    // no single load unloads.
    static void KeepAcrossSceneLoads(Object* object);

    // A copy of a whole object tree; the copy's root is named "<name>(Clone)" and placed under
    // `parent` with the original's local pose (at the top level of the active scene when null).
    static Entity* Instantiate(const Entity& original, Transform* parent = nullptr);
    // The same with the copy's root placed at a world position and rotation.
    static Entity* Instantiate(const Entity& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    // Copies the object the component sits on and answers the copy's matching component.
    template <class T>
        requires std::is_base_of_v<Component, T>
    static T* Instantiate(const T& component, Transform* parent = nullptr);
    // Builds a new object tree from a template (ObjectTemplate.h), under `parent` when given.
    static Entity* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
    static Entity* Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

    // The first component of type T on an active object, in creation order, or null.
    template <class T>
    static T* FindFirstOfType(bool includeInactive = false) {
        T* found = nullptr;
        detail::VisitComponents(includeInactive, [&](Component& component) {
            found = dynamic_cast<T*>(&component);
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindAllOfType(bool includeInactive = false) {
        std::vector<T*> found;
        detail::VisitComponents(includeInactive, [&](Component& component) {
            if (auto* match = dynamic_cast<T*>(&component)) {
                found.push_back(match);
            }
            return true;
        });
        return found;
    }

protected:
    Object();
    // A copy is a new object: its own id and handles.
    Object(const Object&);

private:
    friend std::shared_ptr<const detail::Lifeline> detail::LifelineOf(const Object&);
    friend struct detail::ObjectAccess;

    static Component* InstantiateComponent(const Component& component, Transform* parent);
    // Runs the disable and destroy calls and marks the object dead.
    virtual void DestroyNow() = 0;

    std::shared_ptr<detail::Lifeline> _lifeline;
    int _instanceId = 0;
    bool _destroyQueued = false;
};

template <class T>
    requires std::is_base_of_v<Component, T>
T* Object::Instantiate(const T& component, Transform* parent) {
    return static_cast<T*>(InstantiateComponent(component, parent));
}

}  // namespace torvane::platform::engine
