#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/math/Color.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PixelImage.h"
#include "platform/render/RenderTarget.h"

namespace torvane::testing {

// A GL renderer on the process's one offscreen EGL context, drawing into a target of a
// chosen size. Without a context the test fails with the reason: pixel tests never skip.
class Offscreen {
public:
    static std::unique_ptr<Offscreen> Make(int width, int height) {
        static std::string error;
        static std::unique_ptr<platform::render::OffscreenContext> context = platform::render::OffscreenContext::Create(error);
        if (!context) {
            ADD_FAILURE() << "No offscreen OpenGL context: " << error;
            return nullptr;
        }
        context->MakeCurrent();
        return std::unique_ptr<Offscreen>(new Offscreen(width, height));
    }

    platform::render::GlRenderer& renderer() { return *_renderer; }
    const std::shared_ptr<platform::render::RenderTarget>& target() const { return _target; }
    void BeginFrame() { _renderer->BeginFrame(_target->width(), _target->height(), _target); }

    // Ends the frame and answers what it shows.
    platform::render::PixelImage EndFrame() {
        auto image = _renderer->ReadPixels();
        _renderer->EndFrame();
        return image;
    }

private:
    Offscreen(int width, int height)
        : _renderer(std::make_unique<platform::render::GlRenderer>()),
          _target(std::make_shared<platform::render::RenderTarget>(width, height, "test")) {}

    std::unique_ptr<platform::render::GlRenderer> _renderer;
    std::shared_ptr<platform::render::RenderTarget> _target;
};

// A pixel by screen coordinates (origin bottom left), as the UI and the batch count them.
inline platform::engine::Color32 ScreenPixel(const platform::render::PixelImage& image, int x, int y) {
    return image.At(x, image.height - 1 - y);
}

// Channels within `tolerance` of each other (software rasterisers round a little).
inline bool Near(platform::engine::Color32 a, platform::engine::Color32 b, int tolerance = 3) {
    const auto close = [tolerance](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

inline std::string Describe(platform::engine::Color32 c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a) + ")";
}

}  // namespace torvane::testing
