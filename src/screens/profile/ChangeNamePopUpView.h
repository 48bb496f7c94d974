#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "platform/ui/Sprite.h"
#include "screens/profile/ChangeNamePopUpModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class InputField;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The profile card: a name field, the flag and the profile image as buttons, the first eight
// digits of the public id, a save button and, outside the tutorial, a close button.
class ChangeNamePopUpView final : public views::AView<ChangeNamePopUpModel> {
public:
    static constexpr std::string_view kClassName = "ChangeNamePopUpView";

    void Setup(const ChangeNamePopUpModel& model) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override { Hide(); }

    void SaveNewName();
    void Closed() { OnClosed.Invoke(); }
    void FlagClicked() { OnFlagClicked.Invoke(); }
    void ProfileImageClicked() { OnProfileImageClicked.Invoke(); }
    void FlagChanged(std::shared_ptr<const platform::ui::Sprite> sprite);
    void ProfileImageChanged(std::shared_ptr<const platform::ui::Sprite> sprite);
    // The typed name cannot be saved: the hint shows until the text changes.
    void RefuseName();

    platform::ui::InputField& NameField() const { return *_name; }

    platform::engine::Event<const std::string&> OnNameSaved;
    platform::engine::Event<> OnClosed;
    platform::engine::Event<> OnFlagClicked;
    platform::engine::Event<> OnProfileImageClicked;

protected:
    void OnAttached() override;

private:
    platform::ui::InputField* _name = nullptr;
    platform::engine::Entity* _closeButton = nullptr;
    platform::ui::Text* _id = nullptr;
    platform::ui::Image* _flag = nullptr;
    platform::ui::Image* _profileImage = nullptr;
    platform::engine::Entity* _tutorialReadyMsg = nullptr;
    platform::engine::Entity* _nameRefused = nullptr;
    bool _isTutorial = false;
};

}  // namespace torvane::screens
