/*
 * Hands out views by template name, reusing a free pooled copy when there is one and otherwise
 * building a view from a template that is loaded once and kept. Load marks a pooled entry as in
 * use and Unload frees it again; a view without an entry is destroyed instead. Only Cache adds
 * entries, so a view that Load had to build does not join the pool.
 */
#include "views/ResourcePoolViewLoader.h"

#include "views/ViewComponents.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "views/ViewComponents.h"

namespace torvane::views {

using platform::engine::Object;

ResourcePoolViewLoader::ResourcePoolViewLoader(platform::ui::RectTransform* root) : _root(root), _hasRoot(root != nullptr) {
    // Every view template may use the framework's behaviours.
    RegisterViewComponents();
}

AViewBase& ResourcePoolViewLoader::Load(std::string_view viewName, const ViewType& type) {
    for (auto& entry : _viewPool) {
        if (entry.InUse || entry.ViewName != viewName || !entry.View) continue;
        if (!type.accepts(*entry.View)) {
            throw std::logic_error("View \"" + std::string(viewName) + "\" in the pool is not a " + std::string(type.className));
        }
        entry.InUse = true;
        return *entry.View;
    }
    return InstantiateView(viewName, type);
}

void ResourcePoolViewLoader::Unload(AViewBase& view) {
    const auto entry = std::find_if(_viewPool.begin(), _viewPool.end(), [&](const ViewInstance& e) { return e.View.Get() == &view; });
    if (entry != _viewPool.end()) {
        // Only the flag changes here; the view object stays as it is for the next Load of that
        // name.
        entry->InUse = false;
        return;
    }
    Object::Destroy(view.entity());
}

void ResourcePoolViewLoader::Cache(std::string_view viewName, int instances, const ViewType& type) {
    for (int i = 0; i < instances; ++i) _viewPool.emplace_back(&InstantiateView(viewName, type), std::string(viewName));
}

void ResourcePoolViewLoader::ClearCache() {
    for (const auto& entry : _viewPool) {
        if (!entry.InUse && entry.View) Object::Destroy(entry.View->entity());
    }
    _viewPool.clear();
}

AViewBase& ResourcePoolViewLoader::InstantiateView(std::string_view viewName, const ViewType& type) {
    // _hasRoot tells a root that has gone since construction from one that was never given: the
    // first is an error, the second passes a null parent on.
    if (_hasRoot && !_root) throw std::logic_error("View \"" + std::string(viewName) + "\": the canvas root is gone");
    auto found = _templates.find(viewName);
    if (found == _templates.end()) {
        found = _templates.emplace(std::string(viewName), platform::ui::UiTemplate::LoadOrThrow(viewName)).first;
    }
    platform::ui::UiInstance instance = found->second->Instantiate(_root.Get());
    platform::engine::Entity& root = *instance.root();
    // Deactivated before the view component is made, so a new view, pooled or not, starts out
    // hidden.
    root.SetActive(false);
    AViewBase* view = type.make(root);
    view->Attach(std::move(instance));
    return *view;
}

}  // namespace torvane::views
