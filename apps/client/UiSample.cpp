/*
 * Runs the UI sample from its argument list to an exit code. The window options are taken out of
 * the list first, whatever remains is refused, and then the opened host's loop feeds one Sample
 * with input events and draw calls until it ends. A refused command line gives 2, a host that does
 * not open gives 1, and otherwise the loop's own result is returned.
 */
#include "UiSample.h"

#include "platform/engine/core/World.h"
#include "platform/render/FrameHost.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "views/sample/SampleGame.h"

namespace torvane::client {

namespace {

namespace render = platform::render;

// The framework's sample in a window: the hub screen, with alerts on the pop-up stack.
class Sample {
public:
    // Members are built in declaration order, so _canvas has to stay declared before _events and
    // _sample, which are built from it.
    explicit Sample(render::FrameHost& host)
        : _host(host), _canvas(platform::ui::Canvas::Create(host.width(), host.height())), _events(*_canvas), _sample(&_canvas->root()) {}

    void OnInput(const render::InputEvent& event) {
        if (event.kind == render::InputEvent::Kind::KeyUp) _sample.OnKeyReleased(event.key);
        _events.Handle(event);
    }

    void Draw(render::Renderer& renderer) {
        // The size is read again for each frame, so the canvas follows a host whose size changes.
        _canvas->SetScreenSize(_host.width(), _host.height());
        _canvas->Render(renderer);
    }

private:
    render::FrameHost& _host;
    platform::ui::Canvas* _canvas;
    platform::ui::EventSystem _events;
    views::sample::TestInitializer _sample;
};

}  // namespace

int RunUiSample(std::vector<std::string> arguments, std::ostream& errors) {
    platform::render::FrameHost::Options options;
    options.title = "Torvane UI sample";
    std::string error;
    if (!platform::render::FrameHost::TakeOptions(arguments, options, error)) {
        errors << "torvane: " << error << "\n" << platform::render::FrameHost::Usage();
        return 2;
    }
    if (!arguments.empty()) {
        errors << "torvane: --ui-sample does not take " << arguments.front() << "\n" << platform::render::FrameHost::Usage();
        return 2;
    }
    auto host = platform::render::FrameHost::Open(options, error);
    if (!host) {
        errors << "torvane: " << error << "\n";
        return 1;
    }
    int result = 0;
    {
        // The block ends the sample while the host it refers to is still open, and before the
        // world is reset.
        Sample sample(*host);
        result = host->Run([&](const platform::render::InputEvent& event) { sample.OnInput(event); },
                           [&](platform::render::Renderer& renderer) { sample.Draw(renderer); });
    }
    // Everything the sample made goes before the GL context does.
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane::client
