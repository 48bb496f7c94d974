#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "config/json/JsonMapFwd.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// The base of every record a player can hold: cars, parts, chests and currencies. Its
// fields are authored; the run-time amount starts at 0 and returns there when the engine
// disables the asset.
class ItemData : public IUniquelyIdentified {
public:
    enum class Rarity { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };

    class BaseItem;

    ItemData() = default;
    ItemData(const ItemData&) = delete;
    ItemData& operator=(const ItemData&) = delete;
    ~ItemData() override = default;

    UniqueId GetUniqueId() const override { return _id; }
    virtual std::int32_t MaxQuantity() const { return std::numeric_limits<std::int32_t>::max(); }
    virtual void OnEnable() {}
    // The owned flag and the amount go back to false and 0, and every observer is dropped.
    virtual void OnDisable();
    virtual void OnAmountChanged(std::int32_t newAmount, std::int32_t oldAmount);

    const std::string& TitleKey() const { return _titleKey; }
    // The title in the current language; a missing key gives the key itself.
    std::string Title() const;
    const std::string& Icon() const { return _icon; }
    const std::string& InGameIcon() const { return _inGameIcon; }

    std::int32_t Amount() const { return _amount; }
    std::int32_t OldAmount() const { return _oldAmount; }
    bool Owned() const { return _owned; }
    // Clamped to [0, MaxQuantity]; a change notifies (new, old), setting the same value nothing.
    void SetAmount(std::int32_t value);

    bool CanAdd(std::int32_t amount) const {
        std::int32_t exceeded = 0;
        return CanAdd(amount, exceeded);
    }
    bool CanAdd(std::int32_t amount, std::int32_t& exceeded) const;

    platform::engine::Event<std::int32_t, std::int32_t>& AmountChanged() { return _amountChanged; }

protected:
    friend struct JsonMap<ItemData>;

    std::string _titleKey;
    std::string _icon;
    std::string _inGameIcon;
    UniqueId _id;

private:
    std::int32_t _amount = 0;
    std::int32_t _oldAmount = 0;
    bool _owned = false;
    platform::engine::Event<std::int32_t, std::int32_t> _amountChanged;
};

// An item the player can hold, standing for its configuration record: the card count and
// the owned, equipped and new flags, each with an event raised after it changed.
class ItemData::BaseItem : public IUniquelyIdentified {
public:
    using Event = platform::engine::Event<BaseItem&>;

    ~BaseItem() override = default;
    BaseItem(const BaseItem&) = delete;
    BaseItem& operator=(const BaseItem&) = delete;

    UniqueId GetUniqueId() const override { return _uniqueId; }

    virtual std::int32_t Amount() const { return _amount; }
    virtual void SetAmount(std::int32_t value);
    virtual bool Equipped() const { return _equipped; }
    virtual void SetEquipped(bool value);
    virtual bool Owned() const { return _owned; }
    virtual void SetOwned(bool value);
    virtual bool IsNew() const { return _isNew; }
    virtual void SetIsNew(bool value);
    virtual bool isNewAndFirstTime() const { return _isNewAndFirstTime; }
    virtual void SetIsNewAndFirstTime(bool value) { _isNewAndFirstTime = value; }

    Event& AmountChanged() { return _amountChanged; }
    Event& EquippedChanged() { return _equippedChanged; }
    Event& OwnedChanged() { return _ownedChanged; }
    Event& IsNewChanged() { return _isNewChanged; }
    Event& ItemSkinChanged() { return _itemSkinChanged; }

protected:
    explicit BaseItem(const ItemData& record) : _uniqueId(record.GetUniqueId()) {}

    void RaiseAmountChanged() { _amountChanged.Invoke(*this); }
    void RaiseEquippedChanged() { _equippedChanged.Invoke(*this); }
    void RaiseOwnedChanged() { _ownedChanged.Invoke(*this); }
    void RaiseIsNewChanged() { _isNewChanged.Invoke(*this); }
    void RaiseSkinChanged() { _itemSkinChanged.Invoke(*this); }

private:
    UniqueId _uniqueId;
    std::int32_t _amount = 0;
    bool _equipped = false;
    bool _owned = false;
    bool _isNew = false;
    bool _isNewAndFirstTime = false;
    Event _amountChanged;
    Event _equippedChanged;
    Event _ownedChanged;
    Event _isNewChanged;
    Event _itemSkinChanged;
};

template <>
struct EnumNames<ItemData::Rarity> {
    static constexpr std::array Members{
        std::pair{ItemData::Rarity::Common, std::string_view("Common")},
        std::pair{ItemData::Rarity::Rare, std::string_view("Rare")},
        std::pair{ItemData::Rarity::Epic, std::string_view("Epic")},
        std::pair{ItemData::Rarity::Legendary, std::string_view("Legendary")},
    };
};

}  // namespace torvane
