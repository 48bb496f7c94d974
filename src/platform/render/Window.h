#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/InputEvent.h"

namespace torvane::platform::render {

// A desktop window with an OpenGL 3.3 core context, through SDL2. Its input comes out as
// plain InputEvent records the caller drains each frame; the context is current on the
// thread that opened it.
class Window {
public:
    // Null with `error` saying why (no display, no GL 3.3) when it cannot open.
    static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends what happened since the last call, oldest first.
    void PollEvents(std::vector<InputEvent>& events);
    void SwapBuffers();
    // The drawable size in pixels.
    int width() const { return _width; }
    int height() const { return _height; }
    // Typed text arrives as Text events while this is on (an input field has focus).
    void SetTextInput(bool on);

private:
    Window() = default;
    void Translate(const void* sdlEvent, std::vector<InputEvent>& events);

    void* _window = nullptr;
    void* _context = nullptr;
    int _width = 0;
    int _height = 0;
    std::vector<void*> _controllers;
};

}  // namespace torvane::platform::render
