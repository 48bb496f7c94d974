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
        Hold(objects, *component.entity_);
        return;
    }
    SyncComponent(component);
}

void ObjectAccess::SyncTree(Entity& object) {
    if (!object.IsAlive()) {
        return;
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        SyncComponent(*object.components_[i]);
        if (!object.IsAlive()) {
            return;
        }
    }
    std::vector<Ref<Entity>> children;
    children.reserve(object.transform_->children_.size());
    for (Transform* child : object.transform_->children_) {
        children.emplace_back(child->entity_);
    }
    for (const auto& child : children) {
        if (child && child->transform_->parent_ == object.transform_) {
            SyncTree(*child);
        }
    }
}

void ObjectAccess::SyncComponent(Component& component) {
    if (!component.IsAlive()) {
        return;
    }
    Entity& object = *component.entity_;
    if (!component.awoken_ && !component.destroying_ && object.activeInHierarchy()) {
        component.awoken_ = true;
        Guarded([&] { component.Awake(); });
        if (!component.IsAlive()) {
            return;
        }
    }
    // Read again: Awake may have changed the object, and nested syncs may already have run.
    bool active = object.activeInHierarchy();
    bool wanted = active && component.awoken_ && !component.destroying_ && component.IsEnabledSelf();
    if (wanted && !component.enabledState_) {
        component.enabledState_ = true;
        if (!component.started_ && !component.startQueued_) {
            component.startQueued_ = true;
            Engine().objects.startQueue.emplace_back(&component);
        }
        Guarded([&] { component.OnEnable(); });
    } else if (!wanted && component.enabledState_) {
        component.enabledState_ = false;
        Guarded([&] { component.OnDisable(); });
    }
    if (!object.activeInHierarchy()) {
        component.OnDeactivated();
    }
}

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
            component->startQueued_ = false;
            if (component->started_ || !component->enabledState_) {
                continue;
            }
            component->started_ = true;
            Guarded([&] { component->Start(); });
        }
    }
}

void ObjectAccess::RunPhase(Phase phase) {
    auto& objects = Engine().objects.objects;
    // Indices, not iterators: callbacks may create objects and add components as we go.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (!object->IsAlive()) {
            continue;
        }
        for (std::size_t j = 0; j < object->components_.size(); ++j) {
            Component* component = object->components_[j].get();
            if (!component->IsAlive() || !component->enabledState_ || !component->started_) {
                continue;
            }
            switch (phase) {
                case Phase::FixedUpdate: Guarded([&] { component->FixedUpdate(); }); break;
                case Phase::Update: Guarded([&] { component->Update(); }); break;
                case Phase::LateUpdate: Guarded([&] { component->LateUpdate(); }); break;
            }
        }
    }
}

void ObjectAccess::ForEachEnabled(const std::function<void(Component&)>& deliver) {
    auto& objects = Engine().objects.objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (!object->IsAlive()) {
            continue;
        }
        for (std::size_t j = 0; j < object->components_.size(); ++j) {
            Component* component = object->components_[j].get();
            if (component->IsAlive() && component->enabledState_) {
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
                object->destroyQueued_ = false;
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
        if (object->IsAlive() && object->hasDeadComponents_) {
            std::erase_if(object->components_, [](const auto& component) { return !component->IsAlive(); });
            object->hasDeadComponents_ = false;
        }
    }
    std::erase_if(objects.objects, [](const auto& object) { return !object->IsAlive(); });
}

int ObjectAccess::SceneOf(const Entity& object) {
    const Transform* top = object.transform_;
    while (top->parent_) {
        top = top->parent_;
    }
    return top->entity_->sceneHandle_;
}

std::vector<Entity*> ObjectAccess::RootsOf(int sceneHandle) {
    std::vector<Entity*> roots;
    for (const auto& object : Engine().objects.objects) {
        if (object->IsAlive() && !object->transform_->parent_ && object->sceneHandle_ == sceneHandle) {
            roots.push_back(object.get());
        }
    }
    return roots;
}

void ObjectAccess::DestroyRoots(int sceneHandle) {
    auto& objects = Engine().objects.objects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Entity* object = objects[i].get();
        if (object->IsAlive() && !object->transform_->parent_ && object->sceneHandle_ == sceneHandle) {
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
            if (object->IsAlive() && !object->transform_->parent_) {
                any = true;
                object->DestroyNow();
            }
        }
        if (!any) {
            break;
        }
    }
    for (auto& object : objects) {
        if (object->IsAlive()) {
            for (auto& component : object->components_) {
                Kill(*component);
            }
            Kill(*object);
        }
    }
    Engine().objects.sweepNeeded = true;
    Sweep();
}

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
