/*
 * Derives what a chest is worth and when it can be opened from its config, the clock and two
 * changing values, LockedUntil and CurrentUnlockPoints. The number of available chests is not
 * stored: AccumulatedAt computes it from the lock each time. UpdateUnlockPoints uses that count to
 * cap daily points, and UpdateAfterOpen moves the lock before it takes points. UpdateAfterOpen
 * does not ask CanOpen itself.
 */
#include "metagame/chests/ChestItem.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/CompositeFormat.h"
#include "foundation/core/Exceptions.h"

namespace torvane {

// Checked runs while data still holds the record, because the base is built before _data takes the
// pointer over. The later accessors dereference Config() without a test and rely on this check.
ChestData::Item::Item(std::shared_ptr<const ChestData> data, const UtcClock& clock)
    : ItemData::BaseItem(Checked(data)), _data(std::move(data)), _clock(&clock) {}

const ChestData& ChestData::Item::Checked(const std::shared_ptr<const ChestData>& data) {
    if (!data) throw ArgumentException("A chest needs its record.", "data");
    if (!data->Config()) throw InvalidOperationException("Chest " + data->GetUniqueId().ToString() + " has no injected config");
    return *data;
}

const ChestData::ChestRewards* ChestData::Item::Items() const {
    const auto& rows = _data->Config()->Items();
    if (rows.empty()) return nullptr;
    // With three rows, a Tour of 7 gives row 2 and a Tour of -1 gives row 0.
    const std::int32_t index = Type() == ChestType::Clan ? Level : Tour;
    const auto last = static_cast<std::int32_t>(rows.size()) - 1;
    return &rows[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

std::string ChestData::Item::Title() const {
    std::string title = _data->Title();
    if (Type() == ChestType::Clan) return Format(title, Level + 1);
    return title;
}

// Takes the time as a parameter so that UpdateAfterOpen can count and re-lock from one clock
// reading.
std::int32_t ChestData::Item::AccumulatedAt(DateTime now) const {
    if (Type() != ChestType::Daily && Type() != ChestType::Free) return 0;
    if (!LockSet()) return 1;
    if (now <= *LockedUntil) return 0;
    const std::int32_t most = MaxAccumulated();
    // An unlock time of 0 refills at once: the stack is full as soon as the lock passed.
    if (UnlockTime() <= 0) return std::max(most, 0);
    // The first chest is there just after the lock passes, and one more follows per full
    // UnlockTime. With 3600 seconds and a lock 9000 seconds ago, 2.5 is cut to 2 and gives 3
    // chests. The limit is applied before the cast, so a very old lock cannot overflow the
    // integer.
    const double chests = std::trunc((now - *LockedUntil).TotalSeconds() / UnlockTime()) + 1.0;
    return static_cast<std::int32_t>(std::clamp(chests, 0.0, static_cast<double>(std::max(most, 0))));
}

std::int32_t ChestData::Item::CurrentAccumulated() const { return AccumulatedAt(_clock->UtcNow()); }

bool ChestData::Item::IsUnlocking() const {
    const DateTime now = _clock->UtcNow();
    const bool locked = LockSet() && now < *LockedUntil;
    switch (Type()) {
        case ChestType::Daily: return locked || CurrentUnlockPoints < UnlockPoints();
        case ChestType::Free:
        case ChestType::Cycle:
        case ChestType::Tutorial: return locked;
        default: return false;
    }
}

TimeSpan ChestData::Item::RemainingTimeToUnlock() const {
    const DateTime now = _clock->UtcNow();
    switch (Type()) {
        case ChestType::Daily:
        case ChestType::Free: return LockSet() && now < *LockedUntil ? *LockedUntil - now : TimeSpan();
        case ChestType::Cycle:
        case ChestType::Tutorial:
            // Without a lock the countdown has not begun, so the whole time remains and CanOpen
            // refuses. A daily or free chest without a lock has no time left instead.
            if (!LockSet()) return TimeSpan::FromSeconds(UnlockTime());
            return now < *LockedUntil ? *LockedUntil - now : TimeSpan();
        default: return TimeSpan();
    }
}

bool ChestData::Item::CanOpen() const {
    switch (Type()) {
        case ChestType::Daily: return CurrentUnlockPoints >= UnlockPoints() && RemainingTimeToUnlock() == TimeSpan();
        case ChestType::Free:
        case ChestType::Cycle:
        case ChestType::Tutorial: return RemainingTimeToUnlock() == TimeSpan();
        case ChestType::Quest: return CurrentUnlockPoints >= UnlockPoints();
        default: return false;
    }
}

void ChestData::Item::UpdateUnlockPoints(std::int32_t pointsDelta) {
    const std::int32_t old = CurrentUnlockPoints;
    const std::int64_t sum = static_cast<std::int64_t>(old) + pointsDelta;
    if (Type() == ChestType::Quest) {
        CurrentUnlockPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
    } else if (Type() == ChestType::Daily) {
        // With 2 chests available at 10 points each the cap is 20, so 15 plus 8 stops at 20 and
        // listeners are told a change of 5, not 8.
        const std::int64_t cap = static_cast<std::int64_t>(CurrentAccumulated()) * UnlockPoints();
        CurrentUnlockPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::max<std::int64_t>(cap, 0)));
    }
    if (!_onUnlockPointsChanged.empty()) _onUnlockPointsChanged.Invoke(CurrentUnlockPoints, CurrentUnlockPoints - old);
}

void ChestData::Item::UpdateAfterOpen() {
    if (Type() == ChestType::Daily || Type() == ChestType::Free) {
        const DateTime now = _clock->UtcNow();
        const std::int32_t most = MaxAccumulated();
        const TimeSpan unlock = TimeSpan::FromSeconds(UnlockTime());
        if (!LockSet() || most < 2) {
            LockedUntil = now + unlock;
        } else if (AccumulatedAt(now) >= most) {
            // A full stack has stopped growing, so the lock is rebased on now to leave one chest
            // fewer. With a limit of 3 and 3600 seconds it lands 3600 seconds back, which counts
            // as 2.
            LockedUntil = now - TimeSpan::FromSeconds(static_cast<std::int64_t>(most - 2) * UnlockTime());
        } else {
            // Moving the lock by one period takes one chest and keeps the progress towards the
            // next: 9000 seconds past becomes 5400, so 3 chests become 2.
            LockedUntil = *LockedUntil + unlock;
        }
    }
    // Must follow the re-lock, so that the daily cap already counts only the chests left.
    if (Type() == ChestType::Daily || Type() == ChestType::Quest) UpdateUnlockPoints(-UnlockPoints());
}

std::int32_t ChestData::Item::GetMinQuantity() const {
    const auto* row = Items();
    if (!row) return 0;
    std::int32_t sum = 0;
    for (auto rarity : {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary}) sum += row->GetMinQuantityByRarity(rarity);
    return sum;
}

std::int32_t ChestData::Item::GetMaxQuantity() const {
    const auto* row = Items();
    if (!row) return 0;
    std::int32_t sum = 0;
    for (auto rarity : {Rarity::Common, Rarity::Rare, Rarity::Epic, Rarity::Legendary}) sum += row->GetMaxQuantityByRarity(rarity);
    return sum;
}

float ChestData::Item::GetQuantityByRarity(ItemData::Rarity rarity) const {
    const auto* row = Items();
    return row ? row->GetQuantityByRarity(rarity) : 0.0f;
}

std::int32_t ChestData::Item::GetStacksByRarity(ItemData::Rarity rarity) const {
    const auto* row = Items();
    return row ? row->GetStacksByRarity(rarity) : 0;
}

}  // namespace torvane
