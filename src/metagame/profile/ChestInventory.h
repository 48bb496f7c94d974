#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "metagame/chests/ChestItem.h"
#include "metagame/chests/PendingChests.h"
#include "metagame/client/ErrorResponse.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/responses/OpenChestResponse.h"
#include "metagame/time/UtcClock.h"
#include "platform/engine/core/Event.h"

namespace torvane {

class ConfigDatabase;
class IProfileAnalytics;
class PrivateProfile;

namespace User {

// The player's chests: a fixed row of slots filled from the chest cycle, the daily and the
// free chest, and the pending chests; and the flows that start unlocking and open them
// through the server. Each open flow refuses locally ("403") what cannot succeed, sends one
// request, and on success reports the opening, applies the reward and empties or re-locks
// the chest. Main thread only.
class ChestInventory {
public:
    using ChestPtr = std::shared_ptr<ChestData::Item>;
    using OpenResult = std::pair<MetagameClient::ErrorResponsePtr, std::shared_ptr<OpenChestResponse>>;

    struct UnlockingChest {
        ChestPtr chest;
        std::int32_t chestSlot;
    };
    struct AdviceChestIndex {
        std::int32_t chestIndex = -1;
        bool hasOpenChest = false;
    };

    // The profile, analytics, configuration and clock must outlive the inventory.
    ChestInventory(PrivateProfile& profile, IProfileAnalytics& analytics, const ConfigDatabase& configuration,
                   const UtcClock& clock = TrustedClock::Instance());
    ~ChestInventory();
    ChestInventory(const ChestInventory&) = delete;
    ChestInventory& operator=(const ChestInventory&) = delete;

    void SetupDailyChest(ChestPtr chest) { _dailyChest = std::move(chest); }
    void SetupFreeChest(ChestPtr chest) { _freeChest = std::move(chest); }
    const ChestPtr& GetDailyChest() const { return _dailyChest; }
    const ChestPtr& GetFreeChest() const { return _freeChest; }
    const std::vector<ChestPtr>& ChestSlots() const { return _chestSlots; }
    PendingChests& GetPendingChests() { return _pendingChests; }

    // An index outside the slots is ignored.
    void AddChestToSlot(ChestPtr chest, std::int32_t slotIndex);
    void RemoveChestFromSlot(std::int32_t slotIndex);

    // The next chest of the tutorial list, then of the cycle, into the lowest empty slot; none
    // when every slot is full or the configuration names no chest to give.
    ChestPtr AddNextChestFromCycle(std::int32_t tour);
    ChestPtr NextChestFromCycle(std::int32_t tour) const;
    // An id the configuration lacks is logged ("Chest id not found ") and thrown.
    ChestPtr CreateChestItem(const UniqueId& chestId, std::int32_t tour) const;

    bool IsChestSlotEmpty(std::int32_t slotIndex) const;
    bool HasEmptyChestSlot() const;
    std::int32_t GetNextEmptyChestSlot() const;
    ChestPtr GetChestFromSlot(std::int32_t slotIndex) const;
    bool HasUnlockingChest() const;
    std::int32_t UnlockingChestAmount() const;
    std::vector<UnlockingChest> GetUnlockingChests() const;
    std::vector<UnlockingChest> GetUnlockedChests() const;
    AdviceChestIndex GetIdleChestIndex() const;
    bool IsOpeningChest() const;
    void AddDailyChestUnlockPoints(std::int32_t points);
    void RaiseChestSlotHighlight(std::int32_t slotIndex) { _chestSlotHighlight.Invoke(slotIndex); }

    Task<MetagameClient::ErrorResponsePtr> StartUnlockingChestSlot(std::int32_t slotIndex, std::shared_ptr<ChestProvider> provider);
    // Opens a slot chest early for localCost hard currency, taken at once and given back when the
    // request fails; a wallet that refuses sends nothing.
    Task<OpenResult> UnlockChestSlot(std::int32_t slotIndex, std::int32_t localCost, std::shared_ptr<ChestProvider> provider);
    Task<OpenResult> OpenChestSlot(std::int32_t slotIndex, std::shared_ptr<ChestProvider> provider);
    Task<OpenResult> OpenDailyChest(std::shared_ptr<ChestProvider> provider);
    Task<OpenResult> OpenFreeChest(std::shared_ptr<ChestProvider> provider);
    Task<OpenResult> OpenPendingChest(std::shared_ptr<PendingChests::PendingChest> pending, std::shared_ptr<ChestProvider> provider);

    // Raised with a slot's new content (none when emptied) and when a slot chest starts unlocking.
    platform::engine::Event<const ChestPtr&>& ChestSlotChanged() { return _chestSlotChanged; }
    platform::engine::Event<std::int32_t>& ChestSlotHighlight() { return _chestSlotHighlight; }

private:
    bool InSlots(std::int32_t slotIndex) const { return slotIndex >= 0 && slotIndex < static_cast<std::int32_t>(_chestSlots.size()); }
    // Runs one open request for a chest: refuses a second one while the first is out, and
    // turns a success without a reward into an error. applier runs on a complete answer.
    template <typename Applier>
    Task<OpenResult> OpenFlow(ChestPtr chest, Task<ChestProvider::OpenResult> request, Applier applier);
    void ApplyReward(const ChestData::Item& chest, const OpenChestResponse& response);

    PrivateProfile& _profile;
    IProfileAnalytics& _analytics;
    const ConfigDatabase& _configuration;
    const UtcClock& _clock;
    std::vector<ChestPtr> _chestSlots;
    ChestPtr _dailyChest;
    ChestPtr _freeChest;
    PendingChests _pendingChests;
    std::vector<std::shared_ptr<PendingChests::PendingChest>> _openingPending;
    platform::engine::Event<const ChestPtr&> _chestSlotChanged;
    platform::engine::Event<std::int32_t> _chestSlotHighlight;
    // Flows that resume after the inventory is gone (a reconnection dropped the profile) stop there.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace User
}  // namespace torvane
