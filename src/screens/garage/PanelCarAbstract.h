#pragma once

#include <memory>
#include <string>

namespace torvane::platform::engine {
class Entity;
}
namespace torvane::platform::ui {
class RectTransform;
class Slider;
class Sprite;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The summary of a deck's car, as the decks screen fills it.
struct PanelCarAbstractModel {
    std::string Title;
    std::shared_ptr<const platform::ui::Sprite> ThumbSprite;
    float NormalisedDifficulty = 0.5f;
    // Already localised.
    std::string Weight;
    // The key of the level text and its argument, so that the text follows the strings when they load.
    std::string LevelKey = "car_abstract.level";
    int Level = 1;
};

// Where the car stands toward its next level.
struct CarUpgradeModel {
    int CurrentLevelCardAmount = 0;
    int NextLevelCardAmount = 0;
    int UpgradeCost = 0;
    bool MaxedOut = false;
    bool CanUpgrade = false;
};

// The difficulty dial: a needle turned from the minimum to the maximum angle.
class PanelDifficulty {
public:
    void Bind(platform::engine::Entity& root);
    // Clamped to [0, 1].
    void SetNormalisedDifficulty(float value);

    int _minAngleDegrees = 90;
    int _maxAngleDegrees = -90;

private:
    platform::ui::RectTransform* _needle = nullptr;
};

// Cards held toward the next level: a bar, a count and a mark once there are enough.
class UpgradeSliderView {
public:
    void Bind(platform::engine::Entity& root);
    void SetupAmount(int min, int max, int current);
    void SetupMaxLevel();

    std::string itemDisplayFormat = "{0}/{1}";
    std::string itemMaxLevel = "card_item.maxed_out";

private:
    platform::ui::Slider* itemCounterSlider = nullptr;
    platform::engine::Entity* itemCounterFill = nullptr;
    platform::engine::Entity* canUpgradeImage = nullptr;
    platform::ui::Text* itemCountDisplay = nullptr;
};

// The car's level, weight class, difficulty and upgrade price with its three looks.
class PanelCarAbstract {
public:
    void Bind(platform::engine::Entity& root);

    void SetLevel(const std::string& key, int level);
    void SetWeightLabel(const std::string& text);
    void SetDifficulty(float value) { _difficulty.SetNormalisedDifficulty(value); }
    void SetUpgradeAmount(int min, int max, int current) { _panelCardAmount.SetupAmount(min, max, current); }
    void SetUpgradable(int cost);
    void SetNotUpgradable(int cost);
    void SetMaxedUpgrade();

private:
    void ShowVisual(platform::engine::Entity* shown);

    platform::engine::Entity* _upgradeDisabledVisual = nullptr;
    platform::engine::Entity* _upgradeEnabledVisual = nullptr;
    platform::engine::Entity* _upgradeMaxedVisual = nullptr;
    platform::ui::Text* _upgradeEnabledValue = nullptr;
    platform::ui::Text* _upgradeDisabledValue = nullptr;
    platform::ui::Text* _cardLevel = nullptr;
    platform::ui::Text* _weightLabel = nullptr;
    UpgradeSliderView _panelCardAmount;
    PanelDifficulty _difficulty;
};

}  // namespace torvane::screens
