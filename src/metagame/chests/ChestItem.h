#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "config/chests/ChestData.h"
#include "config/chests/RewardsData.h"
#include "config/items/ItemData.h"
#include "foundation/core/TimeSpan.h"
#include "foundation/time/DateTime.h"
#include "metagame/chests/PendingChests.h"
#include "metagame/time/UtcClock.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// One chest the player holds, in a slot, as the daily or as the free chest: its record, the
// tour whose reward row applies, its lock and its unlock points. Every timing rule reads the
// clock afresh; a lock at the zero date-time counts as absent.
class ChestData::Item final : public ItemData::BaseItem {
public:
    // The clock must outlive the chest.
    explicit Item(std::shared_ptr<const ChestData> data, const UtcClock& clock = TrustedClock::Instance());

    const std::shared_ptr<const ChestData>& Data() const { return _data; }

    ChestType Type() const { return _data->Config()->Type(); }
    std::int32_t UnlockTime() const { return _data->Config()->UnlockTime(); }
    std::int32_t MaxAccumulated() const { return _data->Config()->MaxAccumulated(); }
    std::int32_t UnlockPoints() const { return _data->Config()->UnlockPoints(); }

    std::int32_t Tour = 0;
    // Reward row and title number of Clan chests.
    std::int32_t Level = 0;
    std::optional<DateTime> LockedUntil;
    std::int32_t CurrentUnlockPoints = 0;
    std::int32_t AvaiableAdAccelerations = 0;
    bool IsOpening = false;
    RewardsData::Info::Reward Reward;
    std::shared_ptr<PendingChests::PendingChest> Pending;

    // (new points, change); raised by UpdateUnlockPoints, also when nothing changed.
    platform::engine::Event<std::int32_t, std::int32_t>& OnUnlockPointsChanged() { return _onUnlockPointsChanged; }

    // The reward row: by Level for Clan chests, by Tour otherwise; past the end the last row,
    // below 0 the first. None when the chest has no rows.
    const ChestRewards* Items() const;
    std::string Title() const;
    // How many daily or free chests are available at once; 0 for other kinds.
    std::int32_t CurrentAccumulated() const;
    bool IsUnlocking() const;
    TimeSpan RemainingTimeToUnlock() const;
    bool CanOpen() const;

    void UpdateUnlockPoints(std::int32_t pointsDelta);
    // After a daily or free chest was opened: re-locks it, and takes one chest's points.
    void UpdateAfterOpen();
    void UnlockNow() { LockedUntil = _clock->UtcNow(); }

    std::int32_t GetMinQuantity() const;
    std::int32_t GetMaxQuantity() const;
    float GetQuantityByRarity(ItemData::Rarity rarity) const;
    std::int32_t GetStacksByRarity(ItemData::Rarity rarity) const;

private:
    static const ChestData& Checked(const std::shared_ptr<const ChestData>& data);
    bool LockSet() const { return LockedUntil && LockedUntil->Ticks() != 0; }
    std::int32_t AccumulatedAt(DateTime now) const;

    std::shared_ptr<const ChestData> _data;
    const UtcClock* _clock;
    platform::engine::Event<std::int32_t, std::int32_t> _onUnlockPointsChanged;
};

}  // namespace torvane
