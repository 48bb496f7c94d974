#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::engine {

// What a component's template reader sees besides its fields: the tree being built, so that
// fields can name other objects of it by path.
class TemplateContext {
public:
    TemplateContext(Entity& root, Entity& self, std::string_view source) : _root(root), _self(self), _source(source) {}

    Entity& root() const { return _root; }
    // The object the component sits on.
    Entity& self() const { return _self; }
    // Where the template came from, for messages.
    std::string_view source() const { return _source; }

    // An object of the new tree by its "/"-separated path of child names from the root ("" is
    // the root), or null.
    Entity* Find(std::string_view path) const {
        Transform* found = _root.transform()->Find(path);
        return found ? found->entity() : nullptr;
    }
    template <class T>
    T* FindComponent(std::string_view path) const {
        Entity* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

private:
    Entity& _root;
    Entity& _self;
    std::string_view _source;
};

// The component types that object templates may name, each with the reader of its fields.
// Types are registered once for the whole run (World::Reset keeps them).
class ComponentRegistry {
public:
    template <class T>
    using Reader = std::function<void(T& component, const nlohmann::json& fields, const TemplateContext& context)>;

    // Registering a name again replaces it. A reader may throw on bad fields; the template
    // instantiation logs that and keeps the component with what was read.
    template <class T>
    static void Register(std::string typeName, Reader<T> reader = {}) {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
        Entry entry;
        entry.add = [](Entity& object) -> Component* { return object.AddComponent<T>(); };
        if (reader) {
            entry.read = [reader = std::move(reader)](Component& component, const nlohmann::json& fields, const TemplateContext& context) {
                reader(static_cast<T&>(component), fields, context);
            };
        }
        RegisterEntry(std::move(typeName), std::move(entry));
    }

    static bool IsRegistered(std::string_view typeName);
    // Adds a component of the named type; null for a name that is not registered.
    static Component* Add(std::string_view typeName, Entity& object);
    // Hands the fields to the type's reader (nothing for a type without one).
    static void Read(std::string_view typeName, Component& component, const nlohmann::json& fields, const TemplateContext& context);

private:
    struct Entry {
        std::function<Component*(Entity&)> add;
        std::function<void(Component&, const nlohmann::json&, const TemplateContext&)> read;
    };
    static void RegisterEntry(std::string typeName, Entry entry);
};

}  // namespace torvane::platform::engine
