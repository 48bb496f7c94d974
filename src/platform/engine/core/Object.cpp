/*
 * Creates, copies and destroys engine objects, and walks their live components. Each object shares
 * a Lifeline with its handles, and clearing its alive flag is what makes the object count as
 * destroyed. Destroy merely queues an object for the main loop, while DestroyImmediate acts at
 * once. The Instantiate overloads here go through CopyTree, which clones the tree recursively,
 * records each original with its copy in a CloneMap, and then passes the full map to the copied
 * components.
 */
#include "platform/engine/core/Object.h"

#include <stdexcept>
#include <typeinfo>

#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

namespace detail {

std::shared_ptr<const Lifeline> LifelineOf(const Object& object) { return object._lifeline; }

void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit) {
    auto& objects = Engine().objects.objects;
    // Indexing with a fresh size on each round keeps the walk valid when a visit creates objects;
    // those appended to the list are visited as well.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (!object->IsAlive() || (!includeInactive && !object->activeInHierarchy())) {
            continue;
        }
        for (Component* component : object->GetComponents<Component>()) {
            if (!visit(*component)) {
                return;
            }
        }
    }
}

// Copies parents before children and attaches each copy before its components are added. The map
// is filled along the way and is complete only when the outermost call returns, so references
// between copies must not be resolved in here.
Entity* ObjectAccess::Clone(const Entity& original, Transform* parent, CloneMap& map) {
    Entity* copy = Entity::Create(original._name);
    copy->_tag = original._tag;
    copy->_layer = original._layer;
    copy->_activeSelf = original._activeSelf;
    CopyLocalPose(*original._transform, *copy->_transform);
    if (parent) {
        copy->_transform->SetParent(parent, false);
    }
    map.Add(&original, copy);
    map.Add(original._transform, copy->_transform);
    for (const auto& component : original._components) {
        // The copy already has its own Transform, which was posed and mapped above; cloning this
        // one would add a second.
        if (!component->IsAlive() || component.get() == original._transform) {
            continue;
        }
        if (!component->_cloner) {
            const Component& uncopied = *component;
            Debug::LogError(std::string("A component of type ") + typeid(uncopied).name() + " on '" + original._name +
                            "' cannot be copied and is left out of the copy.");
            // Such a component gets no entry in the map, but the rest of the object and its
            // children are still copied.
            continue;
        }
        map.Add(component.get(), component->_cloner(*component, *copy));
    }
    for (const Transform* child : original._transform->_children) {
        Clone(*child->_entity, copy->_transform, map);
    }
    return copy;
}

}  // namespace detail

Object::Object() : _lifeline(detail::ObjectAccess::NewLifeline()), _instanceId(detail::ObjectAccess::NewInstanceId()) {}

// Delegates to the default constructor instead of copying members, so the copy does not share the
// original's alive flag or inherit a queued destroy.
Object::Object(const Object&) : Object() {}

// Handles can outlive the object because the Lifeline is shared; this makes them answer false even
// when the object goes without DestroyNow.
Object::~Object() { _lifeline->alive = false; }

void Object::Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->_destroyQueued) {
        return;
    }
    if (auto* transform = dynamic_cast<Transform*>(object)) {
        Debug::LogError("Can't destroy Transform component of '" + transform->name() +
                        "'. If you want to destroy the game object, please call 'Destroy' on the game object instead.");
        return;
    }
    // The flag keeps an object from entering the queue twice. IsAlive stays true until the queue
    // is processed.
    object->_destroyQueued = true;
    detail::Engine().objects.destroyQueue.emplace_back(object);
}

void Object::DestroyImmediate(Object* object) {
    if (object && object->IsAlive()) {
        object->DestroyNow();
    }
}

void Object::KeepAcrossSceneLoads(Object* object) {
    Entity* target = dynamic_cast<Entity*>(object);
    if (auto* component = dynamic_cast<Component*>(object)) {
        target = component->entity();
    }
    if (!target || !target->IsAlive()) {
        return;
    }
    if (target->transform()->parent()) {
        Debug::LogWarning("KeepAcrossSceneLoads only works for root entities or components on root entities.");
        return;
    }
    // A child is turned away above because the scene is set on root objects.
    detail::ObjectAccess::SetScene(*target, detail::Engine().scenes.keepAcross);
}

namespace {

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

// Copies the tree with lifecycle calls held back, so that every copied component has its
// fields, its pose and its OnCloned before any Awake of the copy runs.
Entity* CopyTree(const Entity& original, Transform* parent, const Pose* pose, CloneMap& map) {
    if (!original.IsAlive()) {
        throw std::invalid_argument("The Object you want to instantiate is null.");
    }
    detail::ActivationHold hold;
    Entity* copy = detail::ObjectAccess::Clone(original, parent, map);
    copy->SetName(original.name() + "(Clone)");
    if (pose) {
        copy->transform()->SetPosition(pose->position);
        copy->transform()->SetRotation(pose->rotation);
    }
    // Runs after the whole tree is cloned, so a component can look up copies that were made later
    // than itself. Inactive objects are included, and a failure in one component does not keep the
    // others from their turn.
    for (Component* component : copy->GetComponentsInChildren<Component>(true)) {
        detail::Guarded([&] { detail::ObjectAccess::Cloned(*component, map); });
    }
    return copy;
}

}  // namespace

Entity* Object::Instantiate(const Entity& original, Transform* parent) {
    CloneMap map;
    return CopyTree(original, parent, nullptr, map);
}

Entity* Object::Instantiate(const Entity& original, Vector3 position, Quaternion rotation, Transform* parent) {
    CloneMap map;
    Pose pose{position, rotation};
    return CopyTree(original, parent, &pose, map);
}

Component* Object::InstantiateComponent(const Component& component, Transform* parent) {
    if (!component.IsAlive() || !component.entity()) {
        throw std::invalid_argument("The Object you want to instantiate is null.");
    }
    CloneMap map;
    // Copies the whole object tree, not just the component, and the map then leads from the
    // original component to its counterpart. The hold inside CopyTree has ended by now, so unless
    // an outer hold is on, Awake may already have run on the result.
    CopyTree(*component.entity(), parent, nullptr, map);
    return dynamic_cast<Component*>(map.Find(&component));
}

}  // namespace torvane::platform::engine
