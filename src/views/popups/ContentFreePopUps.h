/*
 * Wraps panels that take no data, so that each needs only an empty model, a class name and an
 * interface. A controller's Setup hands a fresh model to its view when there is one, and the view
 * ignores it; Present and Dismiss just show and hide the panel. The shared behaviour sits in two
 * templates, which the concrete classes bind to their types.
 */
#pragma once

#include <string_view>

#include "views/AView.h"
#include "views/AViewController.h"

namespace torvane::views {

// Empty but distinct types that give the view and controller templates their model argument.
struct ProcessingPopUpModel {};
struct SplashModel {};
struct MenusBgModel {};

// A panel whose whole content is its template.
template <class TModel>
class ContentFreeView : public AView<TModel> {
public:
    void Setup(const TModel&) override {}
    // `this->` is needed because Show comes from a base that depends on TModel, where an
    // unqualified name is not looked up.
    void Present(bool) override { this->Show(); }
    void Dismiss() override { this->Hide(); }
};

class ProcessingPopUpView final : public ContentFreeView<ProcessingPopUpModel> {
public:
    static constexpr std::string_view kClassName = "ProcessingPopUpView";
};

// The logo shown while the game starts and while a race track loads.
class SplashView final : public ContentFreeView<SplashModel> {
public:
    static constexpr std::string_view kClassName = "SplashView";
};

// The backdrop behind the menu screens.
class MenusBgView final : public ContentFreeView<MenusBgModel> {
public:
    static constexpr std::string_view kClassName = "MenusBgView";
};

class IProcessingPopUpController : public virtual IViewController {
public:
    virtual void Setup() = 0;
};
class ISplashController : public virtual IViewController {
public:
    virtual void Setup() = 0;
};
class IMenusBgController : public virtual IViewController {
public:
    virtual void Setup() = 0;
};

// Setup overrides the pure virtual one of the interface, so a TInterface used here has to declare
// a Setup() without arguments.
template <class TView, class TModel, class TInterface>
class ContentFreeController : public AViewController<TView, TModel>, public TInterface {
public:
    explicit ContentFreeController(UIContext& uiContext) : AViewController<TView, TModel>(uiContext) {}
    void Setup() override {
        if (auto* shown = this->view()) shown->Setup(TModel{});
    }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}
};

class ProcessingPopUpController final
    : public ContentFreeController<ProcessingPopUpView, ProcessingPopUpModel, IProcessingPopUpController> {
public:
    using ContentFreeController::ContentFreeController;
};

class SplashController final : public ContentFreeController<SplashView, SplashModel, ISplashController> {
public:
    using ContentFreeController::ContentFreeController;
};

class MenusBgController final : public ContentFreeController<MenusBgView, MenusBgModel, IMenusBgController> {
public:
    using ContentFreeController::ContentFreeController;
};

}  // namespace torvane::views
