/*
 * Fills the texts of the confirmation, error and info pop-ups and passes the player's answer to
 * the caller. Each controller's Setup stores the callback and hands the texts to the view, while
 * ResgisterViewEvents, run by the base's Present, listens for the view's event. The handlers read
 * the stored callback when the event comes, not when they are registered.
 */
#include "views/CommonPopUps.h"

#include "platform/ui/Text.h"
#include "views/PopUpManager.h"

namespace torvane::views {

namespace {

void Fill(const AViewBase& view, std::string_view reference, const std::string& text) {
    view.instance().Get<platform::ui::Text>(reference).SetText(text);
}

}  // namespace

void ConfirmationPopUpView::OnAttached() {
    OnClick("_yesButton", [this] { YesClicked(); });
    OnClick("_noButton", [this] { NoClicked(); });
}

void ConfirmationPopUpView::Setup(const ConfirmationPopUpModel& model) {
    Fill(*this, "_title", model.Title);
    Fill(*this, "_msg", model.Msg);
    Fill(*this, "_yes", model.Yes);
    Fill(*this, "_no", model.No);
}

void ErrorPopUpView::Setup(const ErrorPopUpModel& model) {
    Fill(*this, "_title", model.Title);
    Fill(*this, "_code", model.ErrorCode);
    Fill(*this, "_message", model.Message);
}

void InfoPopUpView::Setup(const InfoPopUpModel& model) {
    Fill(*this, "_title", model.Title);
    Fill(*this, "_message", model.Message);
}

void ConfirmationPopUpController::Setup(IMenuAudioPlayer* sounds, std::string title, std::string msg, std::string yes, std::string no,
                                        std::function<void(bool)> result) {
    _sounds = sounds;
    Result = std::move(result);
    // The braces pass the texts by position, so their order must match the model's. If the view is
    // gone the texts are dropped, but the callback above stays stored.
    if (auto* shown = view()) shown->Setup({std::move(title), std::move(msg), std::move(yes), std::move(no)});
}

void ConfirmationPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnResult, [this](bool yes) {
            if (_sounds) yes ? _sounds->ButtonClick() : _sounds->ButtonBack();
            // The copy lets the answer be delivered after Close without touching this controller
            // again. Closing comes first here, so a callback that opens another pop-up does so
            // once this one has been closed.
            auto result = Result;
            uiContext().popUpManager().Close(*this);
            if (result) result(yes);
        });
    }
}

// The sound player is accepted but left unnamed, so confirming an error plays no sound from here.
void ErrorPopUpController::Setup(IMenuAudioPlayer*, std::string title, std::string errorCode, std::string message,
                                 std::function<void()> result) {
    Closed = std::move(result);
    if (auto* shown = view()) shown->Setup({std::move(title), std::move(errorCode), std::move(message)});
}

void ErrorPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnConfirm, [this] {
            // Unlike the confirmation, the callback runs before Close, while this pop-up has not
            // yet been closed. An empty callback is skipped and the pop-up still closes.
            if (Closed) Closed();
            uiContext().popUpManager().Close(*this);
        });
    }
}

void InfoPopUpController::Setup(IMenuAudioPlayer* sounds, std::string title, std::string message, std::function<void()> result) {
    _sounds = sounds;
    Closed = std::move(result);
    if (auto* shown = view()) shown->Setup({std::move(title), std::move(message)});
}

void InfoPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnConfirm, [this] {
            // The order is sound, callback, then Close; Close stays last because the lines before
            // it read this controller's members.
            if (_sounds) _sounds->ButtonClick();
            if (Closed) Closed();
            uiContext().popUpManager().Close(*this);
        });
    }
}

}  // namespace torvane::views
