#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "views/AView.h"
#include "views/AViewController.h"
#include "views/IMenuAudioPlayer.h"

namespace torvane::views {

struct ForceUpdatePopUpModel {};

// Title, text and the update button, each from its localisation key.
class ForceUpdatePopUpView final : public AView<ForceUpdatePopUpModel> {
public:
    struct StaticLabelsLocalizationKeys {
        std::string Title = "force_update.title";
        std::string Content = "force_update.content";
        std::string Update = "force_update.update";
    };

    static constexpr std::string_view kClassName = "ForceUpdatePopUpView";

    void Setup(const ForceUpdatePopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void UpdatePressed() { OnUpdatedPress.Invoke(); }

    StaticLabelsLocalizationKeys staticLabelsLocalizationKeys;
    platform::engine::Event<> OnUpdatedPress;

protected:
    void OnAttached() override {
        OnClick("_updateButton", [this] { UpdatePressed(); });
    }
};

class IForceUpdatePopUpController : public virtual IViewController {
public:
    virtual void Setup(IMenuAudioPlayer* sounds, std::function<void()> onButtonPressed) = 0;
};

// The pop-up that ends the run when an update is required: its button clicks and runs the
// update action every time, and it never closes itself.
class ForceUpdatePopUpController final : public AViewController<ForceUpdatePopUpView, ForceUpdatePopUpModel>,
                                         public IForceUpdatePopUpController {
public:
    explicit ForceUpdatePopUpController(UIContext& uiContext) : AViewController(uiContext) {}
    void Setup(IMenuAudioPlayer* sounds, std::function<void()> onButtonPressed) override;

    std::function<void()> OnUpdateButtonPress;

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}

private:
    IMenuAudioPlayer* _sounds = nullptr;
};

}  // namespace torvane::views
