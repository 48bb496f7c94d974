#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/core/UniqueId.h"
#include "screens/profile/ChangeNamePopUpModel.h"
#include "screens/profile/ChangeNamePopUpView.h"
#include "screens/profile/IChangeNamePopUpController.h"
#include "views/AScreenController.h"

namespace torvane::screens {

// The profile card pop-up. The flag and image picked stay pending until the name is saved;
// saving sets the profile's name, flag and image and tells the server, off the queue and
// without waiting. In the tutorial it proposes a generated name, the region's flag and a
// random image, and closing it (saved or not) completes the name-and-flag step.
//
// A saved name is cut to 15 UTF-16 units on a code-point boundary; a name that is blank or
// holds a control character is refused in place, since the server would refuse it with no one
// to hear. Made shared: the pickers over it hold it weakly.
class ChangeNamePopUpController final : public views::AScreenController<ChangeNamePopUpView, ChangeNamePopUpModel>,
                                        public IChangeNamePopUpController,
                                        public std::enable_shared_from_this<ChangeNamePopUpController> {
public:
    static constexpr std::size_t NameMaxUtf16Units = 15;
    static constexpr int TutorialNumberMin = 100000;
    static constexpr int TutorialNumberMax = 999998;

    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, bool isTutorial, OpenPicker openFlags, OpenPicker openProfileImages) override;

    // The longest start of the name within the limit that splits no character; bytes that are
    // no UTF-8 are dropped.
    static std::string CutName(std::string_view name);
    // Some character that is not white space, and no control character.
    static bool CanSave(std::string_view name);

    void OnNameSaved(const std::string& text);
    void OnClosed();
    void OnFlagClicked();
    void OnProfileImageClicked();
    void FlagChanged(const UniqueId& flagId);
    void ProfileImageChanged(const UniqueId& imageId);

    const UniqueId& PendingFlag() const { return _flagId; }
    const UniqueId& PendingProfileImage() const { return _profileImageId; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    ChangeNamePopUpModel BuildModel() override;
    void SubscribeModel(views::EventHandles& handles) override;

private:
    bool _isTutorial = false;
    UniqueId _flagId;
    UniqueId _profileImageId;
    // Drawn once per opening, so that a resync does not change the proposal.
    std::optional<std::string> _tutorialName;
    OpenPicker _openFlags;
    OpenPicker _openProfileImages;
    bool _closed = false;
};

}  // namespace torvane::screens
