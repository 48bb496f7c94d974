#pragma once

#include <cstdint>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Object.h"

namespace torvane::platform::engine {

// A part of a game object. The engine calls the lifecycle operations below in its documented
// order; every one of them is optional.
//
// - Awake: once, when the component first sits on an object that is active in the hierarchy
//   (at once when it is added to an active object), whether or not it is enabled.
// - OnEnable / OnDisable: each time the component starts or stops being enabled on an object
//   active in the hierarchy; OnDisable also runs before OnDestroy.
// - Start: once, before the first FixedUpdate or Update the component gets; never for a
//   component that is disabled before its first frame.
// - FixedUpdate: each fixed step; Update, LateUpdate: each frame (see MainLoop).
// - OnDestroy: when the component or its object is destroyed, if Awake ran.
// - OnApplicationFocus / OnApplicationPause / OnApplicationQuit: application events, delivered
//   to enabled components on active objects.
//
// An exception escaping one of these calls is logged as an error and the engine carries on.
class Component : public Object {
public:
    Entity* entity() const { return _entity; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Shorthands for the same calls on the game object (Entity.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

protected:
    Component() = default;
    // A copy carries the fields of the component, never its place in the engine.
    Component(const Component& other) : Object(other) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Left as they are here, each marks the component as having nothing in its phase, and the
    // frame's walks pass it by from then on.
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    // Asked just before the component ahead of this one in the fixed step runs, when the loop
    // prefetches steps (MainLoop::SetStepPrefetch): a component whose step reads scattered
    // state asks for it here, so that it arrives while the other one works. Only a hint.
    virtual void PrefetchStepState() const {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Runs on each component of a fresh copy (Object::Instantiate) before its Awake, so that
    // handles into the copied tree can be pointed at the copy's objects.
    virtual void OnCloned(const CloneMap& /*map*/) {}

private:
    // The behaviour's own enabled flag; plain components are always enabled.
    virtual bool IsEnabledSelf() const { return true; }
    // Raised when the component no longer sits on an object active in the hierarchy.
    virtual void OnDeactivated() {}

    friend class Entity;
    friend struct detail::ObjectAccess;

    void DestroyNow() final;

    using Cloner = Component* (*)(const Component& original, Entity& target);

    Entity* _entity = nullptr;
    Cloner _cloner = nullptr;
    bool _awoken = false;
    bool _enabledState = false;
    bool _started = false;
    bool _startQueued = false;
    bool _destroying = false;
    // One bit per phase (detail::Phase) in which this component's class does nothing.
    std::uint8_t _emptyPhases = 0;
};

}  // namespace torvane::platform::engine
