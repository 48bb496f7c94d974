#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/core/Ref.h"

namespace torvane::platform::ui {

class RectTransform;

// One instance of a UI template: its root object and its named references, which view
// classes bind their fields to ("_title", "_content").
class UiInstance {
public:
    UiInstance() = default;
    UiInstance(std::string templateName, engine::Entity* root, std::map<std::string, engine::Ref<engine::Entity>, std::less<>> references)
        : _templateName(std::move(templateName)), _root(root), _references(std::move(references)) {}

    engine::Entity* root() const { return _root.Get(); }
    const std::string& templateName() const { return _templateName; }
    bool Has(std::string_view reference) const { return _references.find(reference) != _references.end(); }

    // The object a reference names. A name the template does not declare, or an object that
    // is gone, is a fault of the view class: it throws, naming the template and the name.
    engine::Entity& Object(std::string_view reference) const;
    // The component of type T on that object; throws the same way when it has none.
    template <class T>
    T& Get(std::string_view reference) const {
        engine::Entity& object = Object(reference);
        T* component = object.GetComponent<T>();
        if (!component) {
            throw std::logic_error("UI template \"" + _templateName + "\": reference \"" + std::string(reference) + "\" has no component " +
                                   typeid(T).name());
        }
        return *component;
    }

private:
    std::string _templateName;
    engine::Ref<engine::Entity> _root;
    std::map<std::string, engine::Ref<engine::Entity>, std::less<>> _references;
};

// A view layout from data/ui/<name>.json: an object tree in the engine's template form with
// the UI's components (UiComponents.h), plus named references to objects of the tree by path:
//
//     {"name": "AlertView", "refs": {"_title": "Panel/Title"},
//      "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
//      "children": [{"name": "Panel", "children": [{"name": "Title", "components": [{"type": "Text"}]}]}]}
//
// An object may be a copy of another template, named by "template": it takes that template's
// tree, with its own "name", "active", "tag", "layer" and "transform" instead, the "fields"
// of its components laid over those of the same type (other types are added), and its
// "children" after the template's. Paths in the copied components' fields keep naming objects
// of the copy; the outer template's "refs" name them by their full path. A template that
// contains itself is an error.
//
//     {"name": "FirstRow", "template": "RankItem",
//      "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -40]}}]}
//
// Load checks the whole template once, by building it aside: a missing file, bad JSON, an
// unknown component, a field its component refuses or a reference to no object is an error
// that names the template. Every object of an instance has a rectangle.
class UiTemplate {
public:
    static std::shared_ptr<const UiTemplate> Load(std::string_view name, std::string& error);
    // The same, throwing std::runtime_error with that message.
    static std::shared_ptr<const UiTemplate> LoadOrThrow(std::string_view name);

    const std::string& name() const { return _name; }
    const engine::ObjectTemplate& objects() const { return _objects; }
    // The tree as JSON with its nested templates expanded (refs left out).
    const nlohmann::json& expanded() const { return *_expanded; }

    // A new copy under `parent` (at the top of the scene when null), placed in its rectangle.
    UiInstance Instantiate(RectTransform* parent) const;

private:
    UiTemplate(std::string name, engine::ObjectTemplate objects, std::map<std::string, std::string, std::less<>> references,
               std::shared_ptr<const nlohmann::json> expanded)
        : _name(std::move(name)), _objects(std::move(objects)), _references(std::move(references)), _expanded(std::move(expanded)) {}

    std::string _name;
    engine::ObjectTemplate _objects;
    std::map<std::string, std::string, std::less<>> _references;
    std::shared_ptr<const nlohmann::json> _expanded;
};

}  // namespace torvane::platform::ui
