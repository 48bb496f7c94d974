/*
 * Supplies tests of views and controllers with small sample classes and a ready-made world to run
 * them in. The world writes templates into a temporary folder and wires a canvas, loader,
 * navigator, pop-up manager and context together. A controller built on that context sets up its
 * view, and a simulated click then passes through the event system to the button, the view's event
 * and the controller's counter.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/services/Resources.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "support/FreshWorld.h"
#include "support/TempFolder.h"
#include "views/AView.h"
#include "views/AViewController.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::views::testing {

struct PanelModel {
    std::string title;
};

// A view with one button, counting what reaches it.
class PanelView final : public AView<PanelModel> {
public:
    // The same name as one of the templates written by ViewWorld::SetUp.
    static constexpr std::string_view kClassName = "PanelView";

    void Setup(const PanelModel& model) override {
        title = model.title;
        // Bound at every set-up, as views that take their handlers from the model do.
        OnClick("_ok", [this] { PressedOk.Invoke(); });
    }
    // Keeps the flag it was given, so that a test can check what the caller passed.
    void Present(bool wasOnScreen) override {
        presentedOnScreen = wasOnScreen;
        Show();
    }
    void Dismiss() override { Hide(); }

    // Raised by the button. PanelController listens to this event and not to the button itself.
    platform::engine::Event<> PressedOk;
    std::string title;
    bool presentedOnScreen = false;
};

class OtherView final : public AView<PanelModel> {
public:
    static constexpr std::string_view kClassName = "OtherView";
    // Ignores the model and binds nothing, so the button in this view's template has no handler
    // from here.
    void Setup(const PanelModel&) override {}
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
};

class PanelController : public AViewController<PanelView, PanelModel> {
public:
    explicit PanelController(UIContext& context, std::string title = "Panel") : AViewController(context) {
        // The view is used in the constructor's body, so the base class must have it ready by the
        // time its own constructor returns.
        view()->Setup(PanelModel{std::move(title)});
    }
    int presses = 0;

protected:
    // For subclasses that load the view under another template name. The fixed title "named" shows
    // that this constructor ran.
    PanelController(UIContext& context, ViewName name) : AViewController(context, name) { view()->Setup(PanelModel{"named"}); }
    // The spelling has to match the base class, or `override` does not compile.
    void ResgisterViewEvents() override {
        Listen(view()->PressedOk, [this] { ++presses; });
    }
    void UnresgisterViewEvents() override {}
};

// Carries a view name: loads "PanelAlt" although a "PanelView" template exists.
class NamedPanelController final : public PanelController {
public:
    static constexpr ViewName kViewName{"PanelAlt"};
    explicit NamedPanelController(UIContext& context) : PanelController(context, kViewName) {}
};

// A fresh world with a canvas, a data folder of small templates, and the UI services.
class ViewWorld : public torvane::testing::FreshWorld {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 100;

    void SetUp() override {
        FreshWorld::SetUp();
        // The folder has to exist before Write is called, because an output stream does not create
        // missing folders and fails without throwing.
        std::filesystem::create_directories(folder.Path() / "ui");
        platform::engine::Resources::SetDataFolder(folder.Path());
        // A full-screen panel, red, with a button filling its left half.
        for (const char* name : {"PanelView", "PanelAlt", "OtherView"}) {
            Write(name, std::string(R"({"name": ")") + name + R"(", "refs": {"_ok": "Ok"},
              "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                             {"type": "Image", "fields": {"color": "#FF0000FF"}}],
              "children": [{"name": "Ok", "components": [
                {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]}},
                {"type": "Image", "fields": {"color": "#00FF00FF"}}, {"type": "Button"}]}]})");
        }
        // From here on the order follows the dependencies: the loader needs the canvas root, the
        // context needs the loader and navigator, and the event system needs the canvas.
        canvas = platform::ui::Canvas::Create(kWidth, kHeight);
        loader = std::make_unique<ResourcePoolViewLoader>(&canvas->root());
        navigator = std::make_unique<Navigator>(transition);
        context = std::make_unique<UIContext>(*loader, *navigator, popUps);
        events = std::make_unique<platform::ui::EventSystem>(*canvas);
    }
    void TearDown() override {
        // The event system was built on the canvas, so it goes before the world is torn down.
        events.reset();
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder.Path() / "ui" / (name + ".json")) << text; }

    // A click at a screen point, routed as a user's would be.
    void ClickAt(float x, float y) {
        // Brings the rectangles up to date first, so that the click is tested against where things
        // are now.
        canvas->UpdateLayout();
        platform::render::InputEvent event;
        event.position = {x, y};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        // The release reuses the event with the same position, so press and release fall on the
        // same spot with no frame between them.
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    }

    // Members are destroyed in reverse order, so the context goes before the navigator and loader
    // it was given, and the navigator before its transition. Keep this order when adding members.
    torvane::testing::TempFolder folder;
    platform::ui::Canvas* canvas = nullptr;
    NoTransition transition;
    PopUpManager popUps;
    std::unique_ptr<ResourcePoolViewLoader> loader;
    std::unique_ptr<Navigator> navigator;
    std::unique_ptr<UIContext> context;
    std::unique_ptr<platform::ui::EventSystem> events;
};

}  // namespace torvane::views::testing
