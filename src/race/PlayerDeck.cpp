#include "race/PlayerDeck.h"

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Exceptions.h"

namespace torvane {

namespace {

template <typename Record>
CarParams ParamsAt(const std::shared_ptr<const Record>& record, const PartLevels& levels, const char* what) {
    if (!record) throw ArgumentException(std::string("The deck has no ") + what + ".", what);
    return *record->ComputeCarParams(levels);
}

template <typename Record>
std::shared_ptr<const Record> First(const IdTable<Record>& table, const char* what) {
    if (table.Count() == 0) throw ArgumentException(std::string("The configuration has no ") + what + ".", what);
    return table.begin()->second;
}

}  // namespace

std::shared_ptr<const PlayerDeck> PlayerDeck::Build(std::shared_ptr<const CarData> car, std::shared_ptr<const CarEngineData> engine,
                                                    std::shared_ptr<const CarIntakeData> intake,
                                                    std::shared_ptr<const CarBrakingSystemData> brakingSystem,
                                                    std::shared_ptr<const CarGearboxData> gearbox,
                                                    std::shared_ptr<const CarSteeringSystemData> steeringSystem,
                                                    std::shared_ptr<const CarSuspensionData> suspension,
                                                    std::vector<AbilityData::Item> abilities, std::int32_t level) {
    PartLevels levels;
    levels.Add(CarPartIdentifier::master, level);
    auto deck = std::make_shared<PlayerDeck>();
    deck->Level = level;
    deck->Deck.DeckParams = ParamsAt(car, levels, "car") + ParamsAt(engine, levels, "engine") + ParamsAt(intake, levels, "intake") +
                            ParamsAt(brakingSystem, levels, "braking system") + ParamsAt(gearbox, levels, "gearbox") +
                            ParamsAt(steeringSystem, levels, "steering system") + ParamsAt(suspension, levels, "suspension");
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

std::shared_ptr<const PlayerDeck> PlayerDeck::FirstParts(const ConfigDatabase& config, std::shared_ptr<const CarData> car) {
    std::vector<AbilityData::Item> abilities;
    for (const auto& [id, ability] : config.Abilities()) {
        if (abilities.size() == 3) break;
        if (ability->Config()) abilities.emplace_back(ability, 0);
    }
    return Build(std::move(car), First(config.CarEngines(), "engine"), First(config.CarIntakes(), "intake"),
                 First(config.CarBrakingSystems(), "braking system"), First(config.CarGearboxes(), "gearbox"),
                 First(config.CarSteeringSystems(), "steering system"), First(config.CarSuspensions(), "suspension"), std::move(abilities),
                 1);
}

}  // namespace torvane
