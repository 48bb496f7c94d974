#include "views/AView.h"

#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"

namespace torvane::views {

void AViewBase::Attach(platform::ui::UiInstance instance) {
    _instance = std::move(instance);
    OnAttached();
}

void AViewBase::Show() {
    auto* transform = entity()->transform();
    // A pooled view was made before the screens that opened since: moving it to the end of its
    // parent's children draws it over them.
    auto* parent = transform->parent();
    if (parent != nullptr) MoveToEnd(*transform);
    entity()->SetActive(true);
    if (parent == nullptr || _overScreens) return;
    // A screen that comes while a pop-up is open (a state change still fading in) goes under it.
    std::vector<platform::engine::Transform*> popUps;
    for (int i = 0; i < parent->childCount(); ++i) {
        platform::engine::Transform* child = parent->GetChild(i);
        const AViewBase* view = child->entity()->GetComponent<AViewBase>();
        if (view != nullptr && view != this && view->_overScreens) popUps.push_back(child);
    }
    for (platform::engine::Transform* popUp : popUps) MoveToEnd(*popUp);
}

void AViewBase::MoveToEnd(platform::engine::Transform& transform) {
    auto* parent = transform.parent();
    transform.SetParent(nullptr, false);
    transform.SetParent(parent, false);
}

void AViewBase::Hide() { entity()->SetActive(false); }

void AViewBase::OnClick(std::string_view reference, std::function<void()> handler) {
    auto& button = _instance.Get<platform::ui::Button>(reference);
    auto found = _bindings.find(reference);
    if (found != _bindings.end()) {
        if (auto* bound = found->second.button.Get()) bound->onClick.Unsubscribe(found->second.id);
        _bindings.erase(found);
    }
    _bindings.emplace(std::string(reference), Binding{&button, button.onClick.Subscribe(std::move(handler))});
}

void AViewBase::DropBindings() {
    for (const auto& [reference, binding] : _bindings) {
        if (auto* button = binding.button.Get()) button->onClick.Unsubscribe(binding.id);
    }
    _bindings.clear();
}

}  // namespace torvane::views
