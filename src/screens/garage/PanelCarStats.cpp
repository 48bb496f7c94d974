/*
 * Draws a car's or part's parameters as five stat rows. PanelCarStats passes the parameters to a
 * UIStatsFactory, which yields one model per stat, and each StatItem plots its model on its
 * sliders and texts. A row is plotted either with the current value alone or with the next value
 * and the maximum level marker added, and each way resets what the other left showing. Bind must
 * run before anything is plotted or hidden.
 */
#include "screens/garage/PanelCarStats.h"

#include "foundation/core/CompositeFormat.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/garage/ChildBinder.h"

namespace torvane::screens {

using platform::engine::MathHelpers;

namespace {

// The cast drops the fraction toward zero, so 87.9 is shown as 87. A malformed format falls back
// to the bare number.
std::string FormatStat(const std::string& format, float value) {
    try {
        return Format(format, static_cast<long long>(value));
    } catch (const std::invalid_argument&) {
        return std::to_string(static_cast<long long>(value));
    }
}

// The range goes in before the value, so that the value is placed against the new limits and not
// those of the previous model.
void SetBar(platform::ui::Slider& bar, float min, float max, float value) {
    bar.SetRange(min, max);
    bar.SetValueWithoutNotify(value);
}

}  // namespace

void StatItem::Bind(platform::engine::Entity& root) {
    // Kept for SetVisible, which switches the whole row and not its parts.
    _root = &root;
    ChildBinder(root)
        .Bind("Current", _currentSlider)
        .Bind("NextRect", _nextSliderRectTransform)
        .Bind("NextRect/Bar", _nextSlider)
        .Bind("NextRect/MaxMarker", _maxLevelIndicator)
        .Bind("Value", _value)
        .Bind("NextValue", _nextUpgradeValue)
        .Check("StatItem");
}

// Turns off the next value, the marker and their shared rect, since the row may have been plotted
// with them before.
void StatItem::PlotCurrent(const StatModel& model) {
    SetBar(*_currentSlider, model.Min, model.Max, model.Value);
    _value->SetText(FormatStat(_format, model.Value));
    _nextUpgradeValue->entity()->SetActive(false);
    _maxLevelIndicator->entity()->SetActive(false);
    _nextSliderRectTransform->SetActive(false);
}

void StatItem::PlotCurrentAndNext(const FullStatModel& model) {
    SetBar(*_currentSlider, model.Min, model.Max, model.Value);
    _value->SetText(FormatStat(_format, model.Value));
    // PlotCurrent switches off both the marker and the rect that holds it, so both have to be
    // switched on again.
    _maxLevelIndicator->entity()->SetActive(true);
    _nextSliderRectTransform->SetActive(true);
    // An equal next value, as at the top level, hides the second bar and its number but leaves the
    // marker. A lower next value counts as a change too.
    const bool changes = !MathHelpers::Approximately(model.NextValue, model.Value);
    _nextSlider->entity()->SetActive(changes);
    _nextUpgradeValue->entity()->SetActive(changes);
    if (changes) {
        // Uses the same Min and Max as the current bar, so the two lengths can be compared
        // directly.
        SetBar(*_nextSlider, model.Min, model.Max, model.NextValue);
        _nextUpgradeValue->SetText(FormatStat(_format, model.NextValue));
    }
    const float width = platform::ui::RectTransform::Of(*_nextSliderRectTransform).rect().width;
    auto position = _maxLevelIndicator->anchoredPosition();
    // Maps the maximum level's value to a distance along the rect: with a range of 0 to 200, a
    // value of 150 and a width of 300, x becomes 225. The marker's y is left alone.
    position.x = width * MathHelpers::InverseLerp(model.Min, model.Max, model.MaxLevelValue);
    _maxLevelIndicator->SetAnchoredPosition(position);
}

void StatItem::SetVisible(bool visible) { _root->SetActive(visible); }

void PanelCarStats::Bind(platform::engine::Entity& root) {
    // The index ties each child name to the stat bound below, so the two lists must keep the same
    // order.
    platform::engine::Entity* rows[5] = {};
    ChildBinder(root)
        .Bind("TopSpeed", rows[0])
        .Bind("Acceleration", rows[1])
        .Bind("Grip", rows[2])
        .Bind("Handling", rows[3])
        .Bind("Brake", rows[4])
        .Check("PanelCarStats");
    _topSpeedStat.Bind(*rows[0]);
    _accelerationStat.Bind(*rows[1]);
    _gripStat.Bind(*rows[2]);
    _handlingStat.Bind(*rows[3]);
    _brakeStat.Bind(*rows[4]);
}

void PanelCarStats::SetupCurrent(const CarParams& current) {
    const UIStatsFactory stats(current);
    _topSpeedStat.PlotCurrent(stats.GetTopSpeedModel());
    _accelerationStat.PlotCurrent(stats.GetAccelerationModel());
    _gripStat.PlotCurrent(stats.GetGripModel());
    _handlingStat.PlotCurrent(stats.GetHandlingModel());
    _brakeStat.PlotCurrent(stats.GetBrakeModel());
}

void PanelCarStats::SetupCurrentAndNext(const CarParams& current, const CarParams& next, const CarParams& max) {
    const UIStatsFactory stats(current, next, max);
    _topSpeedStat.PlotCurrentAndNext(stats.GetTopSpeedFullModel());
    _accelerationStat.PlotCurrentAndNext(stats.GetAccelerationFullModel());
    _gripStat.PlotCurrentAndNext(stats.GetGripFullModel());
    _handlingStat.PlotCurrentAndNext(stats.GetHandlingFullModel());
    _brakeStat.PlotCurrentAndNext(stats.GetBrakeFullModel());
}

// Judges each row by one raw parameter and not by the plotted model. It shows rows as well as
// hiding them, and the plotting methods never touch a row's visibility, so it has to be called
// again for each new part or the last part's hidden rows stay hidden.
void PanelCarStats::HideVoidStats(const CarParams& current) {
    _topSpeedStat.SetVisible(!MathHelpers::Approximately(current.TopSpeed, 0.0f));
    _accelerationStat.SetVisible(!MathHelpers::Approximately(current.AirDragCoeff, 0.0f));
    _gripStat.SetVisible(!MathHelpers::Approximately(current.StaticFrictionThreshold, 0.0f));
    _handlingStat.SetVisible(!MathHelpers::Approximately(current.DynamicFriction, 0.0f));
    _brakeStat.SetVisible(!MathHelpers::Approximately(current.BreakConstant, 0.0f));
}

}  // namespace torvane::screens
