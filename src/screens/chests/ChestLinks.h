#pragma once

#include <functional>
#include <memory>

#include "metagame/chests/ChestItem.h"
#include "views/IViewController.h"

namespace torvane {
class CarData;
class OpenChestResponse;
}  // namespace torvane

namespace torvane::screens {

// What the chest pop-ups open that they do not make themselves; the client shell gives these.
struct ChestLinks {
    using Made = std::shared_ptr<views::IViewController>;
    std::function<Made(std::shared_ptr<const OpenChestResponse>, std::shared_ptr<ChestData::Item>)> ChestOpening;
    std::function<Made(std::shared_ptr<const CarData>)> NewCar;
    // The decks screen of that deck.
    std::function<void(int deck)> Workshop;
    std::function<void()> AskNotificationPermission;
};

}  // namespace torvane::screens
