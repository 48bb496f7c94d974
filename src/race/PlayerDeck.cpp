/*
 * Puts together the deck a race car is built from and rates it. Both Build overloads end in the
 * one taking levels per slot, which sums the parameters of the seven items, derives the power from
 * that sum and stores the records. FirstParts supplies default parts and abilities to the same
 * path. A missing record or an empty part table ends in an ArgumentException, so a returned deck
 * has all seven items.
 */
#include "race/PlayerDeck.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Exceptions.h"

namespace torvane {

namespace {

// The record is checked before it is dereferenced, and the error names the item through what, so a
// missing part can be told apart from the others.
template <typename Record>
CarParams ParamsAt(const std::shared_ptr<const Record>& record, const PartLevels& levels, const char* what) {
    if (!record) throw ArgumentException(std::string("The deck has no ") + what + ".", what);
    return *record->ComputeCarParams(levels);
}

// The first entry is whatever the table's own iteration order puts first. An empty table has no
// such entry to dereference, hence the exception.
template <typename Record>
std::shared_ptr<const Record> First(const IdTable<Record>& table, const char* what) {
    if (table.Count() == 0) throw ArgumentException(std::string("The configuration has no ") + what + ".", what);
    return table.begin()->second;
}

// One rated parameter: its weight in the power and the value the physics treats as its top.
struct PowerRow {
    float PowerLevelMultiplier;
    float PhysicsMax;
};
constexpr PowerRow TopSpeedRow{1.5f, 70.0f};
constexpr PowerRow AccelRow{1.5f, 350.0f};
constexpr PowerRow GripRow{2.0f, 2.5f};
constexpr PowerRow HandlingRow{2.0f, 30.0f};
constexpr PowerRow BrakeRow{2.0f, 18000.0f};

// A parameter at its maximum gives 1, and there is no cap above it: twice the maximum at weight 2
// gives 4. A negative parameter at weight 1.5 gives NaN, which CalculatePower turns into a rating
// of 0.
float Term(float parameter, const PowerRow& row) { return std::pow(parameter / row.PhysicsMax, row.PowerLevelMultiplier); }

}  // namespace

std::int32_t PlayerDeck::CalculatePower(const CarParams& params) {
    float sum = Term(params.TopSpeed, TopSpeedRow);
    // The row names do not match the fields: AccelRow rates AirDragCoeff, and HandlingRow rates
    // DynamicFriction below.
    sum += Term(params.AirDragCoeff, AccelRow);
    sum += Term(params.StaticFrictionThreshold, GripRow);
    sum += Term(params.DynamicFriction, HandlingRow);
    sum += Term(params.BreakConstant, BrakeRow);
    const float power = sum * 1000.0f;
    // A parameter that is not a number rates nothing rather than an undefined conversion.
    if (!std::isfinite(power)) return 0;
    // The bounds lie inside the 32-bit range of about 2.147e9, because converting a float beyond
    // that range is undefined. The cast drops the fraction towards zero.
    return static_cast<std::int32_t>(std::clamp(power, -2.0e9f, 2.0e9f));
}

std::shared_ptr<const PlayerDeck> PlayerDeck::Build(std::shared_ptr<const CarData> car, std::shared_ptr<const CarEngineData> engine,
                                                    std::shared_ptr<const CarIntakeData> intake,
                                                    std::shared_ptr<const CarBrakingSystemData> brakingSystem,
                                                    std::shared_ptr<const CarGearboxData> gearbox,
                                                    std::shared_ptr<const CarSteeringSystemData> steeringSystem,
                                                    std::shared_ptr<const CarSuspensionData> suspension,
                                                    std::vector<AbilityData::Item> abilities, std::int32_t level) {
    PartLevels levels;
    levels.Add(CarPartIdentifier::master, level);
    SlotLevels slots;
    // The seven slots get equal copies holding just the master level, so the other overload needs
    // no special case.
    slots.fill(levels);
    return Build(std::move(car), std::move(engine), std::move(intake), std::move(brakingSystem), std::move(gearbox),
                 std::move(steeringSystem), std::move(suspension), std::move(abilities), slots);
}

std::shared_ptr<const PlayerDeck> PlayerDeck::Build(std::shared_ptr<const CarData> car, std::shared_ptr<const CarEngineData> engine,
                                                    std::shared_ptr<const CarIntakeData> intake,
                                                    std::shared_ptr<const CarBrakingSystemData> brakingSystem,
                                                    std::shared_ptr<const CarGearboxData> gearbox,
                                                    std::shared_ptr<const CarSteeringSystemData> steeringSystem,
                                                    std::shared_ptr<const CarSuspensionData> suspension,
                                                    std::vector<AbilityData::Item> abilities, const SlotLevels& levels) {
    auto deck = std::make_shared<PlayerDeck>();
    // Without a master level for the car in slot 0, Level stays at its default of 1.
    if (const auto master = levels[0].Find(CarPartIdentifier::master)) deck->Level = *master;
    deck->Levels = levels;
    // The indices must follow the order documented for SlotLevels, since a swapped pair would
    // still compile and apply one part's levels to another.
    deck->Deck.DeckParams = ParamsAt(car, levels[0], "car") + ParamsAt(engine, levels[1], "engine") +
                            ParamsAt(intake, levels[2], "intake") + ParamsAt(brakingSystem, levels[3], "braking system") +
                            ParamsAt(gearbox, levels[4], "gearbox") + ParamsAt(steeringSystem, levels[5], "steering system") +
                            ParamsAt(suspension, levels[6], "suspension");
    deck->Power = CalculatePower(deck->Deck.DeckParams);
    // The car is copied here and moved only into Deck.Car below, as both members share the record.
    deck->Car = car;
    deck->Engine = std::move(engine);
    deck->Intake = std::move(intake);
    deck->BrakingSystem = std::move(brakingSystem);
    deck->Gearbox = std::move(gearbox);
    deck->SteeringSystem = std::move(steeringSystem);
    deck->Suspension = std::move(suspension);
    deck->Deck.Car = std::move(car);
    deck->Deck.Abilities = std::move(abilities);
    return deck;
}

// A slot of 7 or more also falls back to the car's level instead of reading past the array.
std::int32_t PlayerDeck::LevelOf(std::size_t slot) const {
    if (slot >= Levels.size()) return Level;
    const auto master = Levels[slot].Find(CarPartIdentifier::master);
    return master ? *master : Level;
}

// A configuration with fewer than three abilities gives a shorter list, not an error, unlike an
// empty part table in FirstParts.
std::vector<AbilityData::Item> PlayerDeck::FirstAbilities(const ConfigDatabase& config) {
    std::vector<AbilityData::Item> abilities;
    for (const auto& [id, ability] : config.Abilities()) {
        if (abilities.size() == 3) break;
        abilities.emplace_back(ability, 0);
    }
    return abilities;
}

std::shared_ptr<const PlayerDeck> PlayerDeck::FirstParts(const ConfigDatabase& config, std::shared_ptr<const CarData> car) {
    return Build(std::move(car), First(config.CarEngines(), "engine"), First(config.CarIntakes(), "intake"),
                 First(config.CarBrakingSystems(), "braking system"), First(config.CarGearboxes(), "gearbox"),
                 First(config.CarSteeringSystems(), "steering system"), First(config.CarSuspensions(), "suspension"),
                 FirstAbilities(config), 1);
}

}  // namespace torvane
