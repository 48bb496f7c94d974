#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/CarParams.h"
#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/driving/AbilityData.h"
#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"

namespace torvane::User {

// What a player races with: a car, six parts and the abilities. The seven items' current
// parameters add up to DeckParams, and five of those condense into Power. A profile deck
// shares its items with the inventory and follows their card amounts; a level change alone
// is seen at the next amount change or SetDeckItem.
class PlayerDeck {
public:
    // One rated deck parameter: its menu scale and its weight in the power.
    struct Attribute {
        std::int32_t UIMin;
        std::int32_t UIMax;
        float StatPointMultiplier;
        float PowerLevelMultiplier;
        float PhysicsMax;

        static const Attribute TopSpeed;
        static const Attribute Accel;
        static const Attribute Grip;
        static const Attribute Handling;
        static const Attribute Brake;
    };

    using Car = std::shared_ptr<CarData::CarItem>;
    using Engine = std::shared_ptr<CarEngineData::PartItem>;
    using BrakingSystem = std::shared_ptr<CarBrakingSystemData::PartItem>;
    using Intake = std::shared_ptr<CarIntakeData::PartItem>;
    using Gearbox = std::shared_ptr<CarGearboxData::PartItem>;
    using SteeringSystem = std::shared_ptr<CarSteeringSystemData::PartItem>;
    using Suspension = std::shared_ptr<CarSuspensionData::PartItem>;
    using Abilities = std::vector<std::shared_ptr<AbilityData::Item>>;

    // A missing item is an invalid-argument error naming its slot.
    PlayerDeck(Car car, Engine engine, BrakingSystem brakingSystem, Intake intake, Gearbox gearbox, SteeringSystem steeringSystem,
               Suspension suspension, Abilities abilities);
    ~PlayerDeck();
    PlayerDeck(const PlayerDeck&) = delete;
    PlayerDeck& operator=(const PlayerDeck&) = delete;

    const Car& GetCar() const { return _car; }
    const Engine& GetEngine() const { return _engine; }
    const BrakingSystem& GetBrakingSystem() const { return _brakingSystem; }
    const Intake& GetIntake() const { return _intake; }
    const Gearbox& GetGearbox() const { return _gearbox; }
    const SteeringSystem& GetSteeringSystem() const { return _steeringSystem; }
    const Suspension& GetSuspension() const { return _suspension; }
    const Abilities& GetAbilities() const { return _abilities; }
    std::int32_t Power() const { return _power; }
    const CarParams& DeckParams() const { return _deckParams; }

    // Puts the item into the slot of its kind and recomputes.
    void SetDeckItem(Car item) { Replace(_car, std::move(item)); }
    void SetDeckItem(Engine item) { Replace(_engine, std::move(item)); }
    void SetDeckItem(BrakingSystem item) { Replace(_brakingSystem, std::move(item)); }
    void SetDeckItem(Intake item) { Replace(_intake, std::move(item)); }
    void SetDeckItem(Gearbox item) { Replace(_gearbox, std::move(item)); }
    void SetDeckItem(SteeringSystem item) { Replace(_steeringSystem, std::move(item)); }
    void SetDeckItem(Suspension item) { Replace(_suspension, std::move(item)); }

    // The car or one of the six parts; abilities are not looked at.
    bool IsCardEquipped(const UniqueId& cardId) const;
    // The mean master level of car, engine, intake, braking system, gearbox and suspension:
    // the steering system is left out, as the menus have always shown it.
    float GetAvarageLevel() const;
    std::string ToString() const;

    // (parameter / PhysicsMax) ^ PowerLevelMultiplier per row in single precision, summed, times
    // 1000, truncated.
    static std::int32_t CalculatePower(const CarParams& params);

private:
    template <typename Slot>
    void Replace(Slot& slot, Slot item) {
        if (!item) throw ArgumentException("A deck slot needs an item.", "item");
        if (slot) Unsubscribe(*slot);
        slot = std::move(item);
        Subscribe(*slot);
        Recalculate();
    }
    void Subscribe(ItemData::BaseItem& item);
    void Unsubscribe(ItemData::BaseItem& item);
    void Recalculate();
    std::vector<ItemData::BaseItem*> Items() const;

    Car _car;
    Engine _engine;
    BrakingSystem _brakingSystem;
    Intake _intake;
    Gearbox _gearbox;
    SteeringSystem _steeringSystem;
    Suspension _suspension;
    Abilities _abilities;
    std::int32_t _power = 0;
    CarParams _deckParams;
    std::vector<std::pair<ItemData::BaseItem*, ItemData::BaseItem::Event::Subscription>> _subscriptions;
};

}  // namespace torvane::User
