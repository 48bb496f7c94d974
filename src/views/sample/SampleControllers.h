#pragma once

#include "views/AViewController.h"
#include "views/sample/SampleViews.h"

namespace torvane::views::sample {

class GameContext;

// The sample's controllers: their model carries a fixed title and content, and the view's
// OK press reaches a handler that does nothing.
template <class TView, class TModel>
class SampleController final : public AViewController<TView, TModel> {
public:
    explicit SampleController(UIContext& uiContext) : AViewController<TView, TModel>(uiContext) {}

    void Setup(GameContext&) {
        if (auto* view = this->view()) view->Setup(TModel{"Aloo", "content legal"});
    }

protected:
    void ResgisterViewEvents() override {
        if (auto* view = this->view()) this->Listen(view->PressedOk, [] {});
    }
    void UnresgisterViewEvents() override {}
};

using HubController = SampleController<HubView, HubModel>;
using AlertController = SampleController<AlertPopupView, AlertPopupModel>;

}  // namespace torvane::views::sample
