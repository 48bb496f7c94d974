#include "views/AView.h"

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
    if (auto* parent = transform->parent()) {
        transform->SetParent(nullptr, false);
        transform->SetParent(parent, false);
    }
    entity()->SetActive(true);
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
