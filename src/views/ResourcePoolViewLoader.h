#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTemplate.h"
#include "views/IViewLoader.h"

namespace torvane::views {

// The client's view loader: makes views under the canvas root and keeps a pool of ready,
// hidden copies of the most used templates. A pooled view is found by a linear search of the
// short pool and is never destroyed by its controller's dismissal; views outside the pool are
// made at every load and destroyed at every unload.
class ResourcePoolViewLoader final : public IViewLoader {
public:
    struct ViewInstance {
        ViewInstance(AViewBase* view, std::string viewName) : View(view), ViewName(std::move(viewName)) {}

        platform::engine::Ref<AViewBase> View;
        std::string ViewName;
        bool InUse = false;
    };

    // Views are made under `root`; at the top of the scene when it is null.
    explicit ResourcePoolViewLoader(platform::ui::RectTransform* root);

    AViewBase& Load(std::string_view viewName, const ViewType& type) override;
    void Unload(AViewBase& view) override;
    void Cache(std::string_view viewName, int instances, const ViewType& type) override;

    // Destroys the free pooled views and forgets every entry; views in use stay with their
    // controllers and are destroyed when those unload them.
    void ClearCache();

    const std::vector<ViewInstance>& pool() const { return _viewPool; }

private:
    AViewBase& InstantiateView(std::string_view viewName, const ViewType& type);

    platform::engine::Ref<platform::ui::RectTransform> _root;
    bool _hasRoot = false;
    std::vector<ViewInstance> _viewPool;
    std::map<std::string, std::shared_ptr<const platform::ui::UiTemplate>, std::less<>> _templates;
};

}  // namespace torvane::views
