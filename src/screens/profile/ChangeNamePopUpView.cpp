/*
 * Binds the card's widgets, fills them from the model and turns button clicks into events for its
 * listener. It judges no name itself: the typed text goes out through OnNameSaved, and the
 * listener answers with RefuseName if it cannot be saved. OnAttached must run before the other
 * methods, which use the bound pointers unchecked.
 */
#include "screens/profile/ChangeNamePopUpView.h"

#include "platform/engine/core/Entity.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

void ChangeNamePopUpView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_name", _name)
        .Bind("_closeButton", _closeButton)
        .Bind("_id", _id)
        .Bind("_flag", _flag)
        .Bind("_profileImage", _profileImage)
        .Bind("_tutorialReadyMsg", _tutorialReadyMsg)
        .Bind("_nameRefused", _nameRefused)
        .Check();
    OnClick("_saveButton", [this] { SaveNewName(); });
    OnClick("_closeButton", [this] { Closed(); });
    OnClick("_flagButton", [this] { FlagClicked(); });
    OnClick("_profileImageButton", [this] { ProfileImageClicked(); });
    // Any edit after a refusal hides the hint, so it never stands beside text that has not been
    // tried.
    _name->onValueChanged.Subscribe([this](const std::string&) { _nameRefused->SetActive(false); });
}

void ChangeNamePopUpView::Setup(const ChangeNamePopUpModel& model) {
    _isTutorial = model.IsTutorial;
    // Filling the field raises no change event; the hint is reset explicitly below.
    _name->SetTextWithoutNotify(model.Name);
    _id->SetText(model.Id.ToString().substr(0, 8));
    _closeButton->SetActive(!model.IsTutorial);
    _flag->SetSprite(model.Flag);
    _profileImage->SetSprite(model.ProfileImage);
    _tutorialReadyMsg->SetActive(model.IsTutorial);
    _nameRefused->SetActive(false);
}

void ChangeNamePopUpView::Present(bool) {
    Show();
    // In the tutorial the field takes focus at once, ready for typing over the proposal.
    if (_isTutorial) _name->ActivateInputField();
}

void ChangeNamePopUpView::SaveNewName() { OnNameSaved.Invoke(_name->text()); }

void ChangeNamePopUpView::FlagChanged(std::shared_ptr<const platform::ui::Sprite> sprite) { _flag->SetSprite(std::move(sprite)); }

void ChangeNamePopUpView::ProfileImageChanged(std::shared_ptr<const platform::ui::Sprite> sprite) {
    _profileImage->SetSprite(std::move(sprite));
}

void ChangeNamePopUpView::RefuseName() { _nameRefused->SetActive(true); }

}  // namespace torvane::screens
