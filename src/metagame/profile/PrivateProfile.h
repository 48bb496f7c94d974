#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/OrderedMap.h"
#include "config/rewards/ProfileChange.h"
#include "foundation/core/UniqueId.h"
#include "metagame/decks/PlayerDeck.h"
#include "metagame/inventory/PlayerInventory.h"
#include "metagame/profile/PlayerMatchRewards.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/responses/ProfileResponse.h"
#include "metagame/store/IBuyer.h"
#include "metagame/store/OrderCollection.h"
#include "metagame/time/UtcClock.h"
#include "metagame/tutorial/TutorialProfile.h"
#include "platform/engine/core/Event.h"

namespace torvane {

class ConfigDatabase;
class IProfileAnalytics;

namespace User {
class ChestInventory;
}

// A login answer the profile cannot be built from; what() says what was wrong.
class ProfileConstructionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The signed-in player as the client holds it: identity, balances, trophies per tour, best
// times, the race count, the selected deck, and the objects that carry the rest (tutorial,
// wallet, inventory, decks, chests, store orders, the last race's rewards). Built once per
// login from the login answer; every change is made locally at once and never rolled back.
// It is also the store's buyer. Main thread only; events are raised synchronously.
class PrivateProfile final : public Store::IBuyer {
public:
    using TutorialProfile = torvane::TutorialProfile;
    using TutorialStep = TutorialProfile::TutorialStep;
    using ItemPtr = User::PlayerInventory::ItemPtr;
    class UserWallet;
    class ProfileRewardApplyer;

    static constexpr std::string_view SelectedDeckKey = "selectedDeckKey";
    static constexpr std::string_view TotalRacesKey = "totalRacesKey";
    static constexpr std::string_view DefaultName = "Player";

    // Builds the whole profile from the answer's Profile, or throws ProfileConstructionError
    // naming what was missing or repeated. The analytics, configuration and clock are shared
    // with the application and must outlive the profile.
    PrivateProfile(ProfileResponse response, std::shared_ptr<IProfileAnalytics> analytics,
                   std::shared_ptr<const ConfigDatabase> configuration, const UtcClock& clock = TrustedClock::Instance());
    ~PrivateProfile() override;
    PrivateProfile(const PrivateProfile&) = delete;
    PrivateProfile& operator=(const PrivateProfile&) = delete;

    const UniqueId& PublicId() const { return _publicId; }
    const UniqueId& AccessToken() const { return _accessToken; }
    const std::string& Name() const { return _name; }
    void SetName(const std::string& name);
    const UniqueId& FlagId() const { return _flagId; }
    void SetFlagId(const UniqueId& id);
    const UniqueId& ProfileImageId() const { return _profileImageId; }
    void SetProfileImageId(const UniqueId& id);

    std::int32_t SoftCurrency() const { return _softCurrency; }
    std::int32_t HardCurrency() const { return _hardCurrency; }
    std::int32_t NumberOfReceivedChests() const { return _numberOfReceivedChests; }
    void SetNumberOfReceivedChests(std::int32_t count) { _numberOfReceivedChests = count; }

    const OrderedMap<UniqueId, float>& BestTimes() const { return _bestTimes; }
    // 0 when the track has none.
    float GetBestTime(const UniqueId& trackId) const;
    // Replaces any earlier time without comparing: the caller decides what is better.
    void SetBestTime(const UniqueId& trackId, float time) { _bestTimes.Set(trackId, time); }
    const OrderedMap<UniqueId, std::int32_t>& TourTrophies() const { return _tourTrophies; }
    std::int32_t GetTourTrophies(const UniqueId& tourId) const;
    std::int32_t Trophies() const;
    std::int32_t MaxTrophies() const { return _maxTrophies; }
    // The number of the last configured tour (in configuration order) that MaxTrophies opens.
    std::int32_t MaxTour() const;

    std::int32_t RaceCount() const { return _raceCount; }
    // Counts 1, 2 and 3 finish the first, second and third race steps; the count is saved.
    void SetRaceCount(std::int32_t value);
    std::int32_t Wins() const { return _wins; }
    void SetWins(std::int32_t value);

    std::int32_t SelectedDeckIndex() const { return _selectedDeckIndex; }
    void SetSelectedDeckIndex(std::int32_t value);
    // An index outside the decks is a std::out_of_range error.
    User::PlayerDeck& SelectedDeck() const;
    const std::vector<std::shared_ptr<User::PlayerDeck>>& Decks() const { return _decks; }

    // Puts the item into the deck by its kind, raises OnDeckChanged and tells the server
    // without waiting. An index outside the decks is a std::out_of_range error before anything changes.
    template <typename ItemPtr>
    void EquipItemOnDeck(const ItemPtr& item, std::int32_t deckIndex, ProfileProvider& provider) {
        User::PlayerDeck& deck = DeckAt(deckIndex);
        deck.SetDeckItem(item);
        OnDeckChanged.Invoke(deckIndex);
        provider.EquipItemOnDeck(deckIndex, item->GetUniqueId());
    }

    bool EnableCameraBobHead() const { return _enableCameraBobHead; }
    void SetEnableCameraBobHead(bool value);

    std::int32_t GetTutorialSubStep(TutorialStep step) const { return _tutorial.GetSubStep(step); }
    bool IsTutorialStepFinished(TutorialStep step) const { return _tutorial.IsStepFinished(step); }
    void SetTutorialStepTo(TutorialStep step, std::int32_t value) { _tutorial.SetStepTo(step, value); }
    void SkipAllTutorial() { _tutorial.SkipAll(); }
    void SkipTutorialUpToRace(std::int32_t race) { _tutorial.SkipUpToRace(race); }

    void ApplyReward(const ProfileChange& change);
    // A reward that is not a profile change is a std::bad_cast once reached; those before it stay applied.
    void ApplyRewards(const std::vector<std::shared_ptr<Store::IReward>>& changes);
    void ApplyRewards(const std::vector<std::shared_ptr<const ProfileChange>>& changes);

    User::PlayerInventory& Inventory() { return _inventory; }
    const User::PlayerInventory& Inventory() const { return _inventory; }
    User::ChestInventory& ChestInventory() { return *_chestInventory; }
    PlayerMatchRewards& MatchRewards() { return _matchRewards; }
    IProfileAnalytics& Analytics() const { return *_analytics; }
    const ConfigDatabase& Configuration() const { return *_configuration; }

    // The store's buyer.
    UniqueId Id() const override { return _publicId; }
    Store::IWallet& Wallet() override;
    bool HasVip() const override { return false; }
    Store::OrderCollection& Orders() override { return _orders; }
    std::int32_t GetSkipDeliveryCost(TimeSpan) const override { return 0; }
    void Buy(const Store::IBuyable& buyable) override;
    float VipSpeedMultiplier() const override { return 1.0f; }
    // Refuses a free pack the player has had already.
    bool CanBuy(const Store::IBuyable& buyable, std::any& reason) const override;
    std::int32_t MinTimeToClaim() const override { return 10; }
    std::int32_t StateHash() const override { return _softCurrency ^ _hardCurrency; }

    platform::engine::Event<const std::string&> OnNameChanged;
    platform::engine::Event<std::int32_t> OnSelectedDeckChanged;
    // (soft balance, hard balance, soft delta, hard delta)
    platform::engine::Event<std::int32_t, std::int32_t, std::int32_t, std::int32_t> OnCurrencyChanged;
    // (total trophies after the change, delta)
    platform::engine::Event<std::int32_t, std::int32_t> OnTrophiesChanged;
    platform::engine::Event<std::int32_t> OnTourUnlocked;
    platform::engine::Event<std::int32_t> OnWinsChanged;
    platform::engine::Event<std::int32_t> OnRaceCountChanged;
    platform::engine::Event<const UniqueId&> OnFlagIdChanged;
    platform::engine::Event<const UniqueId&> OnProfileImageIdChanged;
    platform::engine::Event<std::int32_t> OnDeckChanged;
    platform::engine::Event<bool> OnCameraBobChanged;

private:
    friend class UserWallet;
    friend class ProfileRewardApplyer;
    friend class User::ChestInventory;

    User::PlayerDeck& DeckAt(std::int32_t deckIndex) const;
    void SetMaxTrophies(std::int32_t value);
    void AddTourTrophies(const UniqueId& tourId, std::int32_t trophies);
    void AddCurrency(std::int32_t soft, std::int32_t hard);

    void DeserializeInventory(const ProfileResponse::PrivateProfile& answer);
    void DeserializeDecks(const std::vector<ProfileResponse::Deck>& decks);
    void DeserializeChestInventory(const ProfileResponse::ChestsResponse& chestSlots);

    std::string _name;
    std::int32_t _selectedDeckIndex = 0;
    std::int32_t _raceCount = 0;
    std::int32_t _wins = 0;
    UniqueId _flagId;
    UniqueId _profileImageId;
    OrderedMap<UniqueId, float> _bestTimes;
    OrderedMap<UniqueId, std::int32_t> _tourTrophies;
    std::int32_t _maxTrophies = 0;
    Store::OrderCollection _orders;
    std::vector<UniqueId> _claimedPacks;
    std::shared_ptr<IProfileAnalytics> _analytics;
    std::shared_ptr<const ConfigDatabase> _configuration;
    const UtcClock& _clock;
    TutorialProfile _tutorial;
    bool _enableCameraBobHead = false;
    std::int32_t _numberOfReceivedChests = 0;
    UniqueId _accessToken;
    UniqueId _publicId;
    std::int32_t _softCurrency = 0;
    std::int32_t _hardCurrency = 0;
    User::PlayerInventory _inventory;
    std::unique_ptr<UserWallet> _wallet;
    std::unique_ptr<User::ChestInventory> _chestInventory;
    std::vector<std::shared_ptr<User::PlayerDeck>> _decks;
    PlayerMatchRewards _matchRewards;
};

}  // namespace torvane
