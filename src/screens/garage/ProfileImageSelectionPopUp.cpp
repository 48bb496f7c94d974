/*
 * Shows a grid with one button for each configured picture and hands the id of the pressed one to
 * the callback given at set-up. A press goes from the button to its item's event, from there to
 * the view's event and on to the controller, which runs the callback and closes the pop-up. The
 * close button takes the same way without the callback. The controller's closed flag is shared by
 * both ways out, so whichever comes first ends the pop-up.
 */
#include "screens/garage/ProfileImageSelectionPopUp.h"

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

ProfileImageItem& ProfileImageItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<ProfileImageItem>();
    platform::ui::Button* button = nullptr;
    views::ViewBinder(instance).Bind("_profileImage", item->_profileImage).Bind("_button", button).Check();
    // The handler reads Id at the press, not now, so it may be subscribed before Setup has stored
    // the id.
    button->onClick.Subscribe([item] { item->Selected(); });
    return *item;
}

void ProfileImageItem::Setup(const ProfileImageData& data) {
    Id = data.GetUniqueId();
    _profileImage->SetSprite(data.SpritePath().empty() ? nullptr : platform::ui::Sprites::Find(data.SpritePath()));
}

void ProfileImageSelectionPopUpView::OnAttached() {
    views::ViewBinder(instance()).Bind("_imagesContent", _imagesContent).Check();
    _itemTemplate = platform::ui::UiTemplate::LoadOrThrow(ProfileImageItem::kTemplateName);
    OnClick("_closeButton", [this] { Closed(); });
}

void ProfileImageSelectionPopUpView::Setup(const ProfileImageSelectionPopUpModel& model) {
    // A resync brings the table again: the grid is made anew rather than doubled.
    for (ProfileImageItem* item : _profileImageItems) platform::engine::Object::Destroy(item->entity());
    // Drops the pointers along with their entities, so that Items() does not hand out destroyed
    // ones.
    _profileImageItems.clear();
    // The view keeps its own share of the table, since the model may be gone after this call.
    _profileImages = model.ProfileImages;
    if (!_profileImages) return;
    for (const auto& [id, data] : *_profileImages) {
        ProfileImageItem& item = ProfileImageItem::On(_itemTemplate->Instantiate(_imagesContent));
        item.Setup(*data);
        auto* transform = item.entity()->transform();
        transform->SetLocalPosition({});
        transform->SetLocalRotation(platform::engine::Quaternion::Identity());
        transform->SetLocalScale({1.0f, 1.0f, 1.0f});
        item.entity()->SetActive(true);
        item.OnSelected.Subscribe([this](UniqueId chosen) { ImageSelected(chosen); });
        _profileImageItems.push_back(&item);
    }
}

void ProfileImageSelectionPopUpController::Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) {
    OnSelected = std::move(onSelected);
    SetupScreen(context);
}

void ProfileImageSelectionPopUpController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnProfileImageSelected, [this](UniqueId id) { ImageSelected(id); });
    Listen(shown->OnClosed, [this] { Closed(); });
}

ProfileImageSelectionPopUpModel ProfileImageSelectionPopUpController::BuildModel() {
    ProfileImageSelectionPopUpModel model;
    if (const auto config = context().config()) {
        // The pointer aims at the table inside the configuration but shares ownership of the whole
        // configuration, so the table lives as long as anyone holds it. With no configuration it
        // stays null and the grid is empty.
        model.ProfileImages = std::shared_ptr<const IdTable<ProfileImageData>>(config, &config->ProfileImages());
    }
    return model;
}

void ProfileImageSelectionPopUpController::ImageSelected(UniqueId id) {
    // A second press in the same frame finds the pop-up closing: the callback runs once.
    if (_closed) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (OnSelected) OnSelected(id);
    // Comes after the callback, which therefore still runs with the pop-up open.
    Closed();
}

void ProfileImageSelectionPopUpController::Closed() {
    if (_closed) return;
    // Set before the close, so that a call arriving while the pop-up closes returns at once.
    _closed = true;
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

}  // namespace torvane::screens
