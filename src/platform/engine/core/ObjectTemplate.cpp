/*
 * Turns JSON descriptions into checked templates, and templates into live object trees. Load and
 * Parse both end in FromJson, where Reader fills a Node tree and stops at the first fault with a
 * message that locates it. Instantiating works in two passes under one activation hold: Build
 * creates the objects and components and lists the field reads still to do, then
 * InstantiateTemplate performs them. The template itself is not changed, so it can be instantiated
 * repeatedly.
 */
#include "platform/engine/core/ObjectTemplate.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/core/Lifecycle.h"
#include "platform/engine/services/Resources.h"

namespace torvane::platform::engine {

namespace {

// Passed to a component's reader when its entry has no "fields", so that readers are given a JSON
// object in either case.
const nlohmann::json kNoFields = nlohmann::json::object();

using nlohmann::json;

// Every read method returns false after a fault and leaves its message in the caller's error
// string. A missing optional member counts as success and leaves the default in place. The "where"
// text grows with the descent, giving places such as "root.children[0].components[2]".
class Reader {
public:
    explicit Reader(std::string& error) : _error(error) {}

    bool ReadNode(const json& value, const std::string& where, int depth, ObjectTemplate::Node& node) {
        if (!value.is_object()) {
            return Fail(where, "must be an object");
        }
        // The root has depth 0, so a node at depth 64 is still read and one at 65 is refused. The
        // test comes before any member is read, which bounds the recursion here and later in
        // Build.
        if (depth > ObjectTemplate::kMaximumDepth) {
            return Fail(where, "nests deeper than " + std::to_string(ObjectTemplate::kMaximumDepth) + " levels");
        }
        // The chain stops at the first failing read, so its message is not overwritten by a later
        // one. Members with other names are ignored.
        if (!ReadString(value, "name", where, node.name) || !ReadString(value, "tag", where, node.tag) ||
            !ReadLayer(value, where, node.layer) || !ReadBool(value, "active", where, node.active) ||
            !ReadBool(value, "pathRoot", where, node.pathRoot) || !ReadTransform(value, where, node)) {
            return false;
        }
        if (auto components = value.find("components"); components != value.end()) {
            if (!components->is_array()) {
                return Fail(where, "\"components\" must be an array");
            }
            for (std::size_t i = 0; i < components->size(); ++i) {
                ObjectTemplate::ComponentEntry entry;
                if (!ReadComponent((*components)[i], where + ".components[" + std::to_string(i) + "]", entry)) {
                    return false;
                }
                node.components.push_back(std::move(entry));
            }
        }
        if (auto children = value.find("children"); children != value.end()) {
            if (!children->is_array()) {
                return Fail(where, "\"children\" must be an array");
            }
            for (std::size_t i = 0; i < children->size(); ++i) {
                ObjectTemplate::Node child;
                // The child is read into a local and joins its parent once it is complete. A fault
                // at any depth ends the whole read.
                if (!ReadNode((*children)[i], where + ".children[" + std::to_string(i) + "]", depth + 1, child)) {
                    return false;
                }
                node.children.push_back(std::move(child));
            }
        }
        return true;
    }

private:
    // Returns false so that callers can report a fault and leave in one statement.
    bool Fail(const std::string& where, const std::string& what) {
        _error = where + ": " + what;
        return false;
    }

    bool ReadString(const json& object, const char* key, const std::string& where, std::string& out) {
        auto found = object.find(key);
        if (found == object.end()) {
            return true;
        }
        // A member that is present but null is a fault, unlike one that is absent.
        if (!found->is_string()) {
            return Fail(where, std::string("\"") + key + "\" must be a string");
        }
        out = found->get<std::string>();
        return true;
    }

    bool ReadBool(const json& object, const char* key, const std::string& where, bool& out) {
        auto found = object.find(key);
        if (found == object.end()) {
            return true;
        }
        if (!found->is_boolean()) {
            return Fail(where, std::string("\"") + key + "\" must be true or false");
        }
        out = found->get<bool>();
        return true;
    }

    bool ReadLayer(const json& object, const std::string& where, int& out) {
        auto found = object.find("layer");
        if (found == object.end()) {
            return true;
        }
        // The range is checked as long long before the value is narrowed to int, so a huge number
        // cannot wrap into the valid range. A value written as 8.0 is refused, since it is not
        // stored as an integer.
        if (!found->is_number_integer() || found->get<long long>() < 0 || found->get<long long>() > 31) {
            return Fail(where, "\"layer\" must be an integer from 0 to 31");
        }
        out = found->get<int>();
        return true;
    }

    bool ReadVector(const json& object, const char* key, const std::string& where, Vector3& out) {
        auto found = object.find(key);
        if (found == object.end()) {
            return true;
        }
        // The size is checked before any element is touched, and the loop ends at the first bad
        // one. The limit of 1e30 lies below the largest float, about 3.4e38, so the conversion
        // below cannot overflow to infinity.
        bool valid = found->is_array() && found->size() == 3;
        for (std::size_t i = 0; valid && i < 3; ++i) {
            valid = (*found)[i].is_number() && std::isfinite((*found)[i].get<double>()) && std::fabs((*found)[i].get<double>()) <= 1e30;
        }
        if (!valid) {
            return Fail(where, std::string("\"transform\".\"") + key + "\" must be three finite numbers");
        }
        out = Vector3((*found)[0].get<float>(), (*found)[1].get<float>(), (*found)[2].get<float>());
        return true;
    }

    bool ReadTransform(const json& object, const std::string& where, ObjectTemplate::Node& node) {
        auto found = object.find("transform");
        if (found == object.end()) {
            return true;
        }
        if (!found->is_object()) {
            return Fail(where, "\"transform\" must be an object");
        }
        return ReadVector(*found, "position", where, node.position) && ReadVector(*found, "rotation", where, node.rotation) &&
               ReadVector(*found, "scale", where, node.scale);
    }

    bool ReadComponent(const json& value, const std::string& where, ObjectTemplate::ComponentEntry& entry) {
        if (!value.is_object()) {
            return Fail(where, "must be an object");
        }
        auto type = value.find("type");
        // Only the form of the type name is checked here. Whether it is registered shows when
        // Build asks the registry, so a template naming an unknown type still loads.
        if (type == value.end() || !type->is_string() || type->get<std::string>().empty()) {
            return Fail(where, "\"type\" must be a non-empty string");
        }
        entry.type = type->get<std::string>();
        if (!ReadBool(value, "enabled", where, entry.enabled)) {
            return false;
        }
        if (auto fields = value.find("fields"); fields != value.end()) {
            if (!fields->is_object()) {
                return Fail(where, "\"fields\" must be an object");
            }
            // The fields are copied out of the document, so the template does not depend on it
            // afterwards. Copies of the entry share this one constant value.
            entry.fields = std::make_shared<const nlohmann::json>(*fields);
        }
        return true;
    }

    std::string& _error;
};

// A field read put off until the whole tree exists. The entry pointer refers into the template's
// own nodes, so the template must outlive the list, which it does within InstantiateTemplate.
struct PendingRead {
    Component* component;
    const ObjectTemplate::ComponentEntry* entry;
    Entity* object;
    // Where the component's paths start; null for the copy's root.
    Entity* pathRoot;
};

// Builds a node, its components and then its children, adding to reads in that same order.
// pathRoot is passed by value, so a change made for one node reaches its subtree but not its
// siblings.
Entity* Build(const ObjectTemplate::Node& node, Transform* parent, const std::string& source, Entity* pathRoot,
              std::vector<PendingRead>& reads) {
    Entity* object = Entity::Create(node.name);
    // Set before the components are listed, so the node's own components use it too. If B below
    // the root is marked, B and its child C start their paths at B, while B's sibling D keeps null
    // and starts at the root.
    if (node.pathRoot) pathRoot = object;
    object->SetTag(node.tag);
    object->SetLayer(node.layer);
    object->SetActive(node.active);
    Transform* transform = object->transform();
    if (parent) {
        transform->SetParent(parent, false);
    }
    // The pose is set after attaching, so the template's values are taken relative to the parent.
    transform->SetLocalPosition(node.position);
    transform->SetLocalEulerAngles(node.rotation);
    transform->SetLocalScale(node.scale);
    for (const auto& entry : node.components) {
        Component* component = ComponentRegistry::Add(entry.type, *object);
        if (!component) {
            Debug::LogError("ObjectTemplate \"" + source + "\": unknown component type \"" + entry.type + "\" on \"" + node.name +
                            "\" is left out");
            // Only this component is dropped; the remaining ones and the children are still built.
            continue;
        }
        // The enabled setting has an effect on Behaviours alone; on other components it is
        // ignored. Since the caller's hold is on, a disabled one is switched off before OnEnable
        // could be delivered.
        if (auto* behaviour = dynamic_cast<Behaviour*>(component); behaviour && !entry.enabled) {
            behaviour->SetEnabled(false);
        }
        reads.push_back({component, &entry, object, pathRoot});
    }
    for (const auto& child : node.children) {
        Build(child, transform, source, pathRoot, reads);
    }
    return object;
}

Entity* InstantiateTemplate(const ObjectTemplate& original, Transform* parent, const Vector3* position, const Quaternion* rotation) {
    // Declared first and therefore released last, after the reads below. Releasing it earlier
    // would let Awake run on components without their fields.
    detail::ActivationHold hold;
    std::vector<PendingRead> reads;
    Entity* root = Build(original.root(), parent, original.source(), nullptr, reads);
    root->SetName(original.root().name + "(Clone)");
    // Position and rotation are either both given or both null, so testing one is enough. They
    // replace the root's template pose in world space, and the scale stays as built.
    if (position) {
        root->transform()->SetPosition(*position);
        root->transform()->SetRotation(*rotation);
    }
    // By now every object has its name, parent and pose, so a reader can follow a path to an
    // object that was built after its own.
    for (const auto& read : reads) {
        // Reading an earlier component's fields may have destroyed this one.
        if (!read.component->IsAlive()) {
            continue;
        }
        TemplateContext context(read.pathRoot ? *read.pathRoot : *root, *read.object, original.source());
        try {
            ComponentRegistry::Read(read.entry->type, *read.component, read.entry->fields ? *read.entry->fields : kNoFields, context);
        } catch (const std::exception& error) {
            // The fault costs only the rest of this component's fields; the loop goes on with the
            // next one.
            Debug::LogError("ObjectTemplate \"" + original.source() + "\": fields of \"" + read.entry->type + "\" on \"" +
                            read.object->name() + "\": " + error.what());
        }
    }
    return root;
}

}  // namespace

std::optional<ObjectTemplate> ObjectTemplate::FromJson(const nlohmann::json& document, std::string source, std::string& error) {
    Node root;
    // The reader refers to the caller's error string and lives for this one statement. A partly
    // filled root is discarded on failure.
    if (!Reader(error).ReadNode(document, "root", 0, root)) {
        return std::nullopt;
    }
    return ObjectTemplate(std::move(root), std::move(source));
}

std::optional<ObjectTemplate> ObjectTemplate::Parse(std::string_view text, std::string source, std::string& error) {
    // With exceptions turned off, the parser marks bad input as a discarded value, which is turned
    // into an error message here.
    auto document = json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        error = "malformed JSON";
        return std::nullopt;
    }
    return FromJson(document, std::move(source), error);
}

std::shared_ptr<const ObjectTemplate> ObjectTemplate::Load(std::string_view path) {
    std::string file(path);
    // "cars/red" and "cars/red.json" therefore load the same file, but source() keeps the path as
    // the caller wrote it, and messages show that form.
    if (!file.ends_with(".json")) {
        file += ".json";
    }
    auto document = Resources::LoadJson(file);
    if (!document) {
        return nullptr;
    }
    std::string error;
    auto loaded = FromJson(*document, std::string(path), error);
    if (!loaded) {
        Debug::LogError("ObjectTemplate \"" + std::string(path) + "\": " + error);
        return nullptr;
    }
    return std::make_shared<const ObjectTemplate>(std::move(*loaded));
}

Entity* Object::Instantiate(const ObjectTemplate& original, Transform* parent) {
    return InstantiateTemplate(original, parent, nullptr, nullptr);
}

Entity* Object::Instantiate(const ObjectTemplate& original, Vector3 position, Quaternion rotation, Transform* parent) {
    // The pointers refer to this call's own parameters and are not kept beyond it.
    return InstantiateTemplate(original, parent, &position, &rotation);
}

}  // namespace torvane::platform::engine
