#pragma once

#include <functional>
#include <memory>

#include "metagame/chests/ChestItem.h"
#include "platform/ui/Sprite.h"
#include "views/IViewController.h"
#include "views/NavigatorState.h"

namespace torvane {
class OpenChestResponse;
}

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::screens {

// What the home screen and its bars open that they do not make themselves; the client shell
// gives these, so that a screen names other screens without standing on the shell.
struct HomeLinks {
    using Made = std::shared_ptr<views::IViewController>;
    // Goes to a state with the parameter it takes from the profile (the selected deck).
    std::function<void(NavigatorState)> Goto;
    // The tours screen showing that tour's unlock.
    std::function<void(int unlockedTour)> ToursUnlocking;
    std::function<Made()> Settings;
    std::function<Made()> Rankings;
    std::function<Made()> Profile;
    // The name, flag and picture pop-up of a new player.
    std::function<Made()> TutorialChangeName;
    // Tokens with that picture flying to the rectangle; the callback runs once they have landed.
    // The caller presents it.
    std::function<Made(platform::ui::RectTransform* target, int amount, std::shared_ptr<const platform::ui::Sprite> sprite,
                       std::function<void()> onFinished)>
        RewardAnimation;
    std::function<Made(int slot)> OpenChestPopUp;
    std::function<Made(std::shared_ptr<const OpenChestResponse>, std::shared_ptr<ChestData::Item>)> ChestOpening;
};

}  // namespace torvane::screens
