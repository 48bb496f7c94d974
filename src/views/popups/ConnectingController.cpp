/*
 * Mirrors a connection model in a progress bar and a state label. The view's Setup shows the
 * model's current values, Present subscribes to later changes, and Dismiss drops the subscriptions
 * but keeps the model. The controller's updates go into the model, whose events then carry them to
 * the view.
 */
#include "views/popups/ConnectingController.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "views/ToggleItem.h"

namespace torvane::views {

void ConnectingView::Setup(const std::shared_ptr<ConnectingModel>& model) {
    // Must come before the model is replaced, since the ids belong to the old model's events.
    Unsubscribe();
    _model = model;
    if (!_model) return;
    ShowState(_model->ConnectionState());
    ShowProgress(_model->Progress());
}

// The handlers check that the view's object still exists: a change after it was destroyed
// changes nothing.
void ConnectingView::Present(bool) {
    // Presenting twice in a row must not leave two sets of handlers.
    Unsubscribe();
    if (_model) {
        platform::engine::Ref<ConnectingView> self(this);
        _progressId = _model->ProgressChanged.Subscribe([self](float progress) {
            if (auto* view = self.Get()) view->ShowProgress(progress);
        });
        _stateId = _model->connectionStateChanged.Subscribe([self](ConnectingModel::State state) {
            if (auto* view = self.Get()) view->ShowState(state);
        });
    }
    Show();
}

void ConnectingView::Dismiss() {
    Unsubscribe();
    Hide();
}

void ConnectingView::Unsubscribe() {
    if (!_model) return;
    if (_progressId) _model->ProgressChanged.Unsubscribe(_progressId);
    if (_stateId) _model->connectionStateChanged.Unsubscribe(_stateId);
    // Zero means not subscribed, so a second call does nothing.
    _progressId = 0;
    _stateId = 0;
}

// The reference points into `_localizationKeys`, so it lasts no longer than the view.
const std::string& ConnectingView::KeyFor(ConnectingModel::State state) const {
    switch (state) {
        case ConnectingModel::State::Fail: return _localizationKeys.Fail;
        case ConnectingModel::State::Done: return _localizationKeys.Done;
        default: return _localizationKeys.Connecting;
    }
}

void ConnectingView::ShowState(ConnectingModel::State state) {
    instance().Get<platform::ui::Text>("_connectionState").SetText(LocalizedText(KeyFor(state)));
}

void ConnectingView::ShowProgress(float progress) { instance().Get<platform::ui::Image>("_progressBar").SetFillAmount(progress); }

// Read back from the bar, not the model, so the two can differ while the view is unsubscribed.
float ConnectingView::ShownProgress() const { return instance().Get<platform::ui::Image>("_progressBar").fillAmount(); }

std::string ConnectingView::ShownText() const { return instance().Get<platform::ui::Text>("_connectionState").text(); }

void ConnectingController::Setup() {
    if (auto* shown = view()) shown->Setup(_model);
}

}  // namespace torvane::views
