#pragma once

#include <concepts>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "views/IViewController.h"
#include "views/IViewLoader.h"
#include "views/UIContext.h"

namespace torvane::views {

// Names the template a controller loads in place of its view class's name; a controller
// class declares it as `static constexpr ViewName kViewName{"HomeView"};` and hands it to
// the base's constructor.
struct ViewName {
    std::string_view Name;
};

// The base of every controller over its view class TView (an AView<TModel>) and its plain
// model class TModel. The view is loaded at construction and handed back at Dismiss.
//
// Present registers the view's events, then presents the view; Dismiss unregisters them,
// dismisses the view and unloads it. Handlers added with Listen are also dropped by the base
// at Dismiss (and before every Present), so a pooled view that a later controller gets holds
// none of them. A second Dismiss does nothing: the view may already serve another controller.
template <class TView, class TModel>
class AViewController : public virtual IViewController {
public:
    using View = TView;
    using Model = TModel;

    explicit AViewController(UIContext& uiContext) : AViewController(uiContext, ViewName{TView::kClassName}) {}
    ~AViewController() override { DropListeners(); }

    AViewController(const AViewController&) = delete;
    AViewController& operator=(const AViewController&) = delete;

    void Present(bool wasOnScreen) override {
        DropListeners();
        ResgisterViewEvents();
        if (auto* view = _view.Get()) view->Present(wasOnScreen);
    }

    void ShowOverScreens() override {
        if (auto* view = _view.Get()) view->SetOverScreens(true);
    }

    void Dismiss() override {
        if (_dismissed) return;
        _dismissed = true;
        UnresgisterViewEvents();
        DropListeners();
        if (auto* view = _view.Get()) {
            view->SetOverScreens(false);
            view->Dismiss();
            _uiContext.loader().Unload(*view);
        }
    }

    // The template name a controller class TC loads.
    template <class TC>
    static std::string_view GetViewName() {
        if constexpr (requires { TC::kViewName.Name; }) {
            return TC::kViewName.Name;
        } else {
            return TC::View::kClassName;
        }
    }

    // Null once the view's object is gone.
    TView* view() const { return _view.Get(); }

protected:
    AViewController(UIContext& uiContext, ViewName viewName)
        : _uiContext(uiContext), _view(&uiContext.loader().template LoadView<TView>(viewName.Name)) {}

    virtual void ResgisterViewEvents() = 0;
    virtual void UnresgisterViewEvents() = 0;

    // Subscribes `handler` to an event of the view until Dismiss.
    template <class... Args, class Handler>
    void Listen(platform::engine::Event<Args...>& event, Handler&& handler) {
        const auto id = event.Subscribe(typename platform::engine::Event<Args...>::Handler(std::forward<Handler>(handler)));
        _listeners.push_back([view = _view, &event, id] {
            if (view) event.Unsubscribe(id);
        });
    }

    UIContext& uiContext() const { return _uiContext; }

private:
    void DropListeners() {
        for (auto& drop : _listeners) drop();
        _listeners.clear();
    }

    UIContext& _uiContext;
    platform::engine::Ref<TView> _view;
    std::vector<std::function<void()>> _listeners;
    bool _dismissed = false;
};

}  // namespace torvane::views
