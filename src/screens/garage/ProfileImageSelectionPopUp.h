#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "config/IdTable.h"
#include "config/items/ProfileImageData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The configured profile pictures, shared with the configuration.
struct ProfileImageSelectionPopUpModel {
    std::shared_ptr<const IdTable<ProfileImageData>> ProfileImages;
};

// One picture of the grid; its press hands its id on. Made from "ProfileImageItem".
class ProfileImageItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "ProfileImageItem";

    static ProfileImageItem& On(const platform::ui::UiInstance& instance);
    void Setup(const ProfileImageData& data);
    void Selected() { OnSelected.Invoke(Id); }

    UniqueId Id;
    platform::engine::Event<UniqueId> OnSelected;

private:
    platform::ui::Image* _profileImage = nullptr;
};

// Every configured profile picture as a grid of buttons and a close button.
class ProfileImageSelectionPopUpView final : public views::AView<ProfileImageSelectionPopUpModel> {
public:
    static constexpr std::string_view kClassName = "ProfileImageSelectionPopUpView";

    void Setup(const ProfileImageSelectionPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void Closed() { OnClosed.Invoke(); }
    void ImageSelected(UniqueId id) { OnProfileImageSelected.Invoke(id); }

    const std::vector<ProfileImageItem*>& Items() const { return _profileImageItems; }

    platform::engine::Event<UniqueId> OnProfileImageSelected;
    platform::engine::Event<> OnClosed;

protected:
    void OnAttached() override;

private:
    std::shared_ptr<const platform::ui::UiTemplate> _itemTemplate;
    platform::ui::RectTransform* _imagesContent = nullptr;
    std::vector<ProfileImageItem*> _profileImageItems;
    std::shared_ptr<const IdTable<ProfileImageData>> _profileImages;
};

// Opened with a callback that takes the chosen picture's id.
class IProfileImageSelectionPopUp : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) = 0;
};

// The profile-image pop-up: a choice plays the click, calls the callback once, and the pop-up
// closes itself (and only itself) with the back sound.
class ProfileImageSelectionPopUpController final
    : public views::AScreenController<ProfileImageSelectionPopUpView, ProfileImageSelectionPopUpModel>,
      public IProfileImageSelectionPopUp {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, std::function<void(UniqueId)> onSelected) override;
    void ImageSelected(UniqueId id);
    void Closed();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    ProfileImageSelectionPopUpModel BuildModel() override;

private:
    std::function<void(UniqueId)> OnSelected;
    bool _closed = false;
};

}  // namespace torvane::screens
