#pragma once

#include <memory>
#include <string_view>

#include "metagame/chests/ChestItem.h"
#include "platform/engine/core/Event.h"
#include "screens/chests/PressGuard.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct OpenChestPopUpModel {
    std::shared_ptr<ChestData::Item> ChestItem;
    float SecondsPerHard = 0.0f;
    // Any slot chest unlocking, this one included.
    bool HasOtherOpening = false;
};

// A chest that cannot open yet: its title and tour, its picture, the cards of each rarity it
// holds, the time left while it unlocks, and the gem price of opening it now, which falls as
// the time passes.
class OpenChestPopUpView final : public views::AView<OpenChestPopUpModel> {
public:
    static constexpr std::string_view kClassName = "OpenChestPopUpView";
    static constexpr std::string_view TourKey = "chest.tour";

    void Setup(const OpenChestPopUpModel& model) override;
    void Present(bool) override {
        _pressGuard.Shown();
        Show();
    }
    void Dismiss() override { Hide(); }

    platform::ui::RectTransform* OpenNowRect() const { return _openNowButton; }
    // The open-now press, as its button and the tutorial's highlight make it.
    void OpenNow() const { Raise(EventOpenNow); }

    platform::engine::Event<> EventOpenNow;
    platform::engine::Event<> EventStartUnlocking;
    platform::engine::Event<> EventClose;

protected:
    void OnAttached() override;
    void Update() override;

private:
    void Raise(const platform::engine::Event<>& event) const {
        if (_pressGuard.Ready() && !event.empty()) event.Invoke();
    }

    PressGuard _pressGuard;

    platform::ui::Text* _boxTitle = nullptr;
    platform::ui::Image* _thumb = nullptr;
    platform::ui::Text* _counts[4] = {};
    platform::engine::Entity* _groups[4] = {};
    platform::engine::Entity* _unlockTakesLabel = nullptr;
    platform::ui::Text* _unlockTime = nullptr;
    platform::engine::Entity* _startUnlockingButton = nullptr;
    platform::ui::RectTransform* _openNowButton = nullptr;
    platform::ui::Text* _hcOpenCost = nullptr;
    std::shared_ptr<ChestData::Item> _chestItem;
    float _secondsPerHard = 0.0f;
};

}  // namespace torvane::screens
