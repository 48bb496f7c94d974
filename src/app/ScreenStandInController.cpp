/*
 * Shows a simple panel with a title and a list of link buttons in place of a screen. The
 * controller composes the title from its name and arguments and passes it with the band and links
 * to the view, which rebuilds its buttons from the template on each Setup. OnAttached must have
 * run first, since it binds the elements and loads that template.
 */
#include "app/ScreenStandInController.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTemplate.h"
#include "views/ViewBinder.h"

namespace torvane::app {

namespace {

// Height of a bar, as a share of the screen.
constexpr float kBarShare = 0.12f;

}  // namespace

void ScreenStandInView::OnAttached() {
    views::ViewBinder(instance()).Bind("_title", _title).Bind("_panel", _panel).Bind("_links", _linksContent).Check();
    _linkTemplate = platform::ui::UiTemplate::LoadOrThrow(kLinkTemplateName);
}

// A pooled view served another stand-in before: its links go first, at the end of the frame,
// since one of them may be the button whose press is being answered.
void ScreenStandInView::Setup(const ScreenStandInModel& model) {
    _title->SetText(model.Title);
    // Anchors are shares of the screen measured from the bottom. With a bar of 0.12, Bottom covers
    // 0 to 0.12, Middle 0.12 to 0.88 and Top 0.88 to 1, so the three bands meet without
    // overlapping.
    switch (model.Band) {
        case ScreenBand::Top: _panel->SetAnchors({0.0f, 1.0f - kBarShare}, {1.0f, 1.0f}); break;
        case ScreenBand::Bottom: _panel->SetAnchors({0.0f, 0.0f}, {1.0f, kBarShare}); break;
        case ScreenBand::Middle: _panel->SetAnchors({0.0f, kBarShare}, {1.0f, 1.0f - kBarShare}); break;
    }
    for (auto* link : _links) {
        // Destruction waits for the end of the frame, so the old link is switched off now to keep
        // it from showing beside the new ones.
        link->SetActive(false);
        platform::engine::Object::Destroy(link);
    }
    _links.clear();
    for (const auto& link : model.Links) {
        const auto made = _linkTemplate->Instantiate(_linksContent);
        made.Get<platform::ui::Text>("_label").SetText(link.Label);
        made.root()->GetComponent<platform::ui::Button>()->onClick.Subscribe(link.OnPressed);
        _links.push_back(made.root());
    }
}

ScreenStandInController::ScreenStandInController(views::UIContext& uiContext, std::string name, std::string arguments, ScreenBand band)
    : AViewController(uiContext), _name(std::move(name)), _arguments(std::move(arguments)), _band(band) {
    // Even an empty list is worth sending: it sets the title and band and clears links left by an
    // earlier user of the view.
    SetLinks({});
}

void ScreenStandInController::SetLinks(std::vector<ScreenStandInLink> links) {
    // Replaces the whole list and does not add to it. A name of "Shop" with arguments "2" gives
    // the title "Shop (2)"; without arguments it is just "Shop". With no view the links are not
    // kept for later.
    if (auto* shown = view()) shown->Setup({_arguments.empty() ? _name : _name + " (" + _arguments + ")", _band, std::move(links)});
}

void ScreenStandInController::Present(bool wasOnScreen) {
    // The count and flag are updated before the base class runs, so anything it calls already sees
    // this presentation.
    ++_presentations;
    _lastWasOnScreen = wasOnScreen;
    AViewController::Present(wasOnScreen);
}

void ScreenStandInController::Dismiss() {
    _dismissed = true;
    AViewController::Dismiss();
}

}  // namespace torvane::app
