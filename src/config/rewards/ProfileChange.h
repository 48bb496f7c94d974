/*
 * Defines the kinds of change a reward can make to a player's profile, and the visitor that
 * carries them out. Code holding a ProfileChange calls its Apply with a visitor; the concrete
 * change calls back the overload for its kind, and the visitor reads the details through that
 * kind's getters. The changes are plain read-only data, so what a grant does to the profile is
 * decided in the visitor alone.
 */
#pragma once

#include <cstdint>

#include "config/rewards/CarPartIdentifier.h"
#include "config/store/IReward.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// Declared ahead because the visitor's signatures name these classes, while the classes themselves
// need the visitor for Apply.
class CurrencyChange;
class UnlockPointsChange;
class NameChange;
class XpChange;
class ScoreChange;
class EloChange;
class InventoryChange;
class CarUpgradeChange;
class ChestChange;
class LoadoutChange;

// The visitor that gives each kind of profile change its effect.
class ChangeApplyer {
public:
    virtual ~ChangeApplyer() = default;
    // Being pure virtual, an overload added here for a new kind keeps each concrete visitor from
    // being instantiated until it handles that kind.
    virtual void Apply(const CurrencyChange& change) = 0;
    virtual void Apply(const UnlockPointsChange& change) = 0;
    virtual void Apply(const NameChange& change) = 0;
    virtual void Apply(const XpChange& change) = 0;
    virtual void Apply(const ScoreChange& change) = 0;
    virtual void Apply(const EloChange& change) = 0;
    virtual void Apply(const InventoryChange& change) = 0;
    virtual void Apply(const CarUpgradeChange& change) = 0;
    virtual void Apply(const ChestChange& change) = 0;
    virtual void Apply(const LoadoutChange& change) = 0;
};

// One grant to the player; it hands itself to the visitor's overload for its kind.
class ProfileChange : public Store::IReward {
public:
    // Const on the change but not on the visitor: applying may alter the visitor's state, while
    // the change stays as it was.
    virtual void Apply(ChangeApplyer& applyer) const = 0;
};

class CurrencyChange : public ProfileChange {
public:
    virtual std::int32_t Soft() const = 0;
    virtual std::int32_t Hard() const = 0;
};

// Chest unlock points.
class UnlockPointsChange : public ProfileChange {
public:
    virtual std::int32_t Amount() const = 0;
};

// Carries a number, not the text of a name.
class NameChange : public ProfileChange {
public:
    virtual std::int32_t Amount() const = 0;
};

class XpChange : public ProfileChange {
public:
    virtual std::int32_t Amount() const = 0;
};

class ScoreChange : public ProfileChange {
public:
    virtual std::int32_t Amount() const = 0;
};

// Trophies of a tour; may be negative.
class EloChange : public ProfileChange {
public:
    virtual std::int32_t Amount() const = 0;
    virtual UniqueId TourId() const = 0;
};

// Cards of an item.
class InventoryChange : public ProfileChange {
public:
    virtual std::int32_t Quantity() const = 0;
    virtual UniqueId ItemId() const = 0;
};

class CarUpgradeChange : public ProfileChange {
public:
    virtual UniqueId CarId() const = 0;
    virtual CarPartIdentifier Part() const = 0;
    virtual std::int32_t Level() const = 0;
};

// A chest to add.
class ChestChange : public ProfileChange {
public:
    virtual UniqueId ItemId() const = 0;
};

class LoadoutChange : public ProfileChange {
public:
    virtual std::int32_t Slot() const = 0;
};

}  // namespace torvane
