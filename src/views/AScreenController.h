#pragma once

#include "views/AViewController.h"
#include "views/EventHandles.h"
#include "views/IScreenContext.h"

namespace torvane::views {

// The base of every menu screen's controller: the one way a screen is made.
//
// - Its view binds its template's references once, when it is made (ViewBinder).
// - Setup keeps the screen context and builds the model from it (BuildModel), hands it to the
//   view, then subscribes to what the model came from (SubscribeModel, through handles).
// - While presented it hears the context's resync: the model is built again from the new
//   profile and store, after the handles of the old one were dropped, so no handler doubles.
// - Dismiss drops every handle: those to the view's events (Listen), those to the model's
//   sources and the resync's.
template <class TView, class TModel>
class AScreenController : public AViewController<TView, TModel> {
    using Base = AViewController<TView, TModel>;

public:
    using Base::Base;

    void Present(bool wasOnScreen) override {
        Base::Present(wasOnScreen);
        _resyncHandles.Clear();
        if (_context) _resyncHandles.Subscribe(_context->onResync(), [this] { Rebuild(); });
    }

    void Dismiss() override {
        _resyncHandles.Clear();
        _modelHandles.Clear();
        Base::Dismiss();
    }

    const TModel& model() const { return _model; }
    // Handles held now to the model's sources; for the tests of a screen.
    std::size_t modelSubscriptions() const { return _modelHandles.size(); }

protected:
    void SetupScreen(IScreenContext& context) {
        _context = &context;
        Rebuild();
    }
    IScreenContext& context() const { return *_context; }

    // The model from the context as it is now.
    virtual TModel BuildModel() = 0;
    // Subscribes to the model's sources (the profile's events, the store's) through `handles`.
    virtual void SubscribeModel(EventHandles& /*handles*/) {}
    // After the view was given a new model: the first one, or one rebuilt after a resync.
    virtual void OnModelBuilt() {}
    // The model built again from the same sources and handed to the view; the handles stay.
    void Refresh() {
        _model = BuildModel();
        if (auto* view = this->view()) view->Setup(_model);
    }

private:
    void Rebuild() {
        _modelHandles.Clear();
        _model = BuildModel();
        if (auto* view = this->view()) view->Setup(_model);
        SubscribeModel(_modelHandles);
        OnModelBuilt();
    }

    IScreenContext* _context = nullptr;
    TModel _model{};
    EventHandles _resyncHandles;
    EventHandles _modelHandles;
};

}  // namespace torvane::views
