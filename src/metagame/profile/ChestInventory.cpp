/*
 * Holds the player's chests: a fixed row of slots, the daily and the free chest, and the pending
 * ones. Chests enter the slots from the configured cycle, and the open calls follow one path:
 * check locally, mark the chest as opening, ask the provider, then apply the reward to the profile
 * when the answer comes. Answers can arrive after this object is gone, so each continuation keeps
 * a weak copy of _alive and leaves the inventory alone once it has expired. Slot changes go out
 * through _chestSlotChanged.
 */
#include "metagame/profile/ChestInventory.h"

#include <algorithm>

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "metagame/profile/PrivateProfile.h"

namespace torvane::User {

namespace {

using MetagameClient::ErrorResponsePtr;
using MetagameClient::MakeError;

// A refusal made on this side, before the provider is asked: an error and no response.
ChestInventory::OpenResult Refused(std::string_view message) { return {MakeError("403", message), nullptr}; }

}  // namespace

ChestInventory::ChestInventory(PrivateProfile& profile, IProfileAnalytics& analytics, const ConfigDatabase& configuration,
                               const UtcClock& clock)
    : _profile(profile), _analytics(analytics), _configuration(configuration), _clock(clock) {
    const auto& gameConfig = configuration.GetGameData()->Config();
    const std::int32_t slots = gameConfig ? gameConfig->Chest().NumberOfSlots() : 0;
    // Without a game config, or with a negative count, there are no slots, and each slot index is
    // then out of range.
    _chestSlots.resize(static_cast<std::size_t>(std::max(slots, 0)));
}

ChestInventory::~ChestInventory() { *_alive = false; }

void ChestInventory::AddChestToSlot(ChestPtr chest, std::int32_t slotIndex) {
    if (!InSlots(slotIndex)) return;
    auto& slot = _chestSlots[static_cast<std::size_t>(slotIndex)];
    // A chest already in the slot is replaced without a check; AddNextChestFromCycle picks an
    // empty slot beforehand.
    slot = std::move(chest);
    _chestSlotChanged.Invoke(slot);
}

void ChestInventory::RemoveChestFromSlot(std::int32_t slotIndex) {
    if (!InSlots(slotIndex)) return;
    auto& slot = _chestSlots[static_cast<std::size_t>(slotIndex)];
    slot.reset();
    // Raised after the slot is cleared, so subscribers receive a null chest.
    _chestSlotChanged.Invoke(slot);
}

ChestInventory::ChestPtr ChestInventory::AddNextChestFromCycle(std::int32_t tour) {
    const std::int32_t index = GetNextEmptyChestSlot();
    if (index < 0) return nullptr;
    // Reading the config without a check relies on the constructor, which makes slots only when a
    // game config exists; with no slots the method has returned above.
    const auto& info = _configuration.GetGameData()->Config()->Chest();
    const std::int64_t received = _profile.NumberOfReceivedChests();
    const std::int64_t tutorial = static_cast<std::int64_t>(info.TutorialChests().size());
    // Tested here because NextChestFromCycle throws InvalidOperationException for an empty cycle,
    // while the catch below takes only KeyNotFoundException.
    if (received >= tutorial && info.ChestCycle().empty()) {
        Logger::LogError("ChestInventory: the configuration's chest cycle is empty; no chest is given");
        return nullptr;
    }
    ChestPtr chest;
    try {
        chest = NextChestFromCycle(tour);
    } catch (const KeyNotFoundException&) {
        return nullptr;
    }
    // The count moves only once the chest exists, so a failed grant does not use up a place in the
    // cycle. It moves before the slot event, so subscribers already see the new count.
    _profile.SetNumberOfReceivedChests(_profile.NumberOfReceivedChests() + 1);
    AddChestToSlot(chest, index);
    _analytics.ChestReceived(*chest);
    return chest;
}

ChestInventory::ChestPtr ChestInventory::NextChestFromCycle(std::int32_t tour) const {
    const auto& info = _configuration.GetGameData()->Config()->Chest();
    // A negative count is read as 0, which keeps the index into the tutorial list valid.
    const std::int64_t received = std::max(_profile.NumberOfReceivedChests(), 0);
    const auto& tutorial = info.TutorialChests();
    const auto& cycle = info.ChestCycle();
    if (received < static_cast<std::int64_t>(tutorial.size())) return CreateChestItem(tutorial[static_cast<std::size_t>(received)], tour);
    if (cycle.empty()) throw InvalidOperationException("The chest cycle is empty");
    // With 3 tutorial chests and a cycle of 4, the counts 0 to 2 take the tutorial chests. Count 3
    // takes cycle position 0, and count 9 gives (9 - 3) % 4 = 2, the third entry.
    const auto position =
        static_cast<std::size_t>((received - static_cast<std::int64_t>(tutorial.size())) % static_cast<std::int64_t>(cycle.size()));
    return CreateChestItem(cycle[position], tour);
}

ChestInventory::ChestPtr ChestInventory::CreateChestItem(const UniqueId& chestId, std::int32_t tour) const {
    // A record without a config is treated like an unknown id, and the caller gets an exception
    // instead of a null chest.
    auto record = _configuration.Chests().Find(chestId);
    if (!record || !record->Config()) {
        Logger::LogError("Chest id not found {0}", chestId);
        throw KeyNotFoundException("Chest id not found " + chestId.ToString());
    }
    auto chest = std::make_shared<ChestData::Item>(record, _clock);
    chest->SetIsNew(true);
    chest->SetAmount(1);
    chest->Tour = tour;
    return chest;
}

bool ChestInventory::IsChestSlotEmpty(std::int32_t slotIndex) const {
    // An index out of range is not empty either, so false does not prove that the slot holds a
    // chest.
    return InSlots(slotIndex) && !_chestSlots[static_cast<std::size_t>(slotIndex)];
}

bool ChestInventory::HasEmptyChestSlot() const { return GetNextEmptyChestSlot() >= 0; }

std::int32_t ChestInventory::GetNextEmptyChestSlot() const {
    for (std::size_t i = 0; i < _chestSlots.size(); ++i) {
        if (!_chestSlots[i]) return static_cast<std::int32_t>(i);
    }
    // Reached when all slots are taken, and also when there are none.
    return -1;
}

ChestInventory::ChestPtr ChestInventory::GetChestFromSlot(std::int32_t slotIndex) const {
    return InSlots(slotIndex) ? _chestSlots[static_cast<std::size_t>(slotIndex)] : nullptr;
}

bool ChestInventory::HasUnlockingChest() const { return UnlockingChestAmount() > 0; }

std::int32_t ChestInventory::UnlockingChestAmount() const {
    return static_cast<std::int32_t>(
        std::count_if(_chestSlots.begin(), _chestSlots.end(), [](const ChestPtr& chest) { return chest && chest->IsUnlocking(); }));
}

std::vector<ChestInventory::UnlockingChest> ChestInventory::GetUnlockingChests() const {
    std::vector<UnlockingChest> found;
    for (std::size_t i = 0; i < _chestSlots.size(); ++i) {
        if (_chestSlots[i] && _chestSlots[i]->IsUnlocking()) found.push_back({_chestSlots[i], static_cast<std::int32_t>(i)});
    }
    return found;
}

std::vector<ChestInventory::UnlockingChest> ChestInventory::GetUnlockedChests() const {
    std::vector<UnlockingChest> found;
    for (std::size_t i = 0; i < _chestSlots.size(); ++i) {
        if (_chestSlots[i] && _chestSlots[i]->CanOpen()) found.push_back({_chestSlots[i], static_cast<std::int32_t>(i)});
    }
    return found;
}

ChestInventory::AdviceChestIndex ChestInventory::GetIdleChestIndex() const {
    AdviceChestIndex advice;
    for (std::size_t i = 0; i < _chestSlots.size(); ++i) {
        const auto& chest = _chestSlots[i];
        if (!chest) continue;
        // A chest that can be opened wins at once, even over an idle one in an earlier slot. With
        // a locked chest in slot 0 and an openable one in slot 2 the advice is slot 2; without the
        // latter it is slot 0.
        if (chest->CanOpen()) return {static_cast<std::int32_t>(i), true};
        // Only the first idle chest is kept, and only while no other chest is unlocking, since
        // StartUnlockingChestSlot would refuse it then.
        if (advice.chestIndex < 0 && !chest->IsUnlocking() && !HasUnlockingChest()) advice.chestIndex = static_cast<std::int32_t>(i);
    }
    return advice;
}

bool ChestInventory::IsOpeningChest() const {
    const auto opening = [](const ChestPtr& chest) { return chest && chest->IsOpening; };
    // Pending chests are not counted here; their openings are tracked in _openingPending.
    return std::any_of(_chestSlots.begin(), _chestSlots.end(), opening) || opening(_dailyChest) || opening(_freeChest);
}

void ChestInventory::AddDailyChestUnlockPoints(std::int32_t points) {
    // A daily chest whose accumulated points are still 0 takes none from here.
    if (_dailyChest && _dailyChest->CurrentAccumulated() > 0) _dailyChest->UpdateUnlockPoints(points);
}

Task<ErrorResponsePtr> ChestInventory::StartUnlockingChestSlot(std::int32_t slotIndex, std::shared_ptr<ChestProvider> provider) {
    const ChestPtr chest = GetChestFromSlot(slotIndex);
    // One chest may unlock at a time, so a running unlock in any slot refuses this call too.
    if (HasUnlockingChest() || !chest) return Task<ErrorResponsePtr>::FromResult(MakeError("403", "Invalid Slot"));
    // The timer starts locally without waiting for the server: an unlock time of 3600 seconds sets
    // the end one hour from now.
    chest->LockedUntil = _clock.UtcNow() + TimeSpan::FromSeconds(chest->UnlockTime());
    _chestSlotChanged.Invoke(chest);
    // The weak copy expires when the inventory's _alive member is destroyed, which tells a late
    // answer not to use this.
    const std::weak_ptr<bool> alive = _alive;
    return provider->StartUnlockingChestSlot(slotIndex).ContinueWith([this, alive, chest](const Task<ErrorResponsePtr>& answer) {
        if (!alive.expired()) _analytics.StartUnlockingChest(*chest);
        return answer.Result();
    });
}

// The shared path for slot, daily and free chests. Callers must have checked that the chest is not
// null and not already opening. The applier runs only for an answer without an error, with a
// reward, while the inventory still lives.
template <typename Applier>
Task<ChestInventory::OpenResult> ChestInventory::OpenFlow(ChestPtr chest, Task<ChestProvider::OpenResult> request, Applier applier) {
    // Set before the continuation is attached: if the request has already finished, the
    // continuation may run at once, and its clearing of the mark must come last.
    chest->IsOpening = true;
    const std::weak_ptr<bool> alive = _alive;
    return request.ContinueWith([alive, chest, applier](const Task<ChestProvider::OpenResult>& done) -> OpenResult {
        // Cleared before the answer is read, so none of the returns below leaves the chest marked.
        // The captured pointer keeps the chest alive even when the inventory is gone.
        chest->IsOpening = false;
        OpenResult answer = done.Result();
        if (answer.first || alive.expired()) return answer;
        if (!answer.second || !answer.second->Reward()) {
            // A success that grants nothing would show an opening with nothing applied.
            return {MakeError(MetagameClient::ErrorResponse::UnreadableAnswerCode, "Open chest answer without reward"), answer.second};
        }
        applier(*answer.second);
        return answer;
    });
}

Task<ChestInventory::OpenResult> ChestInventory::UnlockChestSlot(std::int32_t slotIndex, std::int32_t localCost,
                                                                 std::shared_ptr<ChestProvider> provider) {
    const ChestPtr chest = GetChestFromSlot(slotIndex);
    if (!chest) return Task<OpenResult>::FromResult(Refused("Invalid Slot"));
    if (chest->IsOpening) return Task<OpenResult>::FromResult(Refused("Already Opening"));
    // The debit is the last check, so a refusal for the slot or a running opening costs nothing.
    // The gems leave the wallet before the request goes out.
    if (!_profile.Wallet().DebitHardCurrency(localCost)) return Task<OpenResult>::FromResult(Refused("Not enough hard currency"));
    const std::weak_ptr<bool> alive = _alive;
    return OpenFlow(chest, provider->UnlockChestSlot(slotIndex, localCost),
                    [this, chest, slotIndex](const OpenChestResponse& response) {
                        // The reward is applied while the chest is still in its slot; the captured
                        // pointer keeps it valid after the slot is emptied.
                        ApplyReward(*chest, response);
                        RemoveChestFromSlot(slotIndex);
                    })
        .ContinueWith([this, alive, localCost](const Task<OpenResult>& done) {
            OpenResult answer = done.Result();
            // A refused request took nothing on the server: the gems come back. A success
            // without a reward was paid there and stays paid until the next profile.
            if (answer.first && !answer.second && !alive.expired()) _profile.AddCurrency(0, localCost);
            return answer;
        });
}

Task<ChestInventory::OpenResult> ChestInventory::OpenChestSlot(std::int32_t slotIndex, std::shared_ptr<ChestProvider> provider) {
    const ChestPtr chest = GetChestFromSlot(slotIndex);
    // Unlike UnlockChestSlot, this costs nothing and therefore needs a chest that can already be
    // opened.
    if (!chest || !chest->CanOpen()) return Task<OpenResult>::FromResult(Refused("Invalid Slot"));
    if (chest->IsOpening) return Task<OpenResult>::FromResult(Refused("Already Opening"));
    return OpenFlow(chest, provider->OpenChestSlot(slotIndex), [this, chest, slotIndex](const OpenChestResponse& response) {
        ApplyReward(*chest, response);
        RemoveChestFromSlot(slotIndex);
    });
}

Task<ChestInventory::OpenResult> ChestInventory::OpenDailyChest(std::shared_ptr<ChestProvider> provider) {
    const ChestPtr chest = _dailyChest;
    if (!chest || !chest->CanOpen()) return Task<OpenResult>::FromResult(Refused("Daily not Ready"));
    if (chest->IsOpening) return Task<OpenResult>::FromResult(Refused("Already Opening"));
    return OpenFlow(chest, provider->OpenDailyChest(), [this, chest](const OpenChestResponse& response) {
        ApplyReward(*chest, response);
        // The daily chest is not removed but updated for its next round. The captured pointer
        // makes sure that the chest updated is the one that was opened.
        chest->UpdateAfterOpen();
    });
}

Task<ChestInventory::OpenResult> ChestInventory::OpenFreeChest(std::shared_ptr<ChestProvider> provider) {
    const ChestPtr chest = _freeChest;
    if (!chest || !chest->CanOpen()) return Task<OpenResult>::FromResult(Refused("Free not Ready"));
    if (chest->IsOpening) return Task<OpenResult>::FromResult(Refused("Already Opening"));
    return OpenFlow(chest, provider->OpenFreeChest(), [this, chest](const OpenChestResponse& response) {
        ApplyReward(*chest, response);
        // Runs only after a granted reward, so a failed request leaves the free chest as it was.
        chest->UpdateAfterOpen();
    });
}

Task<ChestInventory::OpenResult> ChestInventory::OpenPendingChest(std::shared_ptr<PendingChests::PendingChest> pending,
                                                                  std::shared_ptr<ChestProvider> provider) {
    if (!_pendingChests.Contains(pending)) return Task<OpenResult>::FromResult(Refused("No Pending"));
    if (std::find(_openingPending.begin(), _openingPending.end(), pending) != _openingPending.end()) {
        return Task<OpenResult>::FromResult(Refused("Already Opening"));
    }
    // The list does for pending chests what IsOpening does for the others: a second call for the
    // same chest is refused until the answer is in.
    _openingPending.push_back(pending);
    const std::weak_ptr<bool> alive = _alive;
    return provider->OpenPendingChest(pending->ItemId()).ContinueWith([this, alive, pending](const Task<ChestProvider::OpenResult>& done) {
        if (!alive.expired()) std::erase(_openingPending, pending);
        OpenResult answer = done.Result();
        // An error leaves the chest among the pending ones, so it can be tried again.
        if (answer.first || alive.expired()) return answer;
        // Removed before the reward is checked: the server has accepted the opening, so the chest
        // goes even if its answer carries no reward.
        _pendingChests.Remove(pending);
        if (!answer.second || !answer.second->Reward()) {
            return OpenResult{MakeError(MetagameClient::ErrorResponse::UnreadableAnswerCode, "Open chest answer without reward"),
                              answer.second};
        }
        _profile.ApplyRewards(answer.second->Reward()->Rewards());
        return answer;
    });
}

// The response must have a reward, which OpenFlow checks before it runs an applier. The analytics
// call comes first, so it sees the profile as it was before the reward.
void ChestInventory::ApplyReward(const ChestData::Item& chest, const OpenChestResponse& response) {
    _analytics.OpenChest(chest, *response.Reward(), _configuration);
    _profile.ApplyRewards(response.Reward()->Rewards());
}

}  // namespace torvane::User
