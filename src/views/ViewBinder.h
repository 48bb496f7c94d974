#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/core/TypeName.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::views {

// Binds the fields of a view or an item to the named references of its template instance, in
// one list that the class declares once:
//
//     views::ViewBinder(instance())
//         .Bind("_title", _title)              // a component of the field's type on that object
//         .Bind("_loadingPanel", _loading)     // an Entity* field: the object itself
//         .Optional("_closeButton", _close)    // null when the template has no such reference
//         .Check();
//
// Nothing throws before Check, which throws std::runtime_error naming the template and every
// reference that is missing or lacks the component, so a template that falls behind its class
// fails at load with the whole list.
class ViewBinder {
public:
    explicit ViewBinder(const platform::ui::UiInstance& instance) : _instance(instance) {}

    template <class T>
    ViewBinder& Bind(std::string_view reference, T*& field) {
        field = Find<T>(reference, true);
        return *this;
    }
    template <class T>
    ViewBinder& Optional(std::string_view reference, T*& field) {
        field = Find<T>(reference, false);
        return *this;
    }

    void Check() const;
    const std::vector<std::string>& problems() const { return _problems; }

private:
    template <class T>
    T* Find(std::string_view reference, bool required) {
        if (!_instance.Has(reference)) {
            if (required) _problems.push_back("no reference \"" + std::string(reference) + "\"");
            return nullptr;
        }
        platform::engine::Entity* object = &_instance.Object(reference);
        if constexpr (std::is_same_v<T, platform::engine::Entity>) {
            return object;
        } else {
            T* component = object->GetComponent<T>();
            if (!component) _problems.push_back("reference \"" + std::string(reference) + "\" has no " + SimpleTypeName<T>());
            return component;
        }
    }

    const platform::ui::UiInstance& _instance;
    std::vector<std::string> _problems;
};

}  // namespace torvane::views
