#include "UiSample.h"

#include <functional>
#include <memory>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/render/FrameHost.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::client {

namespace {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::Ref;
namespace render = platform::render;
namespace tween = platform::tween;
namespace ui = platform::ui;

class Sample {
public:
    explicit Sample(render::FrameHost& host) : host_(host) {
        canvas_ = ui::Canvas::Create(host.width(), host.height());
        events_ = std::make_unique<ui::EventSystem>(*canvas_);
        screen_ = ui::UiTemplate::LoadOrThrow("UiSample")->Instantiate(&canvas_->root());
        screen_.Get<ui::Text>("_wallet").SetText("1 250 <sprite name=SoftCurrency>    75 <sprite name=HardCurrency>");
        const auto card = ui::UiTemplate::LoadOrThrow("UiSampleCard");
        const char* names[] = {"Bolt", "Viper", "Hammer", "Comet", "Raven", "Nova", "Drift", "Titan"};
        for (int i = 0; i < 8; ++i) {
            const ui::UiInstance instance = card->Instantiate(&screen_.Get<ui::RectTransform>("_content"));
            instance.Get<ui::Text>("_title").SetText(std::string(names[i]) + "\n<size=-6><color=#9FB3C8>Level " + std::to_string(i + 1) +
                                                     "</color></size>");
            instance.Get<ui::Image>("_picture").SetSprite(ui::Sprites::Find(i % 2 == 0 ? "SoftCurrency" : "HardCurrency"));
        }
        ui::Image* fill = &screen_.Get<ui::Image>("_progress");
        auto grow =
            tween::Tweens::To([fill] { return fill->fillAmount(); }, [fill](float amount) { fill->SetFillAmount(amount); }, 1.0f, 1.5f);
        grow->SetEase(tween::Ease::InOutSine).SetLoops(-1, tween::LoopType::Yoyo).SetTarget(Ref<Object>(fill));
    }

    void OnInput(const render::InputEvent& event) {
        if (event.kind == render::InputEvent::Kind::KeyDown && !ui::InputField::Focused()) {
            if (event.key == "S") OpenAlert();
            if (event.key == "Backspace") CloseAlert();
        }
        events_->Handle(event);
        host_.SetTextInput(ui::InputField::Focused() != nullptr);
    }

    void Draw(render::Renderer& renderer) {
        canvas_->SetScreenSize(host_.width(), host_.height());
        canvas_->Render(renderer);
    }

private:
    void OpenAlert() {
        const ui::UiInstance alert = ui::UiTemplate::LoadOrThrow("AlertView")->Instantiate(&canvas_->root());
        alert.Get<ui::Text>("_title").SetText("Alert");
        alert.Get<ui::Text>("_content").SetText("A pop-up drawn by the UI layer.\nPress <color=#FFCC33>OK</color> or Backspace.");
        Ref<Entity> root(alert.root());
        alert.Get<ui::Button>("_ok").onClick.Subscribe([this, root] { Close(root); });
        // Grows in from 80 %, overshooting a little.
        auto* panel = alert.root()->transform()->GetChild(0);
        panel->SetLocalScale({0.8f, 0.8f, 1.0f});
        const std::function<platform::engine::Vector3()> scale = [panel] { return panel->localScale(); };
        const std::function<void(platform::engine::Vector3)> setScale = [panel](platform::engine::Vector3 value) {
            panel->SetLocalScale(value);
        };
        tween::Tweens::To(scale, setScale, platform::engine::Vector3::One(), 0.25f)
            ->SetEase(tween::Ease::OutBack)
            .SetTarget(Ref<Object>(panel));
        alerts_.push_back(root);
    }

    void CloseAlert() {
        while (!alerts_.empty() && !alerts_.back()) alerts_.pop_back();
        if (!alerts_.empty()) Close(alerts_.back());
    }

    void Close(const Ref<Entity>& alert) {
        Object::Destroy(alert);
        std::erase_if(alerts_, [&](const Ref<Entity>& open) { return !open || open == alert; });
    }

    render::FrameHost& host_;
    ui::Canvas* canvas_ = nullptr;
    std::unique_ptr<ui::EventSystem> events_;
    ui::UiInstance screen_;
    std::vector<Ref<Entity>> alerts_;
};

}  // namespace

int RunUiSample(std::vector<std::string> arguments, std::ostream& errors) {
    render::FrameHost::Options options;
    options.title = "Torvane UI sample";
    std::string error;
    if (!render::FrameHost::TakeOptions(arguments, options, error)) {
        errors << "torvane: " << error << "\n" << render::FrameHost::Usage();
        return 2;
    }
    if (!arguments.empty()) {
        errors << "torvane: --ui-sample does not take " << arguments.front() << "\n" << render::FrameHost::Usage();
        return 2;
    }
    auto host = render::FrameHost::Open(options, error);
    if (!host) {
        errors << "torvane: " << error << "\n";
        return 1;
    }
    int result = 0;
    {
        Sample sample(*host);
        result = host->Run([&](const render::InputEvent& event) { sample.OnInput(event); },
                           [&](render::Renderer& renderer) { sample.Draw(renderer); });
    }
    // Everything the sample made goes before the GL context does.
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane::client
