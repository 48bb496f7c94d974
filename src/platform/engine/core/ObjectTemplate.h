#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

// A tree of objects described in JSON, from which Object::Instantiate builds copies:
//
//     {
//       "name": "Car", "tag": "Player", "layer": 8, "active": true,
//       "transform": {"position": [0, 0.5, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//       "components": [{"type": "CarVisual", "enabled": true, "fields": {"wheelCount": 4}}],
//       "children": [{"name": "Body"}]
//     }
//
// Every member is optional (name "GameObject", tag "Untagged", layer 0, active, identity
// transform with rotation in Euler degrees). "pathRoot": true makes the object the start of
// the object paths that the fields of its subtree's components name (a tree copied in from
// another template keeps its own paths); otherwise they start at the root. A component names a type registered with
// ComponentRegistry; its "fields" go to that type's reader. A copy's components get their
// fields before any of its Awake calls; its root is named "<name>(Clone)".
//
// Templates come from data files, so their shape is checked when they are read: a fault gives
// no template and a message naming where it is. A component type that is unknown when the
// template is instantiated, or fields its reader rejects, are logged and that component is
// left out or keeps what was read.
class ObjectTemplate {
public:
    struct ComponentEntry {
        std::string type;
        bool enabled = true;
        // None stands for an empty object; kept behind a pointer so that this header needs
        // only the JSON library's declarations.
        std::shared_ptr<const nlohmann::json> fields;
    };

    struct Node {
        std::string name = "GameObject";
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        bool pathRoot = false;
        Vector3 position = Vector3::Zero();
        Vector3 rotation = Vector3::Zero();
        Vector3 scale = Vector3::One();
        std::vector<ComponentEntry> components;
        std::vector<Node> children;
    };

    // Trees nest at most this deep.
    static constexpr int kMaximumDepth = 64;

    static std::optional<ObjectTemplate> FromJson(const nlohmann::json& document, std::string source, std::string& error);
    static std::optional<ObjectTemplate> Parse(std::string_view text, std::string source, std::string& error);
    // Reads "<path>.json" from the built-in resources. A missing file gives null quietly, as
    // resource loads do; a malformed one gives null with the fault logged.
    static std::shared_ptr<const ObjectTemplate> Load(std::string_view path);

    const Node& root() const { return _root; }
    const std::string& source() const { return _source; }

private:
    ObjectTemplate(Node root, std::string source) : _root(std::move(root)), _source(std::move(source)) {}

    Node _root;
    std::string _source;
};

}  // namespace torvane::platform::engine
