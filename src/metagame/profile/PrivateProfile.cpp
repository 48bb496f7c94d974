/*
 * Turns a login answer into the player's state, then changes that state through setters that raise
 * events. Construction checks the required lists, copies the plain values, and builds inventory,
 * decks and chests in that order, because decks point at inventory items. A bad deck or a repeated
 * item stops construction with an exception, while an unknown chest is skipped. Later rewards pass
 * through a ProfileRewardApplyer bound to this profile. The race count and selected deck are also
 * written to PreferenceStore. Some setters raise their event before storing the value, so handlers
 * should rely on the event's argument.
 */
#include "metagame/profile/PrivateProfile.h"

#include <algorithm>
#include <stdexcept>

#include "config/database/ConfigDatabase.h"
#include "config/store/CurrencyChoice.h"
#include "foundation/core/Logger.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/IProfileAnalytics.h"
#include "metagame/profile/ProfileRewardApplyer.h"
#include "metagame/profile/UserWallet.h"
#include "platform/engine/services/PreferenceStore.h"

namespace torvane {

namespace {

using platform::engine::PreferenceStore;

// Gathers the name of each absent list before throwing, so one exception reports them together: an
// answer without Cars and Decks ends in "lacks Cars, Decks". The constructor dereferences these
// optionals without testing them again, so a newly required list must be added here too.
void Checked(const ProfileResponse& response) {
    if (!response.Profile) throw ProfileConstructionError("The login answer holds no Profile");
    const auto& answer = *response.Profile;
    std::string missing;
    const auto require = [&](bool present, const char* name) {
        if (!present) missing += (missing.empty() ? "" : ", ") + std::string(name);
    };
    require(answer.Metadata.has_value(), "Metadata");
    require(answer.Cars.has_value(), "Cars");
    require(answer.Engines.has_value(), "Engines");
    require(answer.Intakes.has_value(), "Intakes");
    require(answer.BrakingSystems.has_value(), "BrakingSystems");
    require(answer.Gearboxes.has_value(), "Gearboxes");
    require(answer.SteeringSystems.has_value(), "SteeringSystems");
    require(answer.Suspensions.has_value(), "Suspensions");
    require(answer.Decks.has_value(), "Decks");
    require(answer.ChestSlots.has_value(), "ChestSlots");
    if (!missing.empty()) throw ProfileConstructionError("The login answer's Profile lacks " + missing);
}

// Called from the initializer list, so a null configuration is refused before the constructor body
// dereferences it.
std::shared_ptr<const ConfigDatabase> RequireConfiguration(std::shared_ptr<const ConfigDatabase> configuration) {
    if (!configuration) throw std::invalid_argument("A profile needs a configuration");
    return configuration;
}

// Walks the configuration table rather than the answer, so each configured item is registered even
// if the player has none of it. An id that only the answer knows is dropped without a log entry.
template <typename Item, typename Table>
void Register(User::PlayerInventory& inventory, const Table& table, const std::vector<ProfileResponse::CarPartResponse>& listed,
              const GameData::RarityTable& rarities, const char* listName) {
    // Points into listed instead of copying, which holds because listed stays unchanged for the
    // whole call. A failed emplace means the id came twice, and neither entry can be preferred.
    std::unordered_map<UniqueId, const ProfileResponse::CarPartResponse*> byId;
    for (const auto& entry : listed) {
        if (!byId.emplace(entry.itemId, &entry).second) {
            throw ProfileConstructionError(std::string("The login answer lists ") + entry.itemId.ToString() + " twice in " + listName);
        }
    }
    for (const auto& [id, record] : table) {
        const auto found = byId.find(id);
        if (found == byId.end()) {
            // A configured item the answer does not list gets no levels, and its amount and flags
            // stay as its constructor left them.
            inventory.Register(std::make_shared<Item>(record, rarities, nullptr));
            continue;
        }
        const auto& entry = *found->second;
        const PartLevels* levels = entry.metadata ? &entry.metadata->parts : nullptr;
        auto item = std::make_shared<Item>(record, rarities, levels);
        if (entry.quantity < 0) {
            Logger::LogError("PrivateProfile: {0} in {1} holds {2} cards; read as 0", id, listName, entry.quantity);
        }
        // A negative count is logged above but does not stop the login: -3 cards become 0, while 5
        // stay 5.
        item->SetAmount(std::max(entry.quantity, 0));
        if (entry.metadata) {
            item->SetEquipped(entry.metadata->isEquipped);
            item->SetOwned(entry.metadata->isOwned);
            item->SetIsNew(entry.metadata->isNew);
        }
        inventory.Register(std::move(item));
    }
}

// Finds the inventory item a deck slot names, so the deck shares that object instead of holding
// its own copy. A missing slot, an unknown id and an item of the wrong kind each become a
// ProfileConstructionError naming deck and slot, such as "deck 0 Engine". The errors thrown inside
// the try block are not std::bad_cast, so they pass the handler unchanged.
template <typename Item>
std::shared_ptr<Item> DeckItem(const User::PlayerInventory& inventory, const std::optional<ProfileResponse::DeckItem>& slot,
                               std::size_t deck, const char* slotName) {
    const std::string where = "deck " + std::to_string(deck) + " " + slotName;
    if (!slot) throw ProfileConstructionError("The login answer's " + where + " is missing");
    try {
        auto item = inventory.GetItem<Item>(slot->Id);
        if (!item) throw ProfileConstructionError("The login answer's " + where + " " + slot->Id.ToString() + " is not in the inventory");
        return item;
    } catch (const std::bad_cast&) {
        throw ProfileConstructionError("The login answer's " + where + " " + slot->Id.ToString() + " names an item of another kind");
    }
}

}  // namespace

PrivateProfile::PrivateProfile(ProfileResponse response, std::shared_ptr<IProfileAnalytics> analytics,
                               std::shared_ptr<const ConfigDatabase> configuration, const UtcClock& clock)
    : _analytics(std::move(analytics)), _configuration(RequireConfiguration(std::move(configuration))), _clock(clock) {
    if (!_analytics) throw std::invalid_argument("A profile needs analytics");
    Checked(response);
    auto& answer = *response.Profile;

    _accessToken = answer.AccessToken;
    _publicId = answer.PublicId;
    _softCurrency = answer.SoftCurrency.value_or(0);
    _hardCurrency = answer.HardCurrency.value_or(0);
    _numberOfReceivedChests = answer.Metadata->ReceivedChests;
    _name = answer.Name.empty() ? std::string(DefaultName) : answer.Name;

    // Read before the decks exist, so its range can only be checked at the end of the constructor.
    _selectedDeckIndex = PreferenceStore::GetInt(SelectedDeckKey, 0);
    _raceCount = PreferenceStore::GetInt(TotalRacesKey, 0);
    _wins = 0;

    _bestTimes = std::move(answer.BestTimes);
    _tourTrophies = std::move(answer.TourTrophies);
    _claimedPacks = std::move(answer.ClaimedPacks);

    // When the configuration returns no flag or image for the answer's id, the member keeps its
    // default-constructed id.
    if (auto flag = _configuration->GetFlag(answer.FlagId)) _flagId = flag->GetUniqueId();
    if (auto image = _configuration->GetProfileImage(answer.ProfileImageId)) _profileImageId = image->GetUniqueId();

    // Must follow the move of _tourTrophies, since Trophies() sums that map when the answer gives
    // no maximum. It must also precede the chests, whose tour comes from MaxTour(). OnTourUnlocked
    // may be raised here, but nobody can have subscribed yet.
    SetMaxTrophies(answer.MaxTrophies.value_or(Trophies()));

    _chestInventory = std::make_unique<User::ChestInventory>(*this, *_analytics, *_configuration, _clock);
    _wallet = std::make_unique<UserWallet>(*this, *_analytics);
    _tutorial = TutorialProfile(TutorialProfile::Load());

    // The inventory comes first because DeserializeDecks looks up its items there. The chest step
    // needs _chestInventory, created above.
    DeserializeInventory(answer);
    DeserializeDecks(*answer.Decks);
    DeserializeChestInventory(*answer.ChestSlots);

    // Corrects only the member; the stored preference keeps its old value. With an empty deck list
    // the index still becomes 0, and SelectedDeck() then throws.
    if (_selectedDeckIndex < 0 || _selectedDeckIndex >= static_cast<std::int32_t>(_decks.size())) {
        // The stored index belongs to the installation, and may come from another account.
        Logger::LogWarning("PrivateProfile: the selected deck {0} is not one of the {1} decks; deck 0 is selected", _selectedDeckIndex,
                           _decks.size());
        _selectedDeckIndex = 0;
    }
}

// Defined here because the unique_ptr members need the complete UserWallet and ChestInventory
// types to delete them.
PrivateProfile::~PrivateProfile() {
    // The decks let go of the inventory's items before the items go.
    _decks.clear();
}

void PrivateProfile::SetName(const std::string& name) {
    if (name == _name) return;
    _name = name;
    OnNameChanged.Invoke(_name);
}

// The event comes before the assignment, so a handler that calls FlagId() still reads the old id.
// SetProfileImageId works the same way.
void PrivateProfile::SetFlagId(const UniqueId& id) {
    if (id != _flagId) OnFlagIdChanged.Invoke(id);
    _flagId = id;
}

void PrivateProfile::SetProfileImageId(const UniqueId& id) {
    if (id != _profileImageId) OnProfileImageIdChanged.Invoke(id);
    _profileImageId = id;
}

float PrivateProfile::GetBestTime(const UniqueId& trackId) const {
    const float* time = _bestTimes.Find(trackId);
    return time ? *time : 0.0f;
}

std::int32_t PrivateProfile::GetTourTrophies(const UniqueId& tourId) const {
    const std::int32_t* trophies = _tourTrophies.Find(tourId);
    return trophies ? *trophies : 0;
}

// Sums in 64 bits and clamps at the end: two tours of 2,000,000,000 trophies give 2,147,483,647
// instead of overflowing.
std::int32_t PrivateProfile::Trophies() const {
    std::int64_t sum = 0;
    for (const auto& [tour, trophies] : _tourTrophies) sum += trophies;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

// Does not stop at the first tour out of reach, so a later tour with a lower threshold replaces an
// earlier match. With thresholds 0, 100 and 300 and a maximum of 150, the second tour's number is
// returned; with no match, 0.
std::int32_t PrivateProfile::MaxTour() const {
    std::int32_t reached = 0;
    for (const auto& [id, tour] : _configuration->Tours()) {
        if (tour->Config() && tour->Config()->UnlockTrophies() <= _maxTrophies) reached = tour->Config()->Tour();
    }
    return reached;
}

// Raises OnTourUnlocked for each tour whose threshold is above the old maximum and at most the new
// one. Going from 90 to 300 with thresholds 100, 300 and 400 announces the first two. The new
// maximum is stored after the loop, so MaxTour() called from a handler still answers for the old
// one.
void PrivateProfile::SetMaxTrophies(std::int32_t value) {
    for (const auto& [id, tour] : _configuration->Tours()) {
        if (!tour->Config()) continue;
        const std::int32_t unlock = tour->Config()->UnlockTrophies();
        if (unlock > _maxTrophies && unlock <= value) OnTourUnlocked.Invoke(tour->Config()->Tour());
    }
    _maxTrophies = value;
}

// A negative amount lowers the tour's count and the total but leaves the maximum alone, so an
// opened tour stays open. Handlers hear of the new total before any tour unlock. The reported
// delta is the one passed in, even when the count was clamped.
void PrivateProfile::AddTourTrophies(const UniqueId& tourId, std::int32_t trophies) {
    const std::int64_t count = static_cast<std::int64_t>(GetTourTrophies(tourId)) + trophies;
    _tourTrophies.Set(tourId, static_cast<std::int32_t>(std::clamp<std::int64_t>(count, INT32_MIN, INT32_MAX)));
    const std::int32_t total = Trophies();
    OnTrophiesChanged.Invoke(total, trophies);
    if (total > _maxTrophies) SetMaxTrophies(total);
}

// Sets both balances before the single event, so handlers see a consistent pair. Adding 100 to
// 2,147,483,600 stops at 2,147,483,647, yet the event still reports 100. Funds are not checked, so
// a large negative delta can take a balance below zero.
void PrivateProfile::AddCurrency(std::int32_t soft, std::int32_t hard) {
    const auto add = [](std::int32_t balance, std::int32_t delta) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(balance) + delta, INT32_MIN, INT32_MAX));
    };
    _hardCurrency = add(_hardCurrency, hard);
    _softCurrency = add(_softCurrency, soft);
    OnCurrencyChanged.Invoke(_softCurrency, _hardCurrency, soft, hard);
}

void PrivateProfile::SetRaceCount(std::int32_t value) {
    if (value != _raceCount) OnRaceCountChanged.Invoke(value);
    _raceCount = value;
    // Matches exact counts, so a jump from 1 to 3 sets the third step without touching the second.
    if (value == 1) _tutorial.SetStepTo(TutorialStep::FirstRace, 1);
    if (value == 2) _tutorial.SetStepTo(TutorialStep::SecondRace, 1);
    if (value == 3) _tutorial.SetStepTo(TutorialStep::ThirdRace, 1);
    PreferenceStore::SetInt(TotalRacesKey, value);
    PreferenceStore::Save();
}

void PrivateProfile::SetWins(std::int32_t value) {
    if (value == _wins) return;
    OnWinsChanged.Invoke(value);
    _wins = value;
}

// Accepts an index without checking it; a bad one surfaces as an exception from SelectedDeck().
// The member is stored before the event, so handlers may already ask for the new deck.
void PrivateProfile::SetSelectedDeckIndex(std::int32_t value) {
    if (value == _selectedDeckIndex) return;
    _selectedDeckIndex = value;
    OnSelectedDeckChanged.Invoke(value);
    PreferenceStore::SetInt(SelectedDeckKey, value);
    PreferenceStore::Save();
}

User::PlayerDeck& PrivateProfile::SelectedDeck() const { return DeckAt(_selectedDeckIndex); }

// Shared by SelectedDeck() and EquipItemOnDeck(). The negative test must come before the cast to
// size_t, which would turn -1 into a huge index.
User::PlayerDeck& PrivateProfile::DeckAt(std::int32_t deckIndex) const {
    if (deckIndex < 0 || deckIndex >= static_cast<std::int32_t>(_decks.size())) {
        throw std::out_of_range("Deck " + std::to_string(deckIndex) + " is not one of the " + std::to_string(_decks.size()) + " decks");
    }
    return *_decks[static_cast<std::size_t>(deckIndex)];
}

void PrivateProfile::SetEnableCameraBobHead(bool value) {
    _enableCameraBobHead = value;
    OnCameraBobChanged.Invoke(value);
}

void PrivateProfile::ApplyReward(const ProfileChange& change) {
    ProfileRewardApplyer applyer(*this, *_analytics);
    change.Apply(applyer);
}

// A null entry also fails the cast and throws, whereas the overload for profile changes skips
// nulls.
void PrivateProfile::ApplyRewards(const std::vector<std::shared_ptr<Store::IReward>>& changes) {
    ProfileRewardApplyer applyer(*this, *_analytics);
    for (const auto& reward : changes) {
        const auto* change = dynamic_cast<const ProfileChange*>(reward.get());
        if (!change) throw std::bad_cast();
        change->Apply(applyer);
    }
}

void PrivateProfile::ApplyRewards(const std::vector<std::shared_ptr<const ProfileChange>>& changes) {
    ProfileRewardApplyer applyer(*this, *_analytics);
    for (const auto& change : changes) {
        if (change) change->Apply(applyer);
    }
}

Store::IWallet& PrivateProfile::Wallet() { return *_wallet; }

// Charges nothing and does not consult CanBuy(). The claim is recorded after the rewards, so an
// exception while applying them leaves a free pack unclaimed.
void PrivateProfile::Buy(const Store::IBuyable& buyable) {
    ApplyRewards(buyable.Rewards());
    if (Store::GetBestCurrencyForBuyable(buyable) == Store::Currency::Free) _claimedPacks.push_back(buyable.GetUniqueId());
}

// Clears reason first, so an accepted purchase leaves it empty. A refusal stores a std::string,
// and std::any_cast must ask for exactly that type.
bool PrivateProfile::CanBuy(const Store::IBuyable& buyable, std::any& reason) const {
    reason.reset();
    if (std::find(_claimedPacks.begin(), _claimedPacks.end(), buyable.GetUniqueId()) == _claimedPacks.end()) return true;
    reason = std::string("Already claimed");
    return false;
}

void PrivateProfile::DeserializeInventory(const ProfileResponse::PrivateProfile& answer) {
    const auto& config = *_configuration;
    const auto& rarities = config.GetGameData()->Config()->Rarity();
    Register<CarData::CarItem>(_inventory, config.Cars(), *answer.Cars, rarities, "Cars");
    Register<CarEngineData::PartItem>(_inventory, config.CarEngines(), *answer.Engines, rarities, "Engines");
    Register<CarIntakeData::PartItem>(_inventory, config.CarIntakes(), *answer.Intakes, rarities, "Intakes");
    Register<CarBrakingSystemData::PartItem>(_inventory, config.CarBrakingSystems(), *answer.BrakingSystems, rarities, "BrakingSystems");
    Register<CarGearboxData::PartItem>(_inventory, config.CarGearboxes(), *answer.Gearboxes, rarities, "Gearboxes");
    Register<CarSteeringSystemData::PartItem>(_inventory, config.CarSteeringSystems(), *answer.SteeringSystems, rarities,
                                              "SteeringSystems");
    Register<CarSuspensionData::PartItem>(_inventory, config.CarSuspensions(), *answer.Suspensions, rarities, "Suspensions");
}

void PrivateProfile::DeserializeDecks(const std::vector<ProfileResponse::Deck>& decks) {
    const auto& abilities = _configuration->Abilities();
    // Checked before the loop because each deck steps an iterator through three abilities, which
    // would otherwise run past the end. It applies even when the answer lists no decks.
    if (abilities.Count() < 3) {
        throw ProfileConstructionError("The configuration holds " + std::to_string(abilities.Count()) + " abilities; every deck needs 3");
    }
    for (std::size_t i = 0; i < decks.size(); ++i) {
        const auto& deck = decks[i];
        User::PlayerDeck::Abilities own;
        auto ability = abilities.begin();
        // Every deck gets the first three configured abilities, but as separate objects, so decks
        // do not share ability state.
        for (int slot = 0; slot < 3; ++slot, ++ability) own.push_back(std::make_shared<AbilityData::Item>(ability->second, 0));
        // C++ does not fix the order in which these arguments are evaluated, so with two bad slots
        // either may be the one named in the exception.
        _decks.push_back(std::make_shared<User::PlayerDeck>(
            DeckItem<CarData::CarItem>(_inventory, deck.Car, i, "Car"),
            DeckItem<CarEngineData::PartItem>(_inventory, deck.Engine, i, "Engine"),
            DeckItem<CarBrakingSystemData::PartItem>(_inventory, deck.BrakingSystem, i, "BrakingSystem"),
            DeckItem<CarIntakeData::PartItem>(_inventory, deck.Intake, i, "Intake"),
            DeckItem<CarGearboxData::PartItem>(_inventory, deck.Gearbox, i, "Gearbox"),
            DeckItem<CarSteeringSystemData::PartItem>(_inventory, deck.SteeringSystem, i, "SteeringSystem"),
            DeckItem<CarSuspensionData::PartItem>(_inventory, deck.Suspension, i, "Suspension"), std::move(own)));
    }
}

// More lenient than the deck step: a chest the configuration does not know is left out and the
// login goes on.
void PrivateProfile::DeserializeChestInventory(const ProfileResponse::ChestsResponse& chestSlots) {
    auto& chests = *_chestInventory;
    const auto& table = _configuration->Chests();
    if (chestSlots.pendingChests) {
        for (const auto& entry : *chestSlots.pendingChests) {
            if (table.ContainsKey(entry.id)) chests.GetPendingChests().Add(std::make_shared<PendingChests::PendingChest>(entry.id));
        }
    }
    if (chestSlots.chests) {
        // The position in the answer is the slot number, so a skipped entry leaves its slot empty
        // instead of shifting the rest: with an unknown second chest, the third still lands in
        // slot 2.
        for (std::size_t i = 0; i < chestSlots.chests->size(); ++i) {
            const auto& entry = (*chestSlots.chests)[i];
            auto record = table.Find(entry.id);
            if (!record || !record->Config()) continue;
            auto chest = std::make_shared<ChestData::Item>(record, _clock);
            if (entry.tour < 0) {
                Logger::LogError("PrivateProfile: the chest {0} in slot {1} names tour {2}; tour 0 is used", entry.id, i, entry.tour);
            }
            chest->Tour = std::max(entry.tour, 0);
            chest->LockedUntil = entry.lockedUntil;
            chest->AvaiableAdAccelerations = entry.avaiableAdAccelerations;
            // The cap keeps the narrowing cast from producing a negative slot number.
            chests.AddChestToSlot(std::move(chest), static_cast<std::int32_t>(std::min<std::size_t>(i, INT32_MAX)));
        }
    }
    // Takes the getter as a member pointer so the daily and free chests share one rule: no record,
    // a record without Config() or a throwing getter all give null, and that chest is not set up.
    const auto configured = [&](std::shared_ptr<ChestData> (ConfigDatabase::*get)() const) -> std::shared_ptr<ChestData> {
        try {
            auto record = ((*_configuration).*get)();
            return record && record->Config() ? record : nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    if (chestSlots.dailyChest) {
        if (auto record = configured(&ConfigDatabase::GetDailyChest)) {
            auto daily = std::make_shared<ChestData::Item>(record, _clock);
            // The answer's entry supplies the timer and points, while the tour comes from the
            // maximum trophies at login and is not updated here when a later tour opens.
            daily->Tour = MaxTour();
            daily->LockedUntil = chestSlots.dailyChest->lockedUntil;
            daily->CurrentUnlockPoints = chestSlots.dailyChest->unlockPoints;
            chests.SetupDailyChest(std::move(daily));
        }
    }
    if (chestSlots.freeChest) {
        if (auto record = configured(&ConfigDatabase::GetFreeChestData)) {
            auto free = std::make_shared<ChestData::Item>(record, _clock);
            free->Tour = MaxTour();
            free->LockedUntil = chestSlots.freeChest->lockedUntil;
            chests.SetupFreeChest(std::move(free));
        }
    }
}

}  // namespace torvane
