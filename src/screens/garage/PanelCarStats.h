#pragma once

#include <string>

#include "config/CarParams.h"
#include "screens/garage/UIStatsFactory.h"

namespace torvane::platform::engine {
class Entity;
}
namespace torvane::platform::ui {
class RectTransform;
class Slider;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One stat row: the bar of the current value, the bar of the value after the next upgrade
// behind it, and a marker where the maximum level would reach. Made from "StatItem".
class StatItem {
public:
    // Binds the row's parts under its object; throws naming the missing ones.
    void Bind(platform::engine::Entity& root);

    void PlotCurrent(const StatModel& model);
    void PlotCurrentAndNext(const FullStatModel& model);
    void SetVisible(bool visible);

    // One number in place of {0}.
    std::string _format = "{0}";

private:
    platform::engine::Entity* _root = nullptr;
    platform::ui::Slider* _currentSlider = nullptr;
    platform::ui::Slider* _nextSlider = nullptr;
    platform::engine::Entity* _nextSliderRectTransform = nullptr;
    platform::ui::RectTransform* _maxLevelIndicator = nullptr;
    platform::ui::Text* _value = nullptr;
    platform::ui::Text* _nextUpgradeValue = nullptr;
};

// The five stat rows: top speed, acceleration, grip, handling, brake. Made from "PanelCarStats".
class PanelCarStats {
public:
    void Bind(platform::engine::Entity& root);

    void SetupCurrent(const CarParams& current);
    void SetupCurrentAndNext(const CarParams& current, const CarParams& next, const CarParams& max);
    // A part that leaves a stat at 0 shows no row for it.
    void HideVoidStats(const CarParams& current);

    StatItem _topSpeedStat;
    StatItem _accelerationStat;
    StatItem _gripStat;
    StatItem _handlingStat;
    StatItem _brakeStat;
};

}  // namespace torvane::screens
