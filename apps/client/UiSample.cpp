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
    explicit Sample(render::FrameHost& host)
        : host_(host), _canvas(platform::ui::Canvas::Create(host.width(), host.height())), events_(*_canvas), sample_(&_canvas->root()) {}

    void OnInput(const render::InputEvent& event) {
        if (event.kind == render::InputEvent::Kind::KeyUp) sample_.OnKeyReleased(event.key);
        events_.Handle(event);
    }

    void Draw(render::Renderer& renderer) {
        _canvas->SetScreenSize(host_.width(), host_.height());
        _canvas->Render(renderer);
    }

private:
    render::FrameHost& host_;
    platform::ui::Canvas* _canvas;
    platform::ui::EventSystem events_;
    views::sample::TestInitializer sample_;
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
        Sample sample(*host);
        result = host->Run([&](const platform::render::InputEvent& event) { sample.OnInput(event); },
                           [&](platform::render::Renderer& renderer) { sample.Draw(renderer); });
    }
    // Everything the sample made goes before the GL context does.
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane::client
