/*
 * Turns changes in the object tree into lifecycle callbacks and runs the walks over components. A
 * sync either notes the object while an ActivationHold is open or goes on to SyncComponent, which
 * brings a component in line with its object. Enabling queues a Start, RunPendingStarts drains
 * that queue, and RunPhase calls only components that are both enabled and started. Destroyed
 * objects stay in the lists until Sweep frees them, so Sweep must not run inside a walk.
 */
#include "platform/engine/core/Lifecycle.h"

#include <algorithm>

#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine::detail {

namespace {

void Hold(ObjectState& objects, Entity& object) {
    // Building a tree touches each object several times in a row; one entry is enough.
    if (objects.heldObjects.empty() || objects.heldObjects.back().Get() != &object) {
        objects.heldObjects.emplace_back(&object);
    }
}

}  // namespace

void ObjectAccess::Sync(Entity& object) {
    auto& objects = Engine().objects;
    if (objects.activationHold > 0) {
        Hold(objects, object);
        return;
    }
    SyncTree(object);
}

void ObjectAccess::SyncAdded(Component& component) {
    auto& objects = Engine().objects;
    if (objects.activationHold > 0) {
        Hold(objects, *component._entity);
        return;
    }
    SyncComponent(component);
}

void ObjectAccess::SyncTree(Entity& object) {
    if (!object.IsAlive()) {
        return;
    }
    // Indexed because a callback may add components and so move the list. The size is read anew
    // each turn, so the added ones are visited too.
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        SyncComponent(*object._components[i]);
        if (!object.IsAlive()) {
            return;
        }
    }
    // Refs are taken first because a callback further down may destroy or move children. The
    // parent check then skips a child that has left this object.
    std::vector<Ref<Entity>> children;
    children.reserve(object._transform->_children.size());
    for (Transform* child : object._transform->_children) {
        children.emplace_back(child->_entity);
    }
    for (const auto& child : children) {
        if (child && child->_transform->_parent == object._transform) {
            SyncTree(*child);
        }
    }
}

// Compares the state a component should have with the one it was last told of, so repeated syncs
// do not repeat OnEnable or OnDisable. A component that is switched off on an active object gets
// Awake now, while wanted stays false; the first sync after it is switched on queues its Start and
// calls OnEnable.
void ObjectAccess::SyncComponent(Component& component) {
    if (!component.IsAlive()) {
        return;
    }
    Entity& object = *component._entity;
    if (!component._awoken && !component._destroying && object.activeInHierarchy()) {
        // Set before the call, so that a sync begun inside Awake does not run Awake again.
        component._awoken = true;
        Guarded([&] { component.Awake(); });
        if (!component.IsAlive()) {
            return;
        }
    }
    // Read again: Awake may have changed the object, and nested syncs may already have run.
    bool active = object.activeInHierarchy();
    bool wanted = active && component._awoken && !component._destroying && component.IsEnabledSelf();
    if (wanted && !component._enabledState) {
        component._enabledState = true;
        if (!component._started && !component._startQueued) {
            component._startQueued = true;
            Engine().objects.startQueue.emplace_back(&component);
        }
        Guarded([&] { component.OnEnable(); });
    } else if (!wanted && component._enabledState) {
        component._enabledState = false;
        Guarded([&] { component.OnDisable(); });
    }
    // Runs on each sync that finds the object inactive, even if the component was never enabled,
    // so an override must bear repeated calls.
    if (!object.activeInHierarchy()) {
        component.OnDeactivated();
    }
}

// Works in batches: a Start that enables further components fills the emptied queue, and the next
// round starts them before this returns.
void ObjectAccess::RunPendingStarts() {
    auto& queue = Engine().objects.startQueue;
    while (!queue.empty()) {
        auto batch = std::move(queue);
        queue.clear();
        for (const auto& entry : batch) {
            Component* component = entry.Get();
            if (!component) {
                continue;
            }
            // Cleared even when the entry is then dropped. A component disabled before its Start
            // is skipped here, and enabling it later can queue it again.
            component->_startQueued = false;
            if (component->_started || !component->_enabledState) {
                continue;
            }
            component->_started = true;
            Guarded([&] { component->Start(); });
        }
    }
}

void ObjectAccess::RunPhase(Phase phase) {
    auto& state = Engine().objects;
    const std::uint8_t bit = PhaseBit(phase);
    auto& walk = state.phaseWalks[static_cast<std::size_t>(phase)];
    if (walk.stale || walk.version != state.structureVersion) {
        walk.components.clear();
        for (const auto& object : state.objects) {
            for (const auto& component : object->_components) {
                if ((component->_emptyPhases & bit) == 0) walk.components.push_back(component.get());
            }
        }
        walk.version = state.structureVersion;
        walk.stale = false;
    }
    // Objects and components made during the walk are not started yet, so the walk as it was
    // at its start is the whole walk; nothing is reclaimed before the end of the frame.
    const bool prefetch = phase == Phase::FixedUpdate && Engine().loop.stepPrefetch;
    for (std::size_t i = 0; i < walk.components.size(); ++i) {
        Component* component = walk.components[i];
        if (prefetch && i + 1 < walk.components.size()) walk.components[i + 1]->PrefetchStepState();
        // Checked at each turn, since an earlier callback in this walk may have disabled or
        // destroyed the component after the list was made.
        if (!component->_entity->IsAlive() || !component->IsAlive() || !component->_enabledState || !component->_started) {
            continue;
        }
        switch (phase) {
            case Phase::FixedUpdate: Guarded([&] { component->FixedUpdate(); }); break;
            case Phase::Update: Guarded([&] { component->Update(); }); break;
            case Phase::LateUpdate: Guarded([&] { component->LateUpdate(); }); break;
        }
        // The call may have set the bit itself. The component then leaves the list at the next
        // rebuild, not while this loop is walking it.
        if ((component->_emptyPhases & bit) != 0) walk.stale = true;
    }
}

void ObjectAccess::ForEachEnabled(const std::function<void(Component&)>& deliver) {
    auto& objects = Engine().objects.objects;
    // Indexed because a handler may create objects, and the list may then move. Those objects are
    // reached as well if enabled. Unlike RunPhase, this does not ask for _started, so a component
    // can be called before its Start.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (!object->IsAlive()) {
            continue;
        }
        for (std::size_t j = 0; j < object->_components.size(); ++j) {
            Component* component = object->_components[j].get();
            if (component->IsAlive() && component->_enabledState) {
                Guarded([&] { deliver(*component); });
            }
        }
    }
}

void ObjectAccess::DeliverFocus(bool hasFocus) {
    ForEachEnabled([hasFocus](Component& component) { component.OnApplicationFocus(hasFocus); });
}

void ObjectAccess::DeliverPause(bool paused) {
    ForEachEnabled([paused](Component& component) { component.OnApplicationPause(paused); });
}

void ObjectAccess::DeliverQuit() {
    ForEachEnabled([](Component& component) { component.OnApplicationQuit(); });
}

void ObjectAccess::ProcessDestroyQueue() {
    auto& queue = Engine().objects.destroyQueue;
    while (!queue.empty()) {
        auto batch = std::move(queue);
        queue.clear();
        for (const auto& entry : batch) {
            if (Object* object = entry.Get()) {
                object->_destroyQueued = false;
                object->DestroyNow();
            }
        }
    }
}

void ObjectAccess::Sweep() {
    auto& objects = Engine().objects;
    if (!objects.sweepNeeded) {
        return;
    }
    objects.sweepNeeded = false;
    for (auto& object : objects.objects) {
        if (object->IsAlive() && object->_hasDeadComponents) {
            std::erase_if(object->_components, [](const auto& component) { return !component->IsAlive(); });
            object->_hasDeadComponents = false;
        }
    }
    std::erase_if(objects.objects, [](const auto& object) { return !object->IsAlive(); });
    // The phase walks keep raw pointers to components. Moving the version makes each walk rebuild
    // before it could use one freed here.
    ++objects.structureVersion;
}

int ObjectAccess::SceneOf(const Entity& object) {
    const Transform* top = object._transform;
    while (top->_parent) {
        top = top->_parent;
    }
    // Only the root's handle counts: for a child with handle 2 under a root with handle 1 the
    // answer is 1.
    return top->_entity->_sceneHandle;
}

std::vector<Entity*> ObjectAccess::RootsOf(int sceneHandle) {
    std::vector<Entity*> roots;
    for (const auto& object : Engine().objects.objects) {
        if (object->IsAlive() && !object->_transform->_parent && object->_sceneHandle == sceneHandle) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void ObjectAccess::DestroyRoots(int sceneHandle) {
    auto& objects = Engine().objects.objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (object->IsAlive() && !object->_transform->_parent && object->_sceneHandle == sceneHandle) {
            object->DestroyNow();
        }
    }
}

void ObjectAccess::DestroyEverything() {
    auto& objects = Engine().objects.objects;
    // Destroy calls may create objects of their own; a few rounds catch those.
    for (int round = 0; round < 8; ++round) {
        bool any = false;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Entity* object = objects[i].get();
            if (object->IsAlive() && !object->_transform->_parent) {
                any = true;
                object->DestroyNow();
            }
        }
        if (!any) {
            break;
        }
    }
    // What is still alive after the last round is killed without callbacks, so objects that keep
    // creating others cannot hold this up for ever.
    for (auto& object : objects) {
        if (object->IsAlive()) {
            for (auto& component : object->_components) {
                Kill(*component);
            }
            Kill(*object);
        }
    }
    // Kill was called directly above, so the flag is set here; without it Sweep could return at
    // once.
    Engine().objects.sweepNeeded = true;
    Sweep();
}

// Only the outermost hold releases: with two open, the first to close takes the count from 2 to 1
// and returns. The count is 0 before the syncs run, so changes made by their callbacks take effect
// at once. The loop picks up objects held meanwhile.
ActivationHold::~ActivationHold() {
    auto& objects = Engine().objects;
    if (--objects.activationHold > 0) {
        return;
    }
    while (!objects.heldObjects.empty()) {
        auto held = std::move(objects.heldObjects);
        objects.heldObjects.clear();
        for (const auto& object : held) {
            if (object) {
                ObjectAccess::SyncTree(*object);
            }
        }
    }
}

}  // namespace torvane::platform::engine::detail
