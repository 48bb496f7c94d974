#pragma once

#include <string>
#include <string_view>

#include "config/CarParams.h"
#include "metagame/decks/PlayerDeck.h"

namespace torvane::screens {

// One stat as the menus show it: the scaled value and the bar's range.
struct StatModel {
    float Value = 0.0f;
    float Min = 0.0f;
    float Max = 0.0f;
};

// A stat with its value after the next upgrade and at the maximum level.
struct FullStatModel : StatModel {
    float NextValue = 0.0f;
    float MaxLevelValue = 0.0f;
};

// Turns the simulation's stat vectors into the five menu stats (top speed, acceleration, grip,
// handling, brake), the weight class and the difficulty dial. The one-vector form has only
// `current`; its full models read zeros for next and max.
class UIStatsFactory {
public:
    explicit UIStatsFactory(const CarParams& current) : _current(current) {}
    UIStatsFactory(const CarParams& current, const CarParams& next, const CarParams& max) : _current(current), _next(next), _max(max) {}

    StatModel GetTopSpeedModel() const { return Model(_current.TopSpeed, User::PlayerDeck::Attribute::TopSpeed); }
    StatModel GetAccelerationModel() const { return Model(_current.AirDragCoeff, User::PlayerDeck::Attribute::Accel); }
    StatModel GetGripModel() const { return Model(_current.StaticFrictionThreshold, User::PlayerDeck::Attribute::Grip); }
    StatModel GetHandlingModel() const { return Model(_current.DynamicFriction, User::PlayerDeck::Attribute::Handling); }
    StatModel GetBrakeModel() const { return Model(_current.BreakConstant, User::PlayerDeck::Attribute::Brake); }

    FullStatModel GetTopSpeedFullModel() const { return Full(&CarParams::TopSpeed, User::PlayerDeck::Attribute::TopSpeed); }
    FullStatModel GetAccelerationFullModel() const { return Full(&CarParams::AirDragCoeff, User::PlayerDeck::Attribute::Accel); }
    FullStatModel GetGripFullModel() const { return Full(&CarParams::StaticFrictionThreshold, User::PlayerDeck::Attribute::Grip); }
    FullStatModel GetHandlingFullModel() const { return Full(&CarParams::DynamicFriction, User::PlayerDeck::Attribute::Handling); }
    FullStatModel GetBrakeFullModel() const { return Full(&CarParams::BreakConstant, User::PlayerDeck::Attribute::Brake); }

    // By the current vector's mass, strict bounds: below 750 very light ... 1500 and above very heavy.
    std::string GetWeightLabelKey() const;
    // "easy" 0.2, "medium" 0.6, "advanced" 0.9 in any case; anything else 0.5.
    static float GetNormalisedDifficulty(std::string_view difficulty);
    // The field times the row's multiplier, rounded to the nearest integer with halves to even.
    static float StatValue(float field, const User::PlayerDeck::Attribute& attribute);

private:
    static StatModel Model(float field, const User::PlayerDeck::Attribute& attribute);
    FullStatModel Full(float CarParams::*field, const User::PlayerDeck::Attribute& attribute) const;

    CarParams _current;
    CarParams _next;
    CarParams _max;
};

}  // namespace torvane::screens
