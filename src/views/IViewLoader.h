#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/core/Entity.h"
#include "views/AView.h"

namespace torvane::views {

// Makes views from the templates under data/ui and takes them back. Views are named by their
// template; LoadView<T>() uses the view class's own name, T::kClassName.
class IViewLoader {
public:
    // How to put a view of one class on a template's root, and whether a made view is one.
    struct ViewType {
        std::string_view className;
        std::function<AViewBase*(platform::engine::Entity&)> make;
        std::function<bool(const AViewBase&)> accepts;
    };

    template <class T>
    static ViewType TypeOf() {
        return {T::kClassName, [](platform::engine::Entity& root) -> AViewBase* { return root.AddComponent<T>(); },
                [](const AViewBase& view) { return dynamic_cast<const T*>(&view) != nullptr; }};
    }

    virtual ~IViewLoader() = default;

    // A view of `viewName` for a controller to hold until it unloads it. A missing or malformed
    // template throws std::runtime_error naming it; a pooled view of another class throws
    // std::logic_error.
    virtual AViewBase& Load(std::string_view viewName, const ViewType& type) = 0;
    // Takes back a view a controller held: a pooled one goes back to the pool, any other is
    // destroyed.
    virtual void Unload(AViewBase& view) = 0;
    // Makes `instances` hidden views of `viewName` ahead of their use.
    virtual void Cache(std::string_view viewName, int instances, const ViewType& type) = 0;

    template <class T>
    T& LoadView() {
        return LoadView<T>(T::kClassName);
    }
    template <class T>
    T& LoadView(std::string_view viewName) {
        return static_cast<T&>(Load(viewName, TypeOf<T>()));
    }
    template <class T>
    void CacheView(std::string_view viewName, int instances) {
        Cache(viewName, instances, TypeOf<T>());
    }
};

}  // namespace torvane::views
