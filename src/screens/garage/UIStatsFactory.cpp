/*
 * Scales raw car parameters by a stat's multiplier, rounds them for display and pairs them with
 * the bar's limits. The full models run the current, next and maximum vectors through the same
 * scaling, so the three figures can be compared directly.
 */
#include "screens/garage/UIStatsFactory.h"

#include <cmath>

#include "foundation/text/CultureInfo.h"

namespace torvane::screens {

float UIStatsFactory::StatValue(float field, const User::PlayerDeck::Attribute& attribute) {
    // The product stays in single precision: 70 x 31.249998 lies just below 2187.5.
    const float product = field * attribute.StatPointMultiplier;
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return std::nearbyint(product);
}

StatModel UIStatsFactory::Model(float field, const User::PlayerDeck::Attribute& attribute) {
    return {StatValue(field, attribute), static_cast<float>(attribute.UIMin), static_cast<float>(attribute.UIMax)};
}

FullStatModel UIStatsFactory::Full(float CarParams::*field, const User::PlayerDeck::Attribute& attribute) const {
    FullStatModel model;
    // Fills only the inherited value and range; the two further values follow.
    static_cast<StatModel&>(model) = Model(_current.*field, attribute);
    model.NextValue = StatValue(_next.*field, attribute);
    model.MaxLevelValue = StatValue(_max.*field, attribute);
    return model;
}

std::string UIStatsFactory::GetWeightLabelKey() const {
    const float mass = _current.Mass;
    // The tests must stay in rising order: exactly 750 fails this one and is light.
    if (mass < 750.0f) return "car_abstract.very_light";
    if (mass < 1000.0f) return "car_abstract.light";
    if (mass < 1250.0f) return "car_abstract.medium";
    if (mass < 1500.0f) return "car_abstract.heavy";
    return "car_abstract.very_heavy";
}

float UIStatsFactory::GetNormalisedDifficulty(std::string_view difficulty) {
    const std::string lower = CultureInfo::Invariant().ToLower(difficulty);
    if (lower == "easy") return 0.2f;
    if (lower == "medium") return 0.6f;
    if (lower == "advanced") return 0.9f;
    return 0.5f;
}

}  // namespace torvane::screens
