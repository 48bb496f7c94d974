/*
 * Runs the program's frame loop either in a window or offscreen for a screenshot. TakeOptions
 * fills the options from the command line, Open builds the context and renderer they ask for, and
 * Run steps the game and draws until it quits or the picture is written. After Open, the presence
 * of a window decides which way each method behaves.
 */
#include "platform/render/FrameHost.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"

namespace torvane::platform::render {

namespace {

// The error text in TakeOptions spells this number out, so the two must change together.
constexpr int kLargestSide = 8192;

bool ReadInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "12a" fails, as do an empty text and a leading space or
    // plus sign.
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

// Removes the options it knows and leaves the other arguments in their order. When an option is
// repeated the last one wins. On failure the arguments are untouched, but options read before the
// bad one have already been stored.
bool FrameHost::TakeOptions(std::vector<std::string>& arguments, Options& options, std::string& error) {
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool takesValue = argument == "--screenshot" || argument == "--frames" || argument == "--size";
        if (!takesValue) {
            rest.push_back(argument);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = argument + " needs a value";
            return false;
        }
        // The next argument is taken as the value even if it looks like an option: "--screenshot
        // --frames" names a file "--frames".
        const std::string& value = arguments[++i];
        if (argument == "--screenshot") {
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return false;
            }
            options.screenshot = value;
        } else if (argument == "--frames") {
            if (!ReadInt(value, options.frames) || options.frames < 1 || options.frames > 100000) {
                error = "--frames takes a whole number from 1 to 100000, not \"" + value + "\"";
                return false;
            }
        } else {
            // Splits at the first x, so "1280x720" gives 1280 and 720, while "1x2x3" fails because
            // "2x3" is not a whole number. A missing x must be caught first, since the substr
            // calls rely on its position.
            const auto cross = value.find('x');
            if (cross == std::string::npos || !ReadInt(value.substr(0, cross), options.width) ||
                !ReadInt(value.substr(cross + 1), options.height) || options.width < 1 || options.height < 1 ||
                options.width > kLargestSide || options.height > kLargestSide) {
                error = "--size takes WIDTHxHEIGHT in pixels (up to 8192 each), not \"" + value + "\"";
                return false;
            }
        }
    }
    arguments = std::move(rest);
    return true;
}

std::string FrameHost::Usage() {
    return "  --screenshot FILE.png   draw offscreen (no display needed) and write the last frame\n"
           "  --frames N              frames to run before the screenshot (default 1)\n"
           "  --size WIDTHxHEIGHT     window or screenshot size in pixels (default 1280x720)\n";
}

std::unique_ptr<FrameHost> FrameHost::Open(const Options& options, std::string& error) {
    std::unique_ptr<FrameHost> host(new FrameHost());
    host->_options = options;
    if (options.screenshot) {
        host->_context = OffscreenContext::Create(error);
        if (!host->_context) return nullptr;
        host->_target = std::make_shared<RenderTarget>(options.width, options.height, "screenshot");
    } else {
        host->_window = Window::Open(options.title, options.width, options.height, error);
        if (!host->_window) return nullptr;
    }
    // Made last, once a window or an offscreen context exists. The destructor undoes this in the
    // opposite order.
    host->_renderer = std::make_unique<GlRenderer>();
    return host;
}

FrameHost::~FrameHost() {
    // GPU copies go while their context is still there.
    _renderer.reset();
}

// A window is asked each time, so a change in the size it reports reaches the next frame;
// offscreen the size is the one in the options.
int FrameHost::width() const { return _window ? _window->width() : _options.width; }

int FrameHost::height() const { return _window ? _window->height() : _options.height; }

void FrameHost::SetTextInput(bool on) {
    if (_window) _window->SetTextInput(on);
}

// The result suits a process exit code: 1 when the screenshot cannot be written, otherwise 0.
int FrameHost::Run(const InputHandler& onInput, const Drawer& draw) {
    using Clock = std::chrono::steady_clock;
    std::vector<InputEvent> events;
    auto last = Clock::now();
    for (int frame = 0; engine::Application::isPlaying(); ++frame) {
        // Offscreen frames use this fixed step, so 60 frames advance the game by one second
        // however long they take to draw. A window replaces it with the measured time.
        double step = 1.0 / 60.0;
        if (_window) {
            events.clear();
            _window->PollEvents(events);
            for (const InputEvent& event : events) {
                // Leaves at once: later events of the same poll are not handled and no further
                // frame is run.
                if (event.kind == InputEvent::Kind::Quit) return 0;
                if (onInput) onInput(event);
            }
            const auto now = Clock::now();
            step = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine::MainLoop::RunFrame(step);
        // The target is null with a window and the screenshot's own target otherwise.
        _renderer->BeginFrame(width(), height(), _target);
        _renderer->Clear(engine::Color::Black(), true);
        if (draw) draw(*_renderer);
        // With the count at 1, frame 0 is already the last. A window ignores the count.
        const bool lastFrame = !_window && frame + 1 >= _options.frames;
        if (lastFrame) {
            // The pixels are read after drawing and before EndFrame, while the frame is still
            // open.
            const PixelImage image = _renderer->ReadPixels();
            _renderer->EndFrame();
            std::string error;
            if (!WritePng(*_options.screenshot, image, error)) {
                std::fprintf(stderr, "torvane: %s\n", error.c_str());
                return 1;
            }
            return 0;
        }
        _renderer->EndFrame();
        if (_window) _window->SwapBuffers();
    }
    return 0;
}

}  // namespace torvane::platform::render
