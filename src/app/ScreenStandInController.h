#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "views/AView.h"
#include "views/AViewController.h"

namespace torvane::platform::ui {
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::app {

// Where a stand-in screen draws: a bar along the top or the bottom, or the middle between.
enum class ScreenBand { Top, Middle, Bottom };

// A button of a stand-in screen: where a player goes from it while the real screen is missing.
struct ScreenStandInLink {
    std::string Label;
    std::function<void()> OnPressed;
};

struct ScreenStandInModel {
    std::string Title;
    ScreenBand Band = ScreenBand::Middle;
    std::vector<ScreenStandInLink> Links;
};

class ScreenStandInView final : public views::AView<ScreenStandInModel> {
public:
    static constexpr std::string_view kClassName = "ScreenStandInView";
    static constexpr std::string_view kLinkTemplateName = "ScreenStandInLink";

    void Setup(const ScreenStandInModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    // The link buttons in their order, for the tests that press them.
    const std::vector<platform::engine::Entity*>& Links() const { return _links; }

protected:
    void OnAttached() override;

private:
    platform::ui::Text* _title = nullptr;
    platform::ui::RectTransform* _panel = nullptr;
    platform::ui::RectTransform* _linksContent = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _linkTemplate;
    std::vector<platform::engine::Entity*> _links;
};

// A screen of the menu or the race whose real controller the client does not have yet: it
// shows its name and what it was made for, and records what the state asked of it, so that
// the states, the login and the tests run through every screen the client will have.
class ScreenStandInController final : public views::AViewController<ScreenStandInView, ScreenStandInModel> {
public:
    // `name` is the controller it stands for ("HomeController"); `arguments` what it was made
    // with, as text.
    ScreenStandInController(views::UIContext& uiContext, std::string name, std::string arguments, ScreenBand band);

    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    // Buttons under the title, in place of any given before.
    void SetLinks(std::vector<ScreenStandInLink> links);

    const std::string& Name() const { return _name; }
    const std::string& Arguments() const { return _arguments; }
    int Presentations() const { return _presentations; }
    bool LastWasOnScreen() const { return _lastWasOnScreen; }
    bool Dismissed() const { return _dismissed; }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}

private:
    std::string _name;
    std::string _arguments;
    ScreenBand _band;
    int _presentations = 0;
    bool _lastWasOnScreen = false;
    bool _dismissed = false;
};

}  // namespace torvane::app
