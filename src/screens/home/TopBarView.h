#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/ui/Sprite.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct TopBarModel {
    std::int32_t Trophies = 0;
    std::int32_t SoftCurrency = 0;
    std::int32_t HardCurrency = 0;
    std::shared_ptr<const platform::ui::Sprite> ProfileSprite;
    std::string Name;
};

// The strip above the menu screens: the player's name and image, trophies, coins and gems. A
// counter told of a new value counts to it over a second; one told again while it counts
// counts from what it shows to the newer value. A gain of coins or gems waits, from the frame
// after it was told, until the gate lets it fly (no pop-up shown), then raises OnGainDue.
class TopBarView final : public views::AView<TopBarModel> {
public:
    static constexpr std::string_view kClassName = "TopBarView";
    static constexpr float CountSeconds = 1.0f;
    static constexpr std::string_view TrophySpriteName = "Trophy";
    static constexpr std::string_view SoftSpriteName = "SoftCurrency";
    static constexpr std::string_view HardSpriteName = "HardCurrency";

    void Setup(const TopBarModel& model) override;
    static constexpr float SlideSeconds = 0.3f;

    // Slides in from above unless the bar was on screen already.
    void Present(bool wasOnScreen) override;
    // A bar taken off the screen forgets the tour unlocks it was to announce.
    void Dismiss() override {
        _tourUnlocks.clear();
        _gains.clear();
        Hide();
    }

    void TrophiesChanged(std::int32_t value) { _trophies.Start(value); }
    void SoftCurrencyChanged(std::int32_t value) { _soft.Start(value); }
    void HardCurrencyChanged(std::int32_t value) { _hard.Start(value); }
    void ProfileImageChanged(std::shared_ptr<const platform::ui::Sprite> sprite);
    // Raises OnTourUnlockDue with the tour after that many seconds of game time on screen.
    void ScheduleTourUnlock(std::int32_t tour, float seconds) { _tourUnlocks.push_back({tour, seconds}); }

    enum class Counted { Trophies, Soft, Hard };
    // Raised with the gain once its frame has passed and the gate is open.
    void QueueGain(Counted counter, std::int32_t change) { _gains.push_back({counter, change, false}); }
    void SetGainGate(std::function<bool()> open) { _gainGate = std::move(open); }
    std::size_t GainsWaiting() const { return _gains.size(); }

    // The counters' rectangles and their tokens' pictures, for the reward animations.
    platform::ui::RectTransform* TrophiesRect() const;
    platform::ui::RectTransform* SoftRect() const;
    platform::ui::RectTransform* HardRect() const;
    const std::shared_ptr<const platform::ui::Sprite>& TrophySprite() const { return _trophySprite; }
    const std::shared_ptr<const platform::ui::Sprite>& SoftSprite() const { return _softSprite; }
    const std::shared_ptr<const platform::ui::Sprite>& HardSprite() const { return _hardSprite; }

    bool LastWasOnScreen() const { return _lastWasOnScreen; }
    std::int32_t ShownTrophies() const { return _trophies.shown; }
    std::int32_t ShownSoft() const { return _soft.shown; }
    std::int32_t ShownHard() const { return _hard.shown; }

    platform::engine::Event<> OnOpenProfile;
    platform::engine::Event<> OnOpenCoinsStore;
    platform::engine::Event<> OnOpenGemsStore;
    platform::engine::Event<std::int32_t> OnTourUnlockDue;
    platform::engine::Event<Counted, std::int32_t> OnGainDue;

protected:
    void OnAttached() override;
    void Update() override;

private:
    struct Counter {
        platform::ui::Text* text = nullptr;
        bool spaced = false;
        std::int32_t shown = 0;
        std::int32_t start = 0;
        std::int32_t target = 0;
        float timer = -1.0f;
        void Start(std::int32_t value);
        void Show(std::int32_t value);
        void Step(float deltaTime);
    };
    static void Raise(platform::engine::Event<>& event) {
        if (!event.empty()) event.Invoke();
    }

    struct TourUnlock {
        std::int32_t tour = 0;
        float secondsLeft = 0.0f;
    };
    std::vector<TourUnlock> _tourUnlocks;
    struct Gain {
        Counted counter = Counted::Soft;
        std::int32_t change = 0;
        bool framePassed = false;
    };
    void ReleaseGains();
    std::vector<Gain> _gains;
    std::function<bool()> _gainGate;
    std::shared_ptr<const platform::ui::Sprite> _trophySprite;
    std::shared_ptr<const platform::ui::Sprite> _softSprite;
    std::shared_ptr<const platform::ui::Sprite> _hardSprite;
    platform::ui::Text* _title = nullptr;
    bool _lastWasOnScreen = false;
    float _slide = -1.0f;
    platform::ui::Image* _profileImage = nullptr;
    Counter _trophies;
    Counter _soft;
    Counter _hard;
};

}  // namespace torvane::screens
