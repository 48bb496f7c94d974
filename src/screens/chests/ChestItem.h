#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metagame/chests/ChestItem.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::views {
class LocalizedLabel;
}

namespace torvane::screens {

// One chest slot of the home screen: empty, a chest waiting to be unlocked, one unlocking
// (time left and the gem price of opening it now) or one ready to open. It turns an
// unlocking chest into an openable one by itself when the time has passed; every other change
// comes through a new Setup.
class ChestItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "ChestItem";
    static constexpr std::string_view TourKey = "chest.tour";

    // A slot item on the root of an instance of its template; the button on the root clicks it.
    static ChestItem& On(const platform::ui::UiInstance& instance);

    void Setup(std::int32_t slot, std::shared_ptr<ChestData::Item> chestItem, bool showTapToUnlock, float secondsPerHard);
    void Clicked();
    platform::ui::RectTransform* ChestSlotRect() const;
    std::int32_t Slot() const { return _slot; }

    enum class Form { Empty, Idle, Unlocking, Open };
    // What the slot shows now.
    Form ShownForm() const;
    bool TourShown() const;
    bool TapToUnlockShown() const;
    const std::string& OpenCostText() const;

    platform::engine::Event<std::int32_t> EventSlotClicked;

protected:
    void Update() override;

private:
    void ShowForm(bool empty, bool canUnlock, bool unlocking, bool open);

    platform::engine::Entity* _bgEmpty = nullptr;
    platform::engine::Entity* _bgCanUnlock = nullptr;
    platform::engine::Entity* _tapToUnlock = nullptr;
    platform::ui::Text* _unlockFullTime = nullptr;
    platform::engine::Entity* _bgUnlocking = nullptr;
    platform::ui::Text* _unlockTime = nullptr;
    platform::engine::Entity* _bgOpen = nullptr;
    platform::ui::Image* _thumb = nullptr;
    views::LocalizedLabel* _tour = nullptr;
    platform::ui::Text* _hcOpenCost = nullptr;

    std::shared_ptr<ChestData::Item> _chestItem;
    std::int32_t _slot = 0;
    float _secondsPerHard = 0.0f;
};

}  // namespace torvane::screens
