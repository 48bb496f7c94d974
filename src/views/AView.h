#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/UiTemplate.h"
#include "views/IView.h"

namespace torvane::platform::ui {
class Button;
}

namespace torvane::views {

// The model-free part of every view: a component on the root object of one instance of its
// template, bound to the instance's named references when the loader makes it.
//
// A view may stay in the view pool between visits, so whatever it subscribes to the widgets of
// its template goes through OnClick, which drops the earlier binding of that widget before
// adding the new one: a pooled view never answers one press twice.
class AViewBase : public platform::engine::Component, public IView {
public:
    const platform::ui::UiInstance& instance() const { return _instance; }

    // The loader calls this once, right after it made the view.
    void Attach(platform::ui::UiInstance instance);

    // Makes the view's object active and draws it over its siblings; a screen's view stays
    // under the pop-ups' views.
    void Show();
    void Hide();
    // Set while the view is a pop-up on the stack.
    void SetOverScreens(bool over) { _overScreens = over; }

protected:
    // Binds the view's fields to the instance; runs once per made view.
    virtual void OnAttached() {}

    // `handler` runs when the button under `reference` is clicked, in place of any handler this
    // view bound to it before.
    void OnClick(std::string_view reference, std::function<void()> handler);
    void DropBindings();
    void OnDestroy() override { DropBindings(); }

private:
    static void MoveToEnd(platform::engine::Transform& transform);

    struct Binding {
        platform::engine::Ref<platform::ui::Button> button;
        platform::engine::Event<>::Subscription id = 0;
    };

    platform::ui::UiInstance _instance;
    std::map<std::string, Binding, std::less<>> _bindings;
    bool _overScreens = false;
};

// The base of a view over the plain model class TModel.
template <class TModel>
class AView : public AViewBase {
public:
    using Model = TModel;
    virtual void Setup(const TModel& model) = 0;
};

}  // namespace torvane::views
