#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/InputEvent.h"
#include "platform/render/Renderer.h"

namespace torvane::platform::render {

class GlRenderer;
class OffscreenContext;
class RenderTarget;
class Window;

// Where a windowed mode of the client draws: an SDL window, or, with a screenshot asked
// for, an offscreen frame that is written as a PNG after the last frame (no display or GPU
// needed). Each frame runs the engine's main loop once, then draws.
class FrameHost {
public:
    struct Options {
        std::string title = "Torvane";
        int width = 1280;
        int height = 720;
        std::optional<std::filesystem::path> screenshot;
        int frames = 1;
    };

    // Takes "--screenshot FILE.png", "--frames N" and "--size WIDTHxHEIGHT" out of the
    // arguments; false with `error` set on a bad value.
    static bool TakeOptions(std::vector<std::string>& arguments, Options& options, std::string& error);
    static std::string Usage();

    // Null with `error` saying why when neither a window nor an offscreen context can be had.
    static std::unique_ptr<FrameHost> Open(const Options& options, std::string& error);
    ~FrameHost();

    int width() const;
    int height() const;
    bool offscreen() const { return !_window; }
    void SetTextInput(bool on);

    using InputHandler = std::function<void(const InputEvent&)>;
    using Drawer = std::function<void(Renderer&)>;
    // Runs until the window closes or the application quits, or offscreen for the asked
    // frames (at 60 per second of game time); answers the program's exit code.
    int Run(const InputHandler& onInput, const Drawer& draw);

private:
    FrameHost() = default;

    Options _options;
    std::unique_ptr<Window> _window;
    std::unique_ptr<OffscreenContext> _context;
    std::unique_ptr<GlRenderer> _renderer;
    std::shared_ptr<RenderTarget> _target;
};

}  // namespace torvane::platform::render
