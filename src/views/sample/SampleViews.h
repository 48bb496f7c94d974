/*
 * Defines one view template and its two instances, which ignore the model's text and pass a click
 * on "_ok" to whoever listens to PressedOk.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "views/AView.h"

namespace torvane::views::sample {

struct HubModel {
    std::string title;
    std::string content;
};

struct AlertPopupModel {
    std::string title;
    std::string content;
};

// The sample's views: their template holds everything they show; the OK button raises
// PressedOk.
template <class TModel, const char* ClassName>
class SampleView final : public AView<TModel> {
public:
    static constexpr std::string_view kClassName = ClassName;

    void Setup(const TModel&) override {}
    void Present(bool) override { this->Show(); }
    void Dismiss() override { this->Hide(); }

    platform::engine::Event<> PressedOk;

protected:
    void OnAttached() override {
        this->OnClick("_ok", [this] { PressedOk.Invoke(); });
    }
};

// Named arrays, because a string literal cannot be a template argument; inline gives each one
// address in the whole program, so HubView is the same type wherever it is used.
inline constexpr char kHubViewName[] = "HubView";
inline constexpr char kAlertPopupViewName[] = "AlertPopupView";

using HubView = SampleView<HubModel, kHubViewName>;
using AlertPopupView = SampleView<AlertPopupModel, kAlertPopupViewName>;

}  // namespace torvane::views::sample
