/*
 * Loads UI templates from JSON, checks them, caches them and builds instances. Load expands nested
 * templates first, which calls Load again for each one named, then builds the object tree, reads
 * the references and tries the result out under an inactive holder. Only a template that passes
 * all of this enters the cache, which all loads share along with the stack of names being loaded.
 * Instantiate then copies the checked tree and resolves its references to live objects for
 * UiInstance to look up.
 */
#include "platform/ui/UiTemplate.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"

namespace torvane::platform::ui {

namespace {

// Entries are added by Load and never removed, so a change to a file is not seen once its template
// is cached. The transparent comparison lets a string_view be looked up without building a string.
std::map<std::string, std::shared_ptr<const UiTemplate>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const UiTemplate>, std::less<>> templates;
    return templates;
}

// The result of Of is dropped because the call is made for its effect on the object. Parents are
// handled before their children.
void GiveEveryObjectARect(engine::Transform& node) {
    RectTransform::Of(*node.entity());
    for (int i = 0; i < node.childCount(); ++i) GiveEveryObjectARect(*node.GetChild(i));
}

// Searches depth first, an object's own components before its children, and stops at the first
// fault. The path grows on the way down, giving "AlertView/Panel has the unknown component ...".
// An empty string means every type is registered.
std::string FirstUnknownType(const engine::ObjectTemplate::Node& node, const std::string& where) {
    for (const auto& component : node.components) {
        if (!engine::ComponentRegistry::IsRegistered(component.type))
            return where + " has the unknown component \"" + component.type + "\"";
    }
    for (const auto& child : node.children) {
        std::string fault = FirstUnknownType(child, where + "/" + child.name);
        if (!fault.empty()) return fault;
    }
    return {};
}

// Templates being loaded, innermost last: a template met again among them contains itself.
std::vector<std::string>& loading() {
    static std::vector<std::string> names;
    return names;
}

// Keeps the stack right on every way out of Load, including early returns and exceptions. Scopes
// nest, so the name popped is the one this scope pushed.
class LoadingScope {
public:
    explicit LoadingScope(std::string_view name) { loading().emplace_back(name); }
    ~LoadingScope() { loading().pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

// The fields of `over` laid on the component entries of `base` of the same type.
void MergeComponents(nlohmann::json& base, const nlohmann::json& over) {
    if (!base.contains("components") || !base["components"].is_array()) base["components"] = nlohmann::json::array();
    for (const auto& entry : over) {
        auto& list = base["components"];
        // Finds the first entry of that type only; where a template has two components of one
        // type, the second keeps its fields.
        const auto same = std::find_if(list.begin(), list.end(), [&](const nlohmann::json& own) {
            return own.is_object() && entry.is_object() && own.value("type", std::string()) == entry.value("type", std::string());
        });
        if (same == list.end() || !entry.contains("fields")) {
            if (same == list.end()) list.push_back(entry);
            continue;
        }
        if (!(*same).contains("fields") || !(*same)["fields"].is_object()) (*same)["fields"] = nlohmann::json::object();
        if (entry["fields"].is_object()) {
            // Each value is replaced whole, not merged deeper: laying [0, -40] over an
            // "anchoredPosition" of [10, 20] gives [0, -40]. Fields that only the base has stay.
            for (const auto& [key, value] : entry["fields"].items()) (*same)["fields"][key] = value;
        }
        if (entry.contains("enabled")) (*same)["enabled"] = entry["enabled"];
    }
}

// Replaces every object that names a template by a copy of that template's tree.
bool ExpandNested(nlohmann::json& node, const std::string& where, std::string& error) {
    if (!node.is_object()) return true;
    if (const auto named = node.find("template"); named != node.end()) {
        if (!named->is_string()) {
            error = "\"" + where + "\": \"template\" must be the name of a UI template";
            return false;
        }
        std::string innerError;
        const auto inner = UiTemplate::Load(named->get<std::string>(), innerError);
        if (!inner) {
            error = "\"" + where + "\" names the template \"" + named->get<std::string>() + "\": " + innerError;
            return false;
        }
        // A copy, because the inner template is shared through the cache and must stay as loaded.
        nlohmann::json copy = inner->expanded();
        // These members replace the template's whole, so a "transform" given here keeps nothing of
        // the inner one.
        for (const char* own : {"name", "active", "tag", "layer", "transform"}) {
            if (node.contains(own)) copy[own] = node[own];
        }
        if (node.contains("components") && node["components"].is_array()) MergeComponents(copy, node["components"]);
        if (node.contains("children") && node["children"].is_array()) {
            if (!copy.contains("children") || !copy["children"].is_array()) copy["children"] = nlohmann::json::array();
            for (const auto& child : node["children"]) copy["children"].push_back(child);
        }
        if (!node.contains("name")) copy["name"] = inner->expanded().value("name", std::string("GameObject"));
        // Its components' fields name objects of its own tree.
        copy["pathRoot"] = true;
        // Comes last, since the steps above still read the object's own members.
        node = std::move(copy);
    }
    // Also runs over the children just copied in. Those were expanded when their template was
    // loaded, so only children added by the outer template can still name one.
    if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
        for (auto& child : *children) {
            const std::string name = child.is_object() ? child.value("name", std::string("GameObject")) : std::string("GameObject");
            if (!ExpandNested(child, where + "/" + name, error)) return false;
        }
    }
    return true;
}

// Logs of the engine while it lives go to `lines` instead of the sink.
class LogCollector {
public:
    // SetSink returns the sink it replaces, which the destructor puts back. Plain Log lines are
    // dropped, while warnings, errors and other types are kept. The lambda holds a reference to
    // `lines`, so the vector must outlive the collector.
    explicit LogCollector(std::vector<std::string>& lines)
        : _previous(engine::Debug::SetSink([&lines](engine::LogType type, std::string_view text) {
              if (type != engine::LogType::Log) lines.emplace_back(text);
          })) {}
    ~LogCollector() { engine::Debug::SetSink(_previous); }
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

private:
    engine::LogSink _previous;
};

}  // namespace

// Tells an undeclared name from a declared one whose object no longer exists. A reference that
// Instantiate could not resolve is stored as null and ends in the second error.
engine::Entity& UiInstance::Object(std::string_view reference) const {
    const auto found = _references.find(reference);
    if (found == _references.end()) {
        throw std::logic_error("UI template \"" + _templateName + "\" declares no reference \"" + std::string(reference) + "\"");
    }
    if (!found->second) {
        throw std::logic_error("UI template \"" + _templateName + "\": the object of reference \"" + std::string(reference) + "\" is gone");
    }
    return *found->second;
}

// On failure returns null with the reason in `error`, and caches nothing for this name, so the
// next call reads the file again. Nested templates that loaded well stay cached even when the
// outer one fails.
std::shared_ptr<const UiTemplate> UiTemplate::Load(std::string_view name, std::string& error) {
    RegisterUiComponents();
    if (const auto found = cache().find(name); found != cache().end()) return found->second;
    const std::string quoted = "The UI template \"" + std::string(name) + "\"";
    const std::string path = "ui/" + std::string(name) + ".json";
    if (name.empty()) {
        error = "A UI template needs a name";
        return nullptr;
    }
    const auto text = engine::Resources::LoadText(path);
    if (!text) {
        error = quoted + " is missing (" + path + " under " + engine::Resources::DataFolder().string() + ")";
        return nullptr;
    }
    // Must come before the scope below, which would otherwise make every template find itself. If
    // A contains B and B contains A, the stack holds A and B when A is asked for again, and the
    // load stops here instead of recursing without end.
    if (std::find(loading().begin(), loading().end(), name) != loading().end()) {
        error = quoted + " contains itself";
        return nullptr;
    }
    const LoadingScope scope(name);
    // Parsing without exceptions gives a discarded value for bad JSON. That is no object, so the
    // text goes to ObjectTemplate::Parse below, which fills in the error message.
    auto document = nlohmann::json::parse(*text, nullptr, false);
    std::string parseError;
    if (document.is_object()) {
        std::string nestedError;
        if (!ExpandNested(document, document.value("name", std::string("GameObject")), nestedError)) {
            error = quoted + " is malformed: " + nestedError;
            return nullptr;
        }
    }
    auto objects = document.is_object() ? engine::ObjectTemplate::FromJson(document, path, parseError)
                                        : engine::ObjectTemplate::Parse(*text, path, parseError);
    if (!objects) {
        error = quoted + " is malformed: " + parseError;
        return nullptr;
    }
    std::map<std::string, std::string, std::less<>> references;
    if (const auto refs = document.find("refs"); refs != document.end()) {
        if (!refs->is_object()) {
            error = quoted + " is malformed: \"refs\" must map names to object paths";
            return nullptr;
        }
        for (const auto& [reference, target] : refs->items()) {
            if (!target.is_string()) {
                error = quoted + " is malformed: reference \"" + reference + "\" must be an object path";
                return nullptr;
            }
            references.emplace(reference, target.get<std::string>());
        }
    }
    if (std::string unknown = FirstUnknownType(objects->root(), objects->root().name); !unknown.empty()) {
        error = quoted + " is malformed: " + unknown;
        return nullptr;
    }
    // The document is moved only now, after the objects and references were read from it. "refs"
    // is dropped so that a copy nested in another template does not carry it along.
    auto expanded = std::make_shared<nlohmann::json>(std::move(document));
    expanded->erase("refs");
    std::shared_ptr<const UiTemplate> loaded(
        new UiTemplate(std::string(name), std::move(*objects), std::move(references), std::move(expanded)));

    // Build it once under an inactive holder, where no Awake runs, so that every field reader
    // and every reference has spoken before anyone relies on the template.
    std::vector<std::string> complaints;
    // Holds the first missing reference only, and is reported ahead of anything the engine logged.
    std::string missingReference;
    {
        LogCollector collector(complaints);
        auto* holder = engine::Entity::Create("[UI template check]");
        holder->SetActive(false);
        engine::Entity* probe = engine::Object::Instantiate(loaded->_objects, holder->transform());
        for (const auto& [reference, target] : loaded->_references) {
            // An empty path stands for the root itself and needs no search, the same reading that
            // Instantiate gives it.
            if (missingReference.empty() && !probe->transform()->Find(target) && !target.empty()) {
                missingReference = "reference \"" + reference + "\" names no object: \"" + target + "\"";
            }
        }
        // Still inside the block, so whatever is logged during the removal is collected too.
        engine::Object::DestroyImmediate(holder);
    }
    if (!missingReference.empty()) {
        error = quoted + " is malformed: " + missingReference;
        return nullptr;
    }
    if (!complaints.empty()) {
        error = quoted + " is malformed: " + complaints.front();
        return nullptr;
    }
    cache().emplace(std::string(name), loaded);
    return loaded;
}

std::shared_ptr<const UiTemplate> UiTemplate::LoadOrThrow(std::string_view name) {
    std::string error;
    auto loaded = Load(name, error);
    if (!loaded) throw std::runtime_error(error);
    return loaded;
}

// Rectangles are given to the whole tree before the root is refreshed, so the refresh finds them
// in place. References are resolved anew for each instance, with paths starting below the root:
// "Panel/Title" is the Title under the root's child Panel.
UiInstance UiTemplate::Instantiate(RectTransform* parent) const {
    engine::Entity* root = engine::Object::Instantiate(_objects, parent ? parent->transform() : nullptr);
    GiveEveryObjectARect(*root->transform());
    std::map<std::string, engine::Ref<engine::Entity>, std::less<>> resolved;
    for (const auto& [reference, target] : _references) {
        engine::Transform* found = target.empty() ? root->transform() : root->transform()->Find(target);
        resolved.emplace(reference, found ? found->entity() : nullptr);
    }
    RectTransform::Of(*root).Refresh();
    return UiInstance(_name, root, std::move(resolved));
}

}  // namespace torvane::platform::ui
