#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/core/TypeName.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane::screens {

// Binds the parts of a widget made from a nested template by their paths under the widget's
// object, the way ViewBinder binds a view's references: Check throws once, naming the widget
// and every missing part.
class ChildBinder {
public:
    explicit ChildBinder(platform::engine::Entity& root) : _root(root) {}

    template <class T>
    ChildBinder& Bind(std::string_view path, T*& field) {
        field = nullptr;
        auto* found = path.empty() ? _root.transform() : _root.transform()->Find(path);
        if (!found) {
            _problems.push_back("no object \"" + std::string(path) + "\"");
            return *this;
        }
        if constexpr (std::is_same_v<T, platform::engine::Entity>) {
            field = found->entity();
        } else {
            field = found->entity()->template GetComponent<T>();
            if (!field) _problems.push_back("\"" + std::string(path) + "\" has no " + SimpleTypeName<T>());
        }
        return *this;
    }

    void Check(std::string_view widget) const {
        if (_problems.empty()) return;
        std::string message = std::string(widget) + " on \"" + _root.name() + "\":";
        for (const auto& problem : _problems) message += " " + problem + ";";
        throw std::runtime_error(message);
    }

private:
    platform::engine::Entity& _root;
    std::vector<std::string> _problems;
};

}  // namespace torvane::screens
