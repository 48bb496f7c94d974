#pragma once

#include <memory>
#include <string>

namespace torvane::platform::render {

// An OpenGL 3.3 core context with no window and no display: EGL on Mesa's surfaceless
// platform. It has no framebuffer of its own, so frames go into a RenderTarget. The context
// is current on the thread that made it from Create until it is destroyed.
class OffscreenContext {
public:
    // Null with `error` saying why when this machine offers no such context.
    static std::unique_ptr<OffscreenContext> Create(std::string& error);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool MakeCurrent();

private:
    OffscreenContext() = default;

    void* _display = nullptr;
    void* _context = nullptr;
};

}  // namespace torvane::platform::render
