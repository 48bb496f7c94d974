#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "metagame/chests/ChestItem.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Slider;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The daily chest on the home screen: its title, a bar of the points gathered against the
// points it needs, the time to the next chest and the group that fits its state. The points
// count to a new value over a second; the count's target is not clamped, so a chest with more
// than one ready may read 15/10 until the next Setup.
class DailyChestItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "DailyChestItem";
    static constexpr float CountSeconds = 1.0f;

    static DailyChestItem& On(const platform::ui::UiInstance& instance);

    // None keeps what is shown and stops the per-frame work.
    void Setup(std::shared_ptr<ChestData::Item> dailyChest);
    void UpdateUnlockpoints(std::int32_t unlockPoints);
    void OnClick();
    std::int32_t DisplayedPoints() const { return _displayedPoints; }

    platform::engine::Event<> OnOpenDailyChest;

protected:
    void Update() override;

private:
    struct Count {
        std::int32_t start = 0;
        std::int32_t target = 0;
        float timer = 0.0f;
    };
    void ShowPoints(std::int32_t points);

    platform::engine::Entity* _availableGroup = nullptr;
    platform::engine::Entity* _lockedImg = nullptr;
    platform::engine::Entity* _nextInGroup = nullptr;
    platform::engine::Entity* _readyGroup = nullptr;
    platform::engine::Entity* _pointsGroup = nullptr;
    platform::ui::Text* _nextBoxTimer = nullptr;
    platform::ui::Text* _pointsLabel = nullptr;
    platform::ui::Slider* _slider = nullptr;
    platform::ui::Text* _title = nullptr;

    std::shared_ptr<ChestData::Item> _dailyChest;
    std::int32_t _displayedPoints = 0;
    // Counts started within a second of each other all run; the last to end decides.
    std::vector<Count> _counts;
};

// The free chest on the home screen: up to two chest pictures, the time to the next one and
// how many are ready.
class FreeChestItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "FreeChestItem";

    static FreeChestItem& On(const platform::ui::UiInstance& instance);

    void Setup(std::shared_ptr<ChestData::Item> freeChest);
    void OnClick();

    platform::engine::Event<> OnOpenFreeChest;

protected:
    void Update() override;

private:
    platform::engine::Entity* _lockedChestImg[2] = {nullptr, nullptr};
    platform::engine::Entity* _availableChestImg[2] = {nullptr, nullptr};
    platform::ui::Text* _nextBoxTimer = nullptr;
    platform::ui::Text* _title = nullptr;
    platform::engine::Entity* _nextInGroup = nullptr;
    platform::engine::Entity* _readyGroup = nullptr;
    platform::ui::Text* _chestAmount = nullptr;

    std::shared_ptr<ChestData::Item> _freeChest;
};

}  // namespace torvane::screens
