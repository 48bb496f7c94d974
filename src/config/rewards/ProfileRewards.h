/*
 * Gives each kind of profile change a concrete class that can be built in code or filled from
 * JSON. The reader starts from a default-constructed object and reaches the private fields through
 * the befriended JsonMap; after that the fields can only be read, through the getters of the
 * change interface. Apply completes the double dispatch: the caller needs only a ProfileChange,
 * and the visitor receives the matching interface, not the concrete class. Two classes may
 * therefore share one overload, as both kinds of unlock points do.
 */
#pragma once

#include <cstdint>

#include "config/json/JsonMapFwd.h"
#include "config/rewards/ProfileChange.h"

namespace torvane {

// The change classes: each stores its fields and hands itself to the overload of its kind.
// The constructors without arguments serve the JSON reader.

class CurrencyReward final : public CurrencyChange {
public:
    CurrencyReward() = default;
    // Both amounts travel in one change: CurrencyReward(100, 5) reaches the visitor once, with
    // Soft() 100 and Hard() 5.
    CurrencyReward(std::int32_t soft, std::int32_t hard) : _soft(soft), _hard(hard) {}
    std::int32_t Soft() const override { return _soft; }
    std::int32_t Hard() const override { return _hard; }
    // The cast names the interface whose overload is meant, so the choice does not rest on
    // implicit conversion. The visitor gets a reference to this very object, not a copy.
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const CurrencyChange&>(*this)); }

private:
    // Lets the JSON mapping form pointers to the private fields, so no setters are needed.
    friend struct JsonMap<CurrencyReward>;
    std::int32_t _soft = 0;
    std::int32_t _hard = 0;
};

// Arrives at the visitor as an UnlockPointsChange, just like DailyChestUnlockPointsReward, so the
// overload alone does not tell the two apart.
class QuestPointsReward final : public UnlockPointsChange {
public:
    QuestPointsReward() = default;
    explicit QuestPointsReward(std::int32_t amount) : _amount(amount) {}
    std::int32_t Amount() const override { return _amount; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const UnlockPointsChange&>(*this)); }

private:
    friend struct JsonMap<QuestPointsReward>;
    std::int32_t _amount = 0;
};

// A class of its own although it has the same shape as QuestPointsReward: Reward keeps the two in
// separate fields, and both can be present in one bundle.
class DailyChestUnlockPointsReward final : public UnlockPointsChange {
public:
    DailyChestUnlockPointsReward() = default;
    explicit DailyChestUnlockPointsReward(std::int32_t amount) : _amount(amount) {}
    std::int32_t Amount() const override { return _amount; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const UnlockPointsChange&>(*this)); }

private:
    friend struct JsonMap<DailyChestUnlockPointsReward>;
    std::int32_t _amount = 0;
};

class NameChangeReward final : public NameChange {
public:
    NameChangeReward() = default;
    explicit NameChangeReward(std::int32_t amount) : _amount(amount) {}
    std::int32_t Amount() const override { return _amount; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const NameChange&>(*this)); }

private:
    friend struct JsonMap<NameChangeReward>;
    std::int32_t _amount = 0;
};

class XpReward final : public XpChange {
public:
    XpReward() = default;
    explicit XpReward(std::int32_t amount) : _amount(amount) {}
    std::int32_t Amount() const override { return _amount; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const XpChange&>(*this)); }

private:
    friend struct JsonMap<XpReward>;
    std::int32_t _amount = 0;
};

class ScoreReward final : public ScoreChange {
public:
    ScoreReward() = default;
    explicit ScoreReward(std::int32_t amount) : _amount(amount) {}
    std::int32_t Amount() const override { return _amount; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const ScoreChange&>(*this)); }

private:
    friend struct JsonMap<ScoreReward>;
    std::int32_t _amount = 0;
};

class EloReward final : public EloChange {
public:
    EloReward() = default;
    // The amount comes first and the tour second, the reverse of CarReward, which takes its id
    // first.
    EloReward(std::int32_t amount, UniqueId tourId) : _amount(amount), _tourId(tourId) {}
    std::int32_t Amount() const override { return _amount; }
    UniqueId TourId() const override { return _tourId; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const EloChange&>(*this)); }

private:
    friend struct JsonMap<EloReward>;
    std::int32_t _amount = 0;
    UniqueId _tourId;
};

// Cards of an item; the base of the card reward.
class InventoryReward {
public:
    virtual ~InventoryReward() = default;

protected:
    // Protected, so the base can only be built as part of a derived reward. It is not a
    // ProfileChange and cannot be applied by itself.
    InventoryReward() = default;
    InventoryReward(UniqueId itemId, std::int32_t quantity) : _quantity(quantity), _itemId(itemId) {}

    // The friendship covers the mapping of this base only; the mapping of CarReward has to go
    // through it to reach the fields.
    friend struct JsonMap<InventoryReward>;
    std::int32_t _quantity = 0;
    UniqueId _itemId;
};

// Joins two unrelated bases: InventoryReward holds the data and InventoryChange supplies the
// interface. Only the second leads to IReward, so converting a CarReward to IReward is
// unambiguous.
class CarReward final : public InventoryReward, public InventoryChange {
public:
    CarReward() = default;
    CarReward(UniqueId itemId, std::int32_t amount) : InventoryReward(itemId, amount) {}
    // Answers the interface of one base from the fields of the other.
    std::int32_t Quantity() const override { return _quantity; }
    UniqueId ItemId() const override { return _itemId; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const InventoryChange&>(*this)); }
};

// The reward of buying an upgrade level: that part of the car or part record at that level.
class CarUpgradeReward final : public CarUpgradeChange {
public:
    CarUpgradeReward() = default;
    CarUpgradeReward(UniqueId carId, CarPartIdentifier part, std::int32_t level) : _carId(carId), _part(part), _level(level) {}
    UniqueId CarId() const override { return _carId; }
    CarPartIdentifier Part() const override { return _part; }
    std::int32_t Level() const override { return _level; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const CarUpgradeChange&>(*this)); }

private:
    friend struct JsonMap<CarUpgradeReward>;
    UniqueId _carId;
    // A default-built object thus means the record itself at level 0 until the fields are filled.
    CarPartIdentifier _part = CarPartIdentifier::master;
    std::int32_t _level = 0;
};

// Left open for derivation, unlike the other concrete rewards here.
class ChestReward : public ChestChange {
public:
    ChestReward() = default;
    UniqueId ItemId() const override { return _id; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const ChestChange&>(*this)); }

protected:
    // Only a derived class can pass an id in code; a plain ChestReward is default-built and gets
    // its id through the JSON mapping.
    explicit ChestReward(UniqueId id) : _id(id) {}

private:
    friend struct JsonMap<ChestReward>;
    // Private even to derived classes, which read it through ItemId().
    UniqueId _id;
};

class LoadoutReward final : public LoadoutChange {
public:
    LoadoutReward() = default;
    explicit LoadoutReward(std::int32_t slot) : _slot(slot) {}
    std::int32_t Slot() const override { return _slot; }
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(static_cast<const LoadoutChange&>(*this)); }

private:
    friend struct JsonMap<LoadoutReward>;
    std::int32_t _slot = 0;
};

}  // namespace torvane
