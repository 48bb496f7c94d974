/*
 * Carries out the server's rules on a StandInPlayer, from the new account through purchases,
 * upgrades, chests and races to the rankings, and shapes the answers as JSON. The constructor
 * sorts the configured car parts into a catalog by kind, on which item lookups, starter items and
 * chest cards rely. Purchases and upgrades check everything before they write, so a refusal leaves
 * the player unchanged. Rewards from packs and chests meet in ApplyReward. Lock times are compared
 * with NowMs, and how many openings a timed chest has piled up is derived from its lock time, not
 * stored.
 */
#include "metagame/standin/MetagameRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/cars/ACarPartConfigJson.h"
#include "config/chests/ChestDataJson.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/items/ItemDataJson.h"
#include "config/json/DateTimeText.h"
#include "config/json/EnumText.h"
#include "config/store/CurrencyChoice.h"
#include "foundation/time/DateTime.h"
#include "platform/engine/text/Utf8.h"
#include "race/rewards/MatchRewardCalculator.h"

namespace torvane::standin {

namespace {

// Limits the members listed in both rankings; the requestor's own place is counted past it.
constexpr std::int32_t RankingSize = 20;
constexpr std::size_t NameMaxCharacters = 20;
constexpr std::size_t DeckAbilities = 3;
// No lap of any shipped track is faster; a posted time below it is forged or broken.
constexpr double FastestPlausibleLapSeconds = 5.0;
// A client works out its open-early cost a moment before the server: its offer may lie this
// much time above the server's own cost and is charged as offered, so both sides debit alike.
constexpr std::int64_t OpenEarlyOfferSlackMs = 30'000;
// A new account's purse: three entries of the first tour.
constexpr std::int32_t StartingEntryFees = 3;

// Leaves out records without a configuration, so users of the catalog need not test config for
// null. The pointers are borrowed from the table's records, not owned.
template <class Table>
void AddCatalog(const Table& table, std::vector<std::pair<UniqueId, const ACarPartConfig*>>& out) {
    for (const auto& [id, record] : table) {
        if (record && record->Config()) out.emplace_back(id, record->Config().get());
    }
}

// A moment that DateTime cannot represent gives an empty text.
std::string IsoText(std::int64_t unixMs) {
    const auto date = DateTime::FromUnixMilliseconds(unixMs);
    return date ? FormatIso8601Utc(*date) : std::string();
}

}  // namespace

// The seed fixes the sequence of chest draws and nowMs supplies the time, so both can be
// controlled from outside.
MetagameRules::MetagameRules(std::shared_ptr<const ConfigDatabase> config, std::function<std::int64_t()> nowMs, std::uint32_t seed)
    : _config(std::move(config)), _nowMs(std::move(nowMs)), _random(seed) {
    std::array<std::vector<std::pair<UniqueId, const ACarPartConfig*>>, ItemKindCount> found;
    // The index into found becomes the ItemKind value: FindCatalogued casts it back, and the
    // players' item lists and decks use the same numbering. These calls must keep the order of the
    // enum, or items would be filed under the wrong kind.
    AddCatalog(_config->Cars(), found[0]);
    AddCatalog(_config->CarEngines(), found[1]);
    AddCatalog(_config->CarIntakes(), found[2]);
    AddCatalog(_config->CarBrakingSystems(), found[3]);
    AddCatalog(_config->CarGearboxes(), found[4]);
    AddCatalog(_config->CarSteeringSystems(), found[5]);
    AddCatalog(_config->CarSuspensions(), found[6]);
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        for (const auto& [id, record] : found[kind]) _catalog[kind].push_back({id, record});
    }
}

// Searches all kinds in turn, because requests name an item without its kind, and returns the kind
// together with the configuration. A malformed or unknown id gives nullopt.
std::optional<std::pair<ItemKind, const ACarPartConfig*>> MetagameRules::FindCatalogued(const std::string& id) const {
    UniqueId parsed;
    if (!UniqueId::TryParse(id, parsed)) return std::nullopt;
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        for (const auto& entry : _catalog[kind]) {
            if (entry.id == parsed) return std::pair{static_cast<ItemKind>(kind), entry.config};
        }
    }
    return std::nullopt;
}

// Null for a malformed id, an unknown chest or a record without configuration. Callers rely on
// this and use Config() of a non-null result unchecked.
const ChestData* MetagameRules::ChestRecord(const std::string& id) const {
    UniqueId parsed;
    if (!UniqueId::TryParse(id, parsed)) return nullptr;
    const auto record = _config->Chests().Find(parsed);
    return record && record->Config() ? record.get() : nullptr;
}

// Builds an account that can race at once: ids, a look, a purse, items for the deck and the timed
// chests.
StandInPlayer MetagameRules::NewPlayer() {
    const auto& game = *_config->GetGameData()->Config();
    StandInPlayer player;
    player.accessToken = UniqueId::Generate().ToString();
    player.publicId = UniqueId::Generate().ToString();
    if (const auto flag = _config->GetFlag(UniqueId::Empty)) player.flagId = flag->GetUniqueId().ToString();
    // Takes the first image in table order; the loop ends after one step.
    for (const auto& [id, image] : _config->ProfileImages()) {
        player.profileImageId = id.ToString();
        break;
    }
    // Tour number 0 is the first tour. With an entry fee of 100 the account starts with 300.
    for (const auto& [id, tour] : _config->Tours()) {
        if (tour->Config() && tour->Config()->Tour() == 0) player.soft = StartingEntryFees * tour->Config()->EntryFee();
    }
    std::array<std::string, ItemKindCount> deck;
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        for (const auto& entry : _catalog[kind]) {
            if (!entry.config->IsStarter()) continue;
            const auto* rarity = game.Rarity().Find(entry.config->Rarity());
            // Each starter item is given at the initial level of its rarity, owned but not marked
            // as new. The first one of a kind also goes into the deck.
            player.items[kind].push_back(StandInItem{entry.id.ToString(), 0, rarity ? rarity->InitialLevel() : 0, true, false});
            if (deck[kind].empty()) deck[kind] = entry.id.ToString();
        }
        // A kind without a starter item would leave a gap in the deck, so its first catalogued
        // item is given at level 0. A kind with an empty catalog keeps an empty id.
        if (deck[kind].empty() && !_catalog[kind].empty()) {
            const auto& first = _catalog[kind].front();
            player.items[kind].push_back(StandInItem{first.id.ToString(), 0, 0, true, false});
            deck[kind] = first.id.ToString();
        }
    }
    // All decks start as copies of the same one. At least one is made even if the configuration
    // allows none, since MatchProfile indexes the list without testing for empty.
    const std::int32_t decks = std::max(1, game.Global().MaxLoadouts());
    player.decks.assign(static_cast<std::size_t>(decks), deck);
    // The slots exist from the start and hold nullopt while empty; the index is the slot number
    // that requests use.
    player.slots.assign(static_cast<std::size_t>(std::max(0, game.Chest().NumberOfSlots())), std::nullopt);
    // A chest that the configuration does not know stays unset. Created without a lock time, a
    // timed chest counts as one piled opening, so no first wait applies, but a chest of the daily
    // type still needs its points.
    if (ChestRecord(game.Chest().DailyChest().ToString()))
        player.dailyChest = StandInChest{game.Chest().DailyChest().ToString(), 0, std::nullopt, 0};
    if (ChestRecord(game.Chest().FreeChest().ToString()))
        player.freeChest = StandInChest{game.Chest().FreeChest().ToString(), 0, std::nullopt, 0};
    return player;
}

// Writes the player under the keys that ProfileResponse reads. The result contains the access
// token, so it belongs to that player alone.
nlohmann::json MetagameRules::ProfileAnswer(const StandInPlayer& player) const {
    nlohmann::json profile{{"Name", player.name},
                           {"AccessToken", player.accessToken},
                           {"PublicId", player.publicId},
                           {"SoftCurrency", player.soft},
                           {"HardCurrency", player.hard},
                           {"TourTrophies", nlohmann::json::object()},
                           {"MaxTrophies", player.maxTrophies},
                           {"FlagId", player.flagId},
                           {"ProfileImageId", player.profileImageId},
                           {"ClaimedPacks", player.freePacks},
                           {"Metadata", {{"ReceivedChests", player.receivedChests}}}};
    nlohmann::json bestTimes = nlohmann::json::object();
    for (const auto& [track, best] : player.bestTimes) bestTimes[track] = best.seconds;
    profile["BestTimes"] = std::move(bestTimes);
    for (const auto& [tour, trophies] : player.tourTrophies) profile["TourTrophies"][tour] = trophies;
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& item : player.items[kind]) {
            // isEquipped is worked out from the decks on each call, so Equip has no flag to keep
            // in step.
            list.push_back({{"itemId", item.id},
                            {"quantity", item.quantity},
                            {"metadata",
                             {{"isEquipped", player.InAnyDeck(item.id)},
                              {"isOwned", item.owned},
                              {"isNew", item.isNew},
                              {"parts", {{"master", item.level}}}}}});
        }
        profile[ListKey(static_cast<ItemKind>(kind))] = std::move(list);
    }
    nlohmann::json decks = nlohmann::json::array();
    for (const auto& deck : player.decks) {
        nlohmann::json entry = nlohmann::json::object();
        for (std::size_t kind = 0; kind < ItemKindCount; ++kind) entry[DeckKey(static_cast<ItemKind>(kind))] = {{"Id", deck[kind]}};
        decks.push_back(std::move(entry));
    }
    profile["Decks"] = std::move(decks);
    // An absent chest becomes a record with the empty id and zeros. The slot list thus keeps one
    // entry per slot, and an index into it is still the slot number.
    const auto chest = [](const std::optional<StandInChest>& chest) {
        if (!chest)
            return nlohmann::json{{"id", UniqueId::Empty.ToString()},
                                  {"tour", 0},
                                  {"unlockPoints", 0},
                                  {"lockedUntil", nullptr},
                                  {"avaiableAdAccelerations", 0}};
        return nlohmann::json{
            {"id", chest->id},
            {"tour", chest->tour},
            {"unlockPoints", chest->unlockPoints},
            {"lockedUntil", chest->lockedUntilMs ? nlohmann::json(IsoText(*chest->lockedUntilMs)) : nlohmann::json(nullptr)},
            {"avaiableAdAccelerations", 0}};
    };
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& slot : player.slots) slots.push_back(chest(slot));
    nlohmann::json pending = nlohmann::json::array();
    // Pending chests are stored as bare ids. Their tour comes from MaxTour, the same value
    // OpenPending draws with, so it can rise while a chest waits.
    for (const auto& id : player.pendingChests) pending.push_back(chest(StandInChest{id, MaxTour(player), std::nullopt, 0}));
    profile["ChestSlots"] = {
        {"dailyChest", chest(player.dailyChest)}, {"freeChest", chest(player.freeChest)}, {"chests", slots}, {"pendingChests", pending}};
    return {{"Code", "200"}, {"Msg", ""}, {"Profile", std::move(profile)}};
}

// Returns the hashes of the files asked for and omits names it does not know. The parse runs
// without exceptions: broken text gives a discarded value, which is no object, and so the answer
// holds no hashes.
nlohmann::json MetagameRules::Hashes(const std::vector<std::string>& files) const {
    const auto known = nlohmann::json::parse(ConfigDatabase::ConfigHashesJson(), nullptr, false);
    nlohmann::json hashes = nlohmann::json::object();
    for (const auto& file : files) {
        if (known.is_object() && known.contains(file)) hashes[file] = known[file];
    }
    return {{"Hashes", std::move(hashes)}};
}

RuleAnswer MetagameRules::Equip(StandInPlayer& player, std::int32_t deckSlot, const std::string& itemId) const {
    if (deckSlot < 0 || deckSlot >= static_cast<std::int32_t>(player.decks.size())) return RuleAnswer::Refuse("400", "Invalid deck");
    const auto found = FindCatalogued(itemId);
    if (!found) return RuleAnswer::Refuse("400", "Invalid item");
    const auto* item = player.FindItem(found->first, itemId);
    if (!item || !item->owned) return RuleAnswer::Refuse("403", "Item not owned");
    // The place in the deck comes from the catalog, not from the request, so an item can land only
    // under its own kind.
    player.decks[static_cast<std::size_t>(deckSlot)][static_cast<std::size_t>(found->first)] = itemId;
    return RuleAnswer::Done();
}

RuleAnswer MetagameRules::FreeCoins(StandInPlayer& player) const {
    for (const auto& [id, tour] : _config->Tours()) {
        if (!tour->Config() || tour->Config()->Tour() != 0) continue;
        // Free coins help a player who cannot pay the first tour's entry, and only then.
        if (player.soft >= tour->Config()->EntryFee()) return RuleAnswer::Refuse("403", "Not eligible");
        // With a fee of 100, a player holding 40 ends at 140 and is refused from then on until the
        // purse falls below 100 again.
        player.soft += tour->Config()->EntryFee();
        return RuleAnswer::Done();
    }
    return RuleAnswer::Refuse("500", "No first tour");
}

RuleAnswer MetagameRules::ChangeName(StandInPlayer& player, const std::string& name, const std::string& flagId,
                                     const std::string& imageId) const {
    // Length is counted in code points, not bytes: twenty letters of two bytes each pass, although
    // they take 40 bytes. Bytes that do not decode refuse the name, just as control characters do.
    const auto characters = platform::engine::DecodeUtf8(name);
    // C0, DEL and C1: none of them shows, and some end a line in other players' rankings.
    const bool control = std::any_of(characters.begin(), characters.end(), [](const platform::engine::Utf8CodePoint& c) {
        return !c.valid || c.value < 0x20 || (c.value >= 0x7F && c.value <= 0x9F);
    });
    if (name.empty() || characters.size() > NameMaxCharacters || control) return RuleAnswer::Refuse("400", "Invalid name");
    UniqueId flag, image;
    if (!UniqueId::TryParse(flagId, flag) || !_config->Flags().ContainsKey(flag)) return RuleAnswer::Refuse("400", "Invalid flag");
    if (!UniqueId::TryParse(imageId, image) || !_config->ProfileImages().ContainsKey(image))
        return RuleAnswer::Refuse("400", "Invalid image");
    // Reached once all three values have passed, so a change is taken as a whole or not at all.
    player.name = name;
    player.flagId = flagId;
    player.profileImageId = imageId;
    return RuleAnswer::Done();
}

// Checks the pack, its content, its price, the currency and the balance, in this order, and only
// then debits. A pack with AutoClaim is rewarded at once; any other is queued for DeliverDue.
RuleAnswer MetagameRules::BuyPack(StandInPlayer& player, const std::string& packId) {
    UniqueId id;
    if (!UniqueId::TryParse(packId, id)) return RuleAnswer::Refuse("400", "Invalid pack");
    const auto pack = _config->Packs().Find(id);
    if (!pack || !pack->Config()) return RuleAnswer::Refuse("400", "Invalid pack");
    const auto& reward = pack->Config()->GetReward();
    // Name changes, experience and loadouts are nothing the stand-in keeps: such a pack would
    // take the price and give nothing.
    if (reward && (reward->NameChange() || reward->Xp() || reward->Loadout())) return RuleAnswer::Refuse("403", "Not for sale");
    const auto& info = pack->BuyInfo();
    const std::int32_t soft = info.SoftCurrency().Value();
    const std::int32_t hard = info.HardCurrency().Value();
    // A negative price would add to the purse when it is subtracted.
    if (soft < 0 || hard < 0) return RuleAnswer::Refuse("500", "Invalid price");
    std::int32_t takeSoft = 0;
    std::int32_t takeHard = 0;
    // The store's choice decides which part of the price is taken: a pack judged Soft costs no
    // hard currency, even if a hard price is set.
    switch (Store::GetBestCurrencyForBuyable(*pack)) {
        case Store::Currency::Soft: takeSoft = soft; break;
        case Store::Currency::Hard: takeHard = hard; break;
        case Store::Currency::SoftHard:
            takeSoft = soft;
            takeHard = hard;
            break;
        // Cards pay only for part upgrades: the client's wallet never has enough of them for a pack.
        case Store::Currency::Item:
        case Store::Currency::SoftItem:
        case Store::Currency::HardItem: return RuleAnswer::Refuse("403", "Not enough currency");
        case Store::Currency::Free:
            if (std::find(player.freePacks.begin(), player.freePacks.end(), packId) != player.freePacks.end())
                return RuleAnswer::Refuse("403", "Already claimed");
            break;
        default: return RuleAnswer::Refuse("403", "Not for sale");
    }
    // Both balances are tested before either is touched, so a SoftHard purchase cannot take one
    // half and then fail on the other.
    if (player.hard < takeHard || player.soft < takeSoft) return RuleAnswer::Refuse("403", "Not enough currency");
    player.soft -= takeSoft;
    player.hard -= takeHard;
    if (Store::GetBestCurrencyForBuyable(*pack) == Store::Currency::Free) player.freePacks.push_back(packId);
    if (!info.AutoClaim()) {
        // The delivery time is taken as seconds: 60 makes the pack due 60,000 ms from now. Just
        // the pack id is kept, so the reward is read from the configuration on delivery.
        player.deliveries.push_back({packId, NowMs() + static_cast<std::int64_t>(info.DeliveryTime().count()) * 1000});
        return RuleAnswer::Done();
    }
    if (reward) ApplyReward(player, WriteJsonValue(*reward));
    return RuleAnswer::Done();
}

// Takes the due deliveries out of the queue first and pays them afterwards. A pack that the
// configuration no longer holds is dropped without a reward. The result tells whether the queue
// changed, even if nothing was paid.
bool MetagameRules::DeliverDue(StandInPlayer& player) const {
    const std::int64_t now = NowMs();
    std::vector<StandInDelivery> due;
    std::erase_if(player.deliveries, [&](const StandInDelivery& delivery) {
        // A delivery due exactly now is already handed over.
        if (delivery.dueMs > now) return false;
        due.push_back(delivery);
        return true;
    });
    for (const auto& delivery : due) {
        UniqueId id;
        const auto pack = UniqueId::TryParse(delivery.packId, id) ? _config->Packs().Find(id) : nullptr;
        if (pack && pack->Config() && pack->Config()->GetReward()) ApplyReward(player, WriteJsonValue(*pack->Config()->GetReward()));
    }
    return !due.empty();
}

// Raises an item by one level. The part name selects the table of levels, while the item itself
// keeps a single level.
RuleAnswer MetagameRules::BuyUpgrade(StandInPlayer& player, const std::string& upgradeId, const std::string& itemId,
                                     const std::string& partName) const {
    const auto part = TryParseEnum<CarPartIdentifier>(partName);
    const auto found = FindCatalogued(itemId);
    if (!part || !found) return RuleAnswer::Refuse("400", "Invalid upgrade");
    auto* item = player.FindItem(found->first, itemId);
    if (!item || !item->owned) return RuleAnswer::Refuse("403", "Item not owned");
    const auto* levels = found->second->PartUpgrades().Find(*part);
    if (!levels || !levels->GetLevels()) return RuleAnswer::Refuse("400", "Invalid upgrade");
    // The request must name the upgrade id of the level right after the current one, so an item at
    // level 3 can go to 4 but not straight to 5.
    const auto next = levels->GetLevel(item->level + 1);
    if (!next || next->GetUniqueId().ToString() != upgradeId) return RuleAnswer::Refuse("403", "Not the next level");
    const std::int32_t soft = next->BuyInfo().SoftCurrency().Value();
    // Cards are the item's own quantity, not a shared purse: with 10 cards and a price of 4, 6
    // remain on the item.
    const std::int32_t cards = next->BuyInfo().ItemCurrency().Value();
    if (player.soft < soft || item->quantity < cards) return RuleAnswer::Refuse("403", "Not enough currency");
    player.soft -= soft;
    item->quantity -= cards;
    item->level = next->Level();
    return RuleAnswer::Done();
}

// Keeps a lap only if it beats the stored one for the track, and stores the car with it, so that
// time and car belong to the same lap. A slower valid time is answered as done and changes
// nothing.
RuleAnswer MetagameRules::PostTime(StandInPlayer& player, const std::string& trackId, const std::string& carId, double seconds) const {
    UniqueId track;
    if (!UniqueId::TryParse(trackId, track) || !_config->Tracks().ContainsKey(track)) return RuleAnswer::Refuse("400", "Invalid track");
    const auto* car = player.FindItem(ItemKind::Car, carId);
    if (!car || !car->owned) return RuleAnswer::Refuse("403", "Car not owned");
    // Kept as a float: a time beyond its range would be stored as infinity.
    if (!std::isfinite(seconds) || seconds < FastestPlausibleLapSeconds || seconds > std::numeric_limits<float>::max())
        return RuleAnswer::Refuse("400", "Invalid time");
    auto best = player.bestTimes.find(trackId);
    if (best == player.bestTimes.end() || seconds < best->second.seconds) player.bestTimes[trackId] = {static_cast<float>(seconds), carId};
    return RuleAnswer::Done();
}

// Without a lock time the countdown was not started, which is not the same as having run out.
bool MetagameRules::SlotChestUnlocking(const StandInChest& chest) const { return chest.lockedUntilMs && NowMs() < *chest.lockedUntilMs; }

// A chest whose countdown was not started opens only if its unlock time is zero or less. Otherwise
// the clock must have reached the lock time, that exact millisecond included.
bool MetagameRules::SlotChestCanOpen(const StandInChest& chest) const {
    const auto* record = ChestRecord(chest.id);
    if (!record) return false;
    if (!chest.lockedUntilMs) return record->Config()->UnlockTime() <= 0;
    return NowMs() >= *chest.lockedUntilMs;
}

// Counts the openings a timed chest has piled up: one when the lock ends and one more per full
// unlock time after that. With 3600 s and a maximum of 3, a lock that ended 4000 s ago gives 1 + 1
// = 2; one that ended 20,000 s ago gives 5 + 1 = 6, cut to 3. A chest without a lock time counts
// as one.
std::int32_t MetagameRules::Accumulated(const StandInChest& chest, const ChestData& record) const {
    const auto& config = *record.Config();
    if (!chest.lockedUntilMs) return 1;
    const std::int64_t now = NowMs();
    if (now <= *chest.lockedUntilMs) return 0;
    // Must come before the division below, which needs an unlock time above zero.
    if (config.UnlockTime() <= 0) return config.MaxAccumulated();
    const auto piled = static_cast<std::int64_t>(static_cast<double>(now - *chest.lockedUntilMs) / 1000.0 / config.UnlockTime()) + 1;
    // Clamped as a 64-bit number before narrowing, so a very old lock cannot overflow the result.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(piled, 0, config.MaxAccumulated()));
}

bool MetagameRules::TimedChestCanOpen(const StandInChest& chest, const ChestData& record) const {
    const bool timeLeft = chest.lockedUntilMs && NowMs() < *chest.lockedUntilMs;
    if (timeLeft) return false;
    // The daily type needs its points as well as the time; for other types the lock alone decides.
    return record.Config()->Type() != ChestData::ChestType::Daily || chest.unlockPoints >= record.Config()->UnlockPoints();
}

// Uses up one opening. As the pile follows from the lock time, moving that time one unlock period
// later takes one off: with 3600 s, a lock that ended 4000 s ago (2 piled) becomes one that ended
// 400 s ago (1 left).
void MetagameRules::ReLock(StandInChest& chest, const ChestData& record) const {
    const auto& config = *record.Config();
    const std::int64_t now = NowMs();
    const std::int64_t unlockMs = static_cast<std::int64_t>(config.UnlockTime()) * 1000;
    // Without a lock time, or when nothing can pile up, a full new wait starts now.
    if (!chest.lockedUntilMs || config.MaxAccumulated() < 2) {
        chest.lockedUntilMs = now + unlockMs;
    } else if (Accumulated(chest, record) >= config.MaxAccumulated()) {
        // Long past the maximum, moving the lock by one period could still leave a full pile, so
        // the time is set from now instead. With a maximum of 3, the lock then ended one period
        // ago, which counts as 1 + 1 = 2.
        chest.lockedUntilMs = now - (config.MaxAccumulated() - 2) * unlockMs;
    } else {
        chest.lockedUntilMs = *chest.lockedUntilMs + unlockMs;
    }
    if (config.Type() == ChestData::ChestType::Daily) {
        // Has to follow the change of the lock, because the cap uses the new pile. With 10 points
        // per opening and 2 openings left of 3, 25 points become 15, which is within the cap of
        // 20.
        chest.unlockPoints = std::clamp(chest.unlockPoints - config.UnlockPoints(), 0, Accumulated(chest, record) * config.UnlockPoints());
    }
}

// Points are capped at what the piled openings can use: with two openings at 10 points each, 15
// plus 8 ends at 20. While the lock runs the pile is 0, and so is the cap.
void MetagameRules::AddDailyPoints(StandInPlayer& player, std::int32_t points) const {
    if (!player.dailyChest) return;
    const auto* record = ChestRecord(player.dailyChest->id);
    if (!record) return;
    const std::int32_t cap = Accumulated(*player.dailyChest, *record) * record->Config()->UnlockPoints();
    player.dailyChest->unlockPoints = std::clamp(player.dailyChest->unlockPoints + points, 0, cap);
}

// The highest tour number open to the player, or 0 if there is none. It goes by the best trophies
// reached, so a tour stays open after later losses.
std::int32_t MetagameRules::MaxTour(const StandInPlayer& player) const {
    std::int32_t highest = 0;
    for (const auto& [id, tour] : _config->Tours()) {
        if (tour->Config() && player.maxTrophies >= tour->Config()->UnlockTrophies()) highest = std::max(highest, tour->Config()->Tour());
    }
    return highest;
}

// Prices the wait still left, rounded up to whole gems: 90 s at 60 s per gem is 1.5, so 2. A chest
// not yet started is priced for its full unlock time. An unknown chest, or a rate of zero or less,
// costs 0, which also keeps the division valid.
std::int32_t MetagameRules::OpenEarlyCost(const StandInChest& chest) const {
    const auto* record = ChestRecord(chest.id);
    const float secondsPerHard = _config->GetGameData()->Config()->Global().SecondsPerHard();
    if (!record || secondsPerHard <= 0.0f) return 0;
    const double remaining = chest.lockedUntilMs ? std::max<std::int64_t>(0, *chest.lockedUntilMs - NowMs()) / 1000.0
                                                 : static_cast<double>(record->Config()->UnlockTime());
    return static_cast<std::int32_t>(std::ceil(remaining / secondsPerHard));
}

// Rolls the content of one chest and returns it in the shape that ApplyReward reads, without
// touching the player. The draws share one generator, so adding or reordering them changes the
// results that follow for the same seed.
nlohmann::json MetagameRules::DrawReward(const ChestData& chest, std::int32_t tour) {
    const auto& rows = chest.Config()->Items();
    nlohmann::json reward = nlohmann::json::object();
    if (rows.empty()) return reward;
    // A tour past the last row uses the last one: tour 5 with three rows takes row 2. The search
    // for cards below still compares with the tour as given.
    const auto& row = rows[static_cast<std::size_t>(std::clamp<std::int32_t>(tour, 0, static_cast<std::int32_t>(rows.size()) - 1))];
    const auto draw = [this](std::int32_t low, std::int32_t high) {
        // The distribution requires low <= high, so an empty or reversed range gives its low end
        // without a draw.
        if (high <= low) return low;
        return std::uniform_int_distribution<std::int32_t>(low, high)(_random);
    };
    // A rate of 1 or more drops without a draw, and a rate of 0 cannot drop, since no number drawn
    // lies below 0.
    const auto drops = [this](float rate) { return rate >= 1.0f || std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < rate; };
    const std::int32_t soft = drops(row.SoftDropRate()) ? draw(row.MinSoft(), row.MaxSoft()) : 0;
    const std::int32_t hard = drops(row.HardDropRate()) ? draw(row.MinHard(), row.MaxHard()) : 0;
    if (soft != 0 || hard != 0) reward["currency"] = {{"soft", soft}, {"hard", hard}};
    nlohmann::json cards = nlohmann::json::array();
    for (const auto rarity : {ItemData::Rarity::Common, ItemData::Rarity::Rare, ItemData::Rarity::Epic, ItemData::Rarity::Legendary}) {
        const std::int32_t quantity = draw(row.GetMinQuantityByRarity(rarity), row.GetMaxQuantityByRarity(rarity));
        if (quantity <= 0) continue;
        // Candidates come from all kinds together, limited to the rarity and to items unlocked by
        // this tour. If there are none, the quantity of that rarity is lost, not moved to another.
        std::vector<const CatalogEntry*> candidates;
        for (const auto& kind : _catalog) {
            for (const auto& entry : kind) {
                if (entry.config->Rarity() == rarity && entry.config->UnlockedTour() <= tour) candidates.push_back(&entry);
            }
        }
        if (candidates.empty()) continue;
        // No more stacks than cards, so none is empty. Seven cards in three stacks split as 3, 2
        // and 2: the remainder goes to the first stacks.
        const std::int32_t stacks = std::clamp(row.GetStacksByRarity(rarity), 1, quantity);
        for (std::int32_t stack = 0; stack < stacks; ++stack) {
            const std::int32_t share = quantity / stacks + (stack < quantity % stacks ? 1 : 0);
            // Each stack picks anew, so two stacks may hold the same item; AddCards then adds them
            // up.
            const auto* entry = candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(_random)];
            cards.push_back({{"quantity", share}, {"itemId", entry->id.ToString()}});
        }
    }
    if (!cards.empty()) reward["cards"] = std::move(cards);
    return reward;
}

// Adds cards to an item and creates its entry if the player has none. An id outside the catalog is
// ignored. A created entry starts unowned, which leaves ownership and the new mark to the one
// place below.
void MetagameRules::AddCards(StandInPlayer& player, const std::string& itemId, std::int32_t quantity) const {
    const auto found = FindCatalogued(itemId);
    if (!found) return;
    auto* item = player.FindItem(found->first, itemId);
    if (!item) {
        const auto* rarity = _config->GetGameData()->Config()->Rarity().Find(found->second->Rarity());
        player.items[static_cast<std::size_t>(found->first)].push_back(
            StandInItem{itemId, 0, rarity ? rarity->InitialLevel() : 0, false, false});
        item = &player.items[static_cast<std::size_t>(found->first)].back();
    }
    // An item's first cards make it owned and new, as on the client.
    if (!item->owned && quantity > 0) {
        item->owned = true;
        item->isNew = true;
    }
    item->quantity = CappedSum(item->quantity, quantity);
}

// Takes the reward as JSON, so that drawn chests and configured packs share one path. The sections
// are optional, and one of the wrong type is skipped.
void MetagameRules::ApplyReward(StandInPlayer& player, const nlohmann::json& reward) const {
    if (!reward.is_object()) return;
    if (const auto currency = reward.find("currency"); currency != reward.end() && currency->is_object()) {
        player.hard = CappedSum(player.hard, currency->value("hard", std::int64_t{0}));
        player.soft = CappedSum(player.soft, currency->value("soft", std::int64_t{0}));
    }
    if (const auto cards = reward.find("cards"); cards != reward.end() && cards->is_array()) {
        for (const auto& card : *cards) {
            // The null default makes a missing id fail the same test as one that is not text, so
            // get<std::string>() runs on text only.
            if (card.is_object() && card.value("itemId", nlohmann::json()).is_string()) {
                AddCards(player, card["itemId"].get<std::string>(), card.value("quantity", 0));
            }
        }
    }
    if (const auto chests = reward.find("chests"); chests != reward.end() && chests->is_array()) {
        for (const auto& chest : *chests) {
            // Chests from rewards go to the pending list and need no free slot. Ids without a
            // usable record are left out, as OpenPending would refuse them.
            if (chest.is_object() && chest.value("id", nlohmann::json()).is_string() && ChestRecord(chest["id"].get<std::string>()))
                player.pendingChests.push_back(chest["id"].get<std::string>());
        }
    }
    // Both keys feed the same daily chest, so a reward that carries both adds both amounts.
    for (const char* key : {"questChestPoints", "dailyChestUnlockPointsReward"}) {
        if (const auto points = reward.find(key); points != reward.end() && points->is_object())
            AddDailyPoints(player, points->value("amount", 0));
    }
}

RuleAnswer MetagameRules::StartUnlocking(StandInPlayer& player, std::int32_t slot) const {
    if (slot < 0 || slot >= static_cast<std::int32_t>(player.slots.size()) || !player.slots[static_cast<std::size_t>(slot)]) {
        return RuleAnswer::Refuse("403", "Invalid Slot");
    }
    // One chest counts down at a time. The scan includes the requested slot, so a running
    // countdown cannot be started again.
    for (const auto& other : player.slots) {
        if (other && SlotChestUnlocking(*other)) return RuleAnswer::Refuse("403", "Invalid Slot");
    }
    auto& chest = *player.slots[static_cast<std::size_t>(slot)];
    const auto* record = ChestRecord(chest.id);
    if (!record) return RuleAnswer::Refuse("403", "Invalid Slot");
    // An unlock time of 3600 s ends 3,600,000 ms from now. It is widened before the
    // multiplication, because 32 bits would overflow after about 24 days.
    chest.lockedUntilMs = NowMs() + static_cast<std::int64_t>(record->Config()->UnlockTime()) * 1000;
    return RuleAnswer::Done();
}

// Expects a slot in range that holds a chest, as OpenSlot and OpenEarly check before the call. The
// draw uses the tour stored with the chest, not the player's present one.
RuleAnswer MetagameRules::OpenInSlot(StandInPlayer& player, std::int32_t slot) {
    auto& chest = *player.slots[static_cast<std::size_t>(slot)];
    const auto* record = ChestRecord(chest.id);
    if (!record) return RuleAnswer::Refuse("403", "Invalid Slot");
    auto reward = DrawReward(*record, chest.tour);
    ApplyReward(player, reward);
    // chest refers into this slot, so it must not be used after the reset.
    player.slots[static_cast<std::size_t>(slot)].reset();
    return RuleAnswer::With({{"Code", "200"}, {"Msg", ""}, {"reward", std::move(reward)}});
}

RuleAnswer MetagameRules::OpenSlot(StandInPlayer& player, std::int32_t slot) {
    // The order matters: the range test guards the index, and the test for a filled slot guards
    // the dereference.
    if (slot < 0 || slot >= static_cast<std::int32_t>(player.slots.size()) || !player.slots[static_cast<std::size_t>(slot)] ||
        !SlotChestCanOpen(*player.slots[static_cast<std::size_t>(slot)])) {
        return RuleAnswer::Refuse("403", "Invalid Slot");
    }
    return OpenInSlot(player, slot);
}

RuleAnswer MetagameRules::OpenEarly(StandInPlayer& player, std::int32_t slot, std::int32_t offeredGems) {
    if (slot < 0 || slot >= static_cast<std::int32_t>(player.slots.size()) || !player.slots[static_cast<std::size_t>(slot)]) {
        return RuleAnswer::Refuse("403", "Invalid Slot");
    }
    const auto& chest = *player.slots[static_cast<std::size_t>(slot)];
    const std::int32_t cost = OpenEarlyCost(chest);
    if (offeredGems < cost) return RuleAnswer::Refuse("403", "Not enough gems offered");
    // With 60 s per gem and 100 s left, the cost is 2. With 30 s added it is 130 s and a cost of
    // 3, so an offer of 3 is charged as 3, while an offer of 5 is charged the cost of 2.
    StandInChest later = chest;
    if (later.lockedUntilMs) *later.lockedUntilMs += OpenEarlyOfferSlackMs;
    // The offer is charged when it is what the client could have seen a moment ago, else the cost.
    const std::int32_t charge = offeredGems <= OpenEarlyCost(later) ? offeredGems : cost;
    if (player.hard < charge) return RuleAnswer::Refuse("403", "Not enough gems");
    player.hard -= charge;
    return OpenInSlot(player, slot);
}

// Draws with the player's highest open tour, as the daily chest does not come from a race. ReLock
// comes last, because it moves the lock time that the ready test reads.
RuleAnswer MetagameRules::OpenDaily(StandInPlayer& player) {
    const auto* record = player.dailyChest ? ChestRecord(player.dailyChest->id) : nullptr;
    if (!record || !TimedChestCanOpen(*player.dailyChest, *record)) return RuleAnswer::Refuse("403", "Daily not Ready");
    auto reward = DrawReward(*record, MaxTour(player));
    ApplyReward(player, reward);
    ReLock(*player.dailyChest, *record);
    return RuleAnswer::With({{"Code", "200"}, {"Msg", ""}, {"reward", std::move(reward)}});
}

// Follows the steps of OpenDaily on the free chest, with the same piling and locking.
RuleAnswer MetagameRules::OpenFree(StandInPlayer& player) {
    const auto* record = player.freeChest ? ChestRecord(player.freeChest->id) : nullptr;
    if (!record || !TimedChestCanOpen(*player.freeChest, *record)) return RuleAnswer::Refuse("403", "Free not Ready");
    auto reward = DrawReward(*record, MaxTour(player));
    ApplyReward(player, reward);
    ReLock(*player.freeChest, *record);
    return RuleAnswer::With({{"Code", "200"}, {"Msg", ""}, {"reward", std::move(reward)}});
}

// The same id may be pending more than once, and one copy is removed per call. The record is
// tested before the erase, so a chest that cannot be opened stays in the list.
RuleAnswer MetagameRules::OpenPending(StandInPlayer& player, const std::string& chestId) {
    const auto found = std::find(player.pendingChests.begin(), player.pendingChests.end(), chestId);
    const auto* record = ChestRecord(chestId);
    if (found == player.pendingChests.end() || !record) return RuleAnswer::Refuse("403", "No Pending");
    player.pendingChests.erase(found);
    auto reward = DrawReward(*record, MaxTour(player));
    ApplyReward(player, reward);
    return RuleAnswer::With({{"Code", "200"}, {"Msg", ""}, {"reward", std::move(reward)}});
}

// Books a finished race: trophies, best total, soft prize, daily points and perhaps a chest. The
// race counts as done even when no chest can be given.
RuleAnswer MetagameRules::ApplyRace(StandInPlayer& player, const std::string& tourId, std::int32_t position) {
    UniqueId id;
    const auto tour = UniqueId::TryParse(tourId, id) ? _config->Tours().Find(id) : nullptr;
    if (!tour || !tour->Config()) return RuleAnswer::Refuse("400", "Invalid tour");
    const auto& game = *_config->GetGameData()->Config();
    const auto* versus = game.Modes().Find(GameMode::Versus);
    const std::int32_t players = versus ? versus->MaxPlayers() : 1;
    const MatchRewardCalculator calculator;
    auto& trophies = player.tourTrophies[tourId];
    trophies = CappedSum(trophies, calculator.CalculateTrophiesWon(position, players, trophies, *tour));
    // Follows the update of the tour's trophies, so the total includes this race. The best total
    // is kept when the present one is lower.
    player.maxTrophies = std::max(player.maxTrophies, player.TotalTrophies());
    player.soft = CappedSum(player.soft, calculator.CalculateSoftPrize(position, players, *tour));
    AddDailyPoints(player, calculator.GetPointsForDailyChest(position, players, game.Chest().MinDailyUnlockPoints(),
                                                             game.Chest().MaxDailyUnlockPoints()));
    if (!calculator.ShouldReceiveChest(position, players)) return RuleAnswer::Done();
    const auto empty = std::find_if(player.slots.begin(), player.slots.end(), [](const auto& slot) { return !slot.has_value(); });
    // With all slots full the chest is lost, but receivedChests does not rise, so the same chest
    // comes up again at the next win.
    if (empty == player.slots.end()) return RuleAnswer::Done();
    const auto& tutorial = game.Chest().TutorialChests();
    const auto& cycle = game.Chest().ChestCycle();
    const auto received = static_cast<std::size_t>(std::max(0, player.receivedChests));
    UniqueId chestId;
    // Tutorial chests come first, then the cycle repeats. With 3 tutorial chests and a cycle of 4,
    // a count of 3 gives entry 0 of the cycle, and a count of 8 gives (8 - 3) % 4 = 1. The test
    // for an empty cycle also prevents a modulo by zero.
    if (received < tutorial.size()) chestId = tutorial[received];
    else if (!cycle.empty()) chestId = cycle[(received - tutorial.size()) % cycle.size()];
    else return RuleAnswer::Done();
    ++player.receivedChests;
    *empty = StandInChest{chestId.ToString(), tour->Config()->Tour(), std::nullopt, 0};
    return RuleAnswer::Done();
}

RuleAnswer MetagameRules::TourOpen(const StandInPlayer& player, const std::string& tourId) const {
    UniqueId id;
    const auto tour = UniqueId::TryParse(tourId, id) ? _config->Tours().Find(id) : nullptr;
    if (!tour || !tour->Config()) return RuleAnswer::Refuse("400", "Invalid tour");
    // Goes by the best trophies reached, as MaxTour does, so later losses do not close a tour.
    if (player.maxTrophies < tour->Config()->UnlockTrophies()) return RuleAnswer::Refuse("403", "Tour locked");
    return RuleAnswer::Done();
}

RuleAnswer MetagameRules::ChargeEntryFee(StandInPlayer& player, const std::string& tourId) const {
    if (auto open = TourOpen(player, tourId); open.error) return open;
    UniqueId id;
    // TourOpen has already shown that the id parses and that the tour has a configuration, so
    // neither is tested again.
    UniqueId::TryParse(tourId, id);
    const auto tour = _config->Tours().Find(id);
    if (player.soft < tour->Config()->EntryFee()) return RuleAnswer::Refuse("403", "Not enough currency");
    player.soft -= tour->Config()->EntryFee();
    return RuleAnswer::Done();
}

// Pays the tutorial race once, as a race in tour 0. Later reports are answered as done but give
// nothing, so a client that repeats its message sees no error.
RuleAnswer MetagameRules::TutorialMatchFinish(StandInPlayer& player, std::int32_t position) {
    if (player.rewardedTutorialRaces > 0) return RuleAnswer::Done();
    for (const auto& [id, tour] : _config->Tours()) {
        if (!tour->Config() || tour->Config()->Tour() != 0) continue;
        // Raised after a first tour is found, so a refusal for want of one leaves the reward still
        // to be had.
        ++player.rewardedTutorialRaces;
        return ApplyRace(player, id.ToString(), position);
    }
    return RuleAnswer::Refuse("500", "No first tour");
}

nlohmann::json MetagameRules::TimeRankings(const std::vector<const StandInPlayer*>& players, const StandInPlayer& requestor) const {
    nlohmann::json rankings = nlohmann::json::object();
    for (const auto& [trackId, track] : _config->Tracks()) {
        const std::string key = trackId.ToString();
        std::vector<const StandInPlayer*> timed;
        for (const auto* player : players) {
            if (player->bestTimes.contains(key)) timed.push_back(player);
        }
        if (timed.empty()) continue;
        // at() cannot fail here, as timed holds just the players with an entry for this track. The
        // stable sort leaves equal times in the order of players.
        std::stable_sort(timed.begin(), timed.end(), [&](const StandInPlayer* a, const StandInPlayer* b) {
            return a->bestTimes.at(key).seconds < b->bestTimes.at(key).seconds;
        });
        // Also serves the requestor, who may have no time on this track: the entry then has the
        // empty car id, and level and time are 0.
        const auto member = [&](const StandInPlayer& player, std::int32_t position) {
            const auto best = player.bestTimes.find(key);
            const std::string car = best == player.bestTimes.end() ? UniqueId::Empty.ToString() : best->second.carId;
            const auto* item = player.FindItem(ItemKind::Car, car);
            return nlohmann::json{{"Name", player.name},
                                  {"Car", car},
                                  {"CarLevel", item ? item->level : 0},
                                  {"Time", best == player.bestTimes.end() ? 0.0f : best->second.seconds},
                                  {"IsRequestor", player.accessToken == requestor.accessToken},
                                  {"Position", position},
                                  {"Flag", player.flagId}};
        };
        nlohmann::json members = nlohmann::json::array();
        std::int32_t requestorPosition = 0;
        // Runs past the first twenty to find the requestor's place: 25th is reported as 25,
        // although Members ends at 20. Without a time the position stays 0.
        for (std::size_t i = 0; i < timed.size(); ++i) {
            if (timed[i]->accessToken == requestor.accessToken) requestorPosition = static_cast<std::int32_t>(i) + 1;
            if (static_cast<std::int32_t>(i) < RankingSize) members.push_back(member(*timed[i], static_cast<std::int32_t>(i) + 1));
        }
        rankings[key] = {{"Members", std::move(members)}, {"Requestor", member(requestor, requestorPosition)}};
    }
    return {{"Code", "200"}, {"Msg", ""}, {"Rankings", std::move(rankings)}};
}

nlohmann::json MetagameRules::TrophyRankings(const std::vector<const StandInPlayer*>& players, const StandInPlayer& requestor) const {
    // Sorted as a copy, since the caller's list is const. Players with equal totals keep their
    // order from that list.
    std::vector<const StandInPlayer*> sorted = players;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const StandInPlayer* a, const StandInPlayer* b) { return a->TotalTrophies() > b->TotalTrophies(); });
    const auto member = [&](const StandInPlayer& player, std::int32_t position) {
        return nlohmann::json{{"Name", player.name},
                              {"IsRequestor", player.accessToken == requestor.accessToken},
                              {"Position", position},
                              {"Trophies", player.TotalTrophies()},
                              {"Flag", player.flagId}};
    };
    nlohmann::json members = nlohmann::json::array();
    std::int32_t requestorPosition = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Players are matched by access token, since ChangeName does not ask for a unique name.
        if (sorted[i]->accessToken == requestor.accessToken) requestorPosition = static_cast<std::int32_t>(i) + 1;
        if (static_cast<std::int32_t>(i) < RankingSize) members.push_back(member(*sorted[i], static_cast<std::int32_t>(i) + 1));
    }
    return {
        {"Code", "200"}, {"Msg", ""}, {"Ranking", {{"Members", std::move(members)}, {"Requestor", member(requestor, requestorPosition)}}}};
}

// Gives a racer's profile under the keys listed in MatchProfileJson.h. The chosen deck is the only
// one sent, so SelectedDeck is 0 whichever slot it came from.
nlohmann::json MetagameRules::MatchProfile(const StandInPlayer& player, std::int32_t deckSlot) const {
    // A slot out of range moves to the nearest deck: with three decks, 7 becomes 2 and -1 becomes
    // 0. This needs at least one deck, which NewPlayer provides.
    const auto slot = static_cast<std::size_t>(std::clamp<std::int32_t>(deckSlot, 0, static_cast<std::int32_t>(player.decks.size()) - 1));
    nlohmann::json deck = nlohmann::json::object();
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        const auto& id = player.decks[slot][kind];
        const auto* item = player.FindItem(static_cast<ItemKind>(kind), id);
        // An item that the player's list does not hold is sent with level 0.
        deck[DeckKey(static_cast<ItemKind>(kind))] = {{"Id", id}, {"Metadata", {{"PartLevels", {{"master", item ? item->level : 0}}}}}};
    }
    nlohmann::json abilities = nlohmann::json::array();
    // Takes the first three abilities in table order, the same for all players, or fewer if the
    // configuration has fewer.
    for (const auto& [id, ability] : _config->Abilities()) {
        if (abilities.size() == DeckAbilities) break;
        abilities.push_back(id.ToString());
    }
    deck["Abilities"] = std::move(abilities);
    deck["Power"] = 0;
    return {{"ClientId", 0},
            {"PublicId", player.publicId},
            {"PlayerName", player.name},
            {"SelectedDeck", 0},
            {"Decks", nlohmann::json::array({std::move(deck)})},
            {"IsBot", false},
            {"FlagId", player.flagId},
            {"ProfileImageId", player.profileImageId},
            {"Trophies", player.TotalTrophies()},
            {"BotDifficulty", 0.0f}};
}

}  // namespace torvane::standin
