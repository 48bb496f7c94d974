#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/PanelBuilder.h"
#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

namespace torvane::platform::console {

// The in-game debug console: a set of panels drawn over the frame, hidden until its key
// (F1 unless set) opens it and hidden again by the same key.
//
// One call a frame, after the frame is drawn and before it ends:
//     console.Frame(renderer, deltaTime);
// and every window event goes first to HandleInput, which answers true when the console took
// it (its key, pointer events on an open panel, and keys while one of its text fields has
// the keyboard), so that the game ignores it.
//
// Create it with the GL context current (the window's or an offscreen one) and use it only
// while that context lives. In a window it reads SDL's input itself; offscreen it takes input
// only through HandleInput. Main thread only.
class DebugConsole {
public:
    struct Options {
        std::string toggleKey = "F1";
    };
    using DrawPanel = std::function<void(PanelBuilder&)>;
    using PanelId = std::uint64_t;

    explicit DebugConsole(Options options);
    DebugConsole() : DebugConsole(Options{}) {}
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    bool visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    // Panels are drawn in the order they were added, each in a window of its title.
    PanelId AddPanel(std::string title, DrawPanel draw);
    void RemovePanel(PanelId id);
    std::size_t panelCount() const { return _panels.size(); }

    bool HandleInput(const render::InputEvent& event);

    // Draws the open console into the renderer's current frame (a renderer without a GL
    // context, such as the null one, draws nothing).
    void Frame(render::Renderer& renderer, float deltaTime);

private:
    struct Panel {
        PanelId id = 0;
        std::string title;
        DrawPanel draw;
    };

    // The immediate-mode library's state, kept out of this header.
    struct Backend;

    void FeedOffscreenInput(const render::InputEvent& event);
    // Whether a pointer event lands on a panel as last drawn, or continues a press that began
    // on one.
    bool TakesPointer(const render::InputEvent& event);

    Options _options;
    std::unique_ptr<Backend> _backend;
    bool _visible = false;
    float _frameHeight = 0.0f;
    std::vector<Panel> _panels;
    PanelId _lastId = 0;
};

}  // namespace torvane::platform::console
