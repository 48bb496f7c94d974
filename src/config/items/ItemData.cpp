/*
 * Keeps the held quantity and state flags of items and tells observers of changes. ItemData clamps
 * an amount to its range and reports new and old values, while BaseItem stores what it is given
 * and passes itself to the event. Their shared order is compare, store, notify, so an observer
 * already reads the new state.
 */
#include "config/items/ItemData.h"

#include <algorithm>

#include "config/Localization.h"

namespace torvane {

void ItemData::OnDisable() {
    _owned = false;
    _amount = 0;
    _amountChanged.Clear();
}

void ItemData::OnAmountChanged(std::int32_t newAmount, std::int32_t oldAmount) {
    if (!_amountChanged.empty()) _amountChanged.Invoke(newAmount, oldAmount);
}

std::string ItemData::Title() const { return LocalizedText(_titleKey); }

void ItemData::SetAmount(std::int32_t value) {
    const std::int32_t clamped = std::clamp(value, 0, MaxQuantity());
    if (clamped == _amount) return;
    _oldAmount = _amount;
    _amount = clamped;
    // Dropping back to 0 leaves the owned flag set.
    if (_amount >= 1) _owned = true;
    OnAmountChanged(_amount, _oldAmount);
}

bool ItemData::CanAdd(std::int32_t amount, std::int32_t& exceeded) const {
    // Summed in 64 bits so it cannot overflow: 8 held, a maximum of 10 and amount 5 give an excess
    // of 3.
    const std::int64_t excess = static_cast<std::int64_t>(amount) + _amount - MaxQuantity();
    exceeded = static_cast<std::int32_t>(std::clamp<std::int64_t>(excess, 0, std::numeric_limits<std::int32_t>::max()));
    return exceeded == 0;
}

void ItemData::BaseItem::SetAmount(std::int32_t value) {
    if (value == _amount) return;
    _amount = value;
    RaiseAmountChanged();
}

void ItemData::BaseItem::SetEquipped(bool value) {
    if (value == _equipped) return;
    _equipped = value;
    RaiseEquippedChanged();
}

void ItemData::BaseItem::SetOwned(bool value) {
    if (value == _owned) return;
    _owned = value;
    RaiseOwnedChanged();
}

void ItemData::BaseItem::SetIsNew(bool value) {
    if (value == _isNew) return;
    _isNew = value;
    RaiseIsNewChanged();
}

}  // namespace torvane
