#include "app/ScreenStandInController.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace torvane::app {

namespace {

// Height of a bar, as a share of the screen.
constexpr float kBarShare = 0.12f;

}  // namespace

void ScreenStandInView::Setup(const ScreenStandInModel& model) {
    instance().Get<platform::ui::Text>("_title").SetText(model.Title);
    auto& panel = instance().Get<platform::ui::RectTransform>("_panel");
    switch (model.Band) {
        case ScreenBand::Top: panel.SetAnchors({0.0f, 1.0f - kBarShare}, {1.0f, 1.0f}); break;
        case ScreenBand::Bottom: panel.SetAnchors({0.0f, 0.0f}, {1.0f, kBarShare}); break;
        case ScreenBand::Middle: panel.SetAnchors({0.0f, kBarShare}, {1.0f, 1.0f - kBarShare}); break;
    }
}

ScreenStandInController::ScreenStandInController(views::UIContext& uiContext, std::string name, std::string arguments, ScreenBand band)
    : AViewController(uiContext), _name(std::move(name)), _arguments(std::move(arguments)) {
    if (auto* shown = view()) shown->Setup({_arguments.empty() ? _name : _name + " (" + _arguments + ")", band});
}

void ScreenStandInController::Present(bool wasOnScreen) {
    ++_presentations;
    _lastWasOnScreen = wasOnScreen;
    AViewController::Present(wasOnScreen);
}

void ScreenStandInController::Dismiss() {
    _dismissed = true;
    AViewController::Dismiss();
}

}  // namespace torvane::app
