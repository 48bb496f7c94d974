/*
 * Converts a player's saved state to and from JSON and holds the small lookups and sums over that
 * state. WritePlayer and ReadPlayer are mirror images: they share key names and the order of the
 * item kinds, so a field added to one needs its counterpart in the other. Chests go through their
 * own pair of helpers, because the slots, the daily chest and the free chest may each be empty.
 * Item kinds serve as array positions throughout, both in memory and in the saved form.
 */
#include "metagame/standin/StandInPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace torvane::standin {

// The names are picked by the numeric value of the kind, so their order must follow ItemKind, and
// a kind outside these seven has no entry to read.
const char* ListKey(ItemKind kind) {
    static constexpr const char* keys[] = {"Cars", "Engines", "Intakes", "BrakingSystems", "Gearboxes", "SteeringSystems", "Suspensions"};
    return keys[static_cast<std::size_t>(kind)];
}

// Singular counterpart of ListKey, since a deck holds one item of each kind; both tables must stay
// in the same order.
const char* DeckKey(ItemKind kind) {
    static constexpr const char* keys[] = {"Car", "Engine", "Intake", "BrakingSystem", "Gearbox", "SteeringSystem", "Suspension"};
    return keys[static_cast<std::size_t>(kind)];
}

// Adds in 64 bits and only then clamps, so the sum can't wrap: 2147483000 + 1000 gives 2147483647.
// The lower bound is INT32_MIN, not zero: 100 with a change of -250 gives -150, so a caller that
// must not go negative has to check first.
std::int32_t CappedSum(std::int32_t balance, std::int64_t change) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(balance) + change, INT32_MIN, INT32_MAX));
}

// Summed afresh on each call from the per-tour counts; a player without entries gets 0.
std::int32_t StandInPlayer::TotalTrophies() const {
    return std::accumulate(tourTrophies.begin(), tourTrophies.end(), 0,
                           [](std::int32_t sum, const auto& entry) { return sum + entry.second; });
}

// Searches only the list of the given kind and returns null when the id isn't there. The pointer
// leads into the player's own list, so it must not be kept across changes that move or remove
// items.
StandInItem* StandInPlayer::FindItem(ItemKind kind, const std::string& id) {
    auto& list = items[static_cast<std::size_t>(kind)];
    const auto found = std::find_if(list.begin(), list.end(), [&](const StandInItem& item) { return item.id == id; });
    return found == list.end() ? nullptr : &*found;
}

// The cast only reaches the overload above, which modifies nothing; the result is const again for
// the caller.
const StandInItem* StandInPlayer::FindItem(ItemKind kind, const std::string& id) const {
    return const_cast<StandInPlayer*>(this)->FindItem(kind, id);
}

// Compares the id with every position of every deck, whatever the kind, so it relies on ids not
// being shared between kinds.
bool StandInPlayer::InAnyDeck(const std::string& id) const {
    return std::any_of(decks.begin(), decks.end(), [&](const auto& deck) { return std::find(deck.begin(), deck.end(), id) != deck.end(); });
}

namespace {

// An empty chest becomes null instead of being left out, which lets a list of slots keep its
// positions.
nlohmann::json WriteChest(const std::optional<StandInChest>& chest) {
    if (!chest) return nullptr;
    nlohmann::json json{{"id", chest->id}, {"tour", chest->tour}, {"unlockPoints", chest->unlockPoints}};
    // A chest without a lock time is written as null, which stays distinct from a lock time of 0.
    json["lockedUntilMs"] = chest->lockedUntilMs ? nlohmann::json(*chest->lockedUntilMs) : nlohmann::json(nullptr);
    return json;
}

// Null gives back an empty chest. The lock time may be null, but its key must be present, as at()
// throws on a missing one.
std::optional<StandInChest> ReadChest(const nlohmann::json& json) {
    if (json.is_null()) return std::nullopt;
    StandInChest chest;
    chest.id = json.at("id").get<std::string>();
    chest.tour = json.at("tour").get<std::int32_t>();
    chest.unlockPoints = json.at("unlockPoints").get<std::int32_t>();
    if (!json.at("lockedUntilMs").is_null()) chest.lockedUntilMs = json.at("lockedUntilMs").get<std::int64_t>();
    return chest;
}

}  // namespace

nlohmann::json WritePlayer(const StandInPlayer& player) {
    nlohmann::json json{{"accessToken", player.accessToken},
                        {"publicId", player.publicId},
                        {"name", player.name},
                        {"flagId", player.flagId},
                        {"profileImageId", player.profileImageId},
                        {"soft", player.soft},
                        {"hard", player.hard},
                        {"receivedChests", player.receivedChests},
                        {"maxTrophies", player.maxTrophies},
                        {"rewardedTutorialRaces", player.rewardedTutorialRaces},
                        {"tourTrophies", player.tourTrophies},
                        {"pendingChests", player.pendingChests}};
    // The kind isn't stored with the items: the outer position is the kind, so reordering ItemKind
    // would assign saved items to the wrong lists.
    nlohmann::json items = nlohmann::json::array();
    for (const auto& list : player.items) {
        nlohmann::json entries = nlohmann::json::array();
        for (const auto& item : list) {
            entries.push_back(
                {{"id", item.id}, {"quantity", item.quantity}, {"level", item.level}, {"owned", item.owned}, {"isNew", item.isNew}});
        }
        items.push_back(std::move(entries));
    }
    json["items"] = std::move(items);
    json["decks"] = player.decks;
    nlohmann::json bestTimes = nlohmann::json::object();
    for (const auto& [track, best] : player.bestTimes) bestTimes[track] = {{"seconds", best.seconds}, {"carId", best.carId}};
    json["bestTimes"] = std::move(bestTimes);
    nlohmann::json slots = nlohmann::json::array();
    for (const auto& slot : player.slots) slots.push_back(WriteChest(slot));
    json["slots"] = std::move(slots);
    json["dailyChest"] = WriteChest(player.dailyChest);
    json["freeChest"] = WriteChest(player.freeChest);
    nlohmann::json deliveries = nlohmann::json::array();
    for (const auto& delivery : player.deliveries) deliveries.push_back({{"packId", delivery.packId}, {"dueMs", delivery.dueMs}});
    json["deliveries"] = std::move(deliveries);
    json["freePacks"] = player.freePacks;
    return json;
}

// Throws on a missing key, a wrong type or a failed check, so a caller receives a complete player
// or none.
StandInPlayer ReadPlayer(const nlohmann::json& json) {
    StandInPlayer player;
    player.accessToken = json.at("accessToken").get<std::string>();
    player.publicId = json.at("publicId").get<std::string>();
    player.name = json.at("name").get<std::string>();
    player.flagId = json.at("flagId").get<std::string>();
    player.profileImageId = json.at("profileImageId").get<std::string>();
    player.soft = json.at("soft").get<std::int32_t>();
    player.hard = json.at("hard").get<std::int32_t>();
    player.receivedChests = json.at("receivedChests").get<std::int32_t>();
    player.maxTrophies = json.at("maxTrophies").get<std::int32_t>();
    player.rewardedTutorialRaces = json.at("rewardedTutorialRaces").get<std::int32_t>();
    player.tourTrophies = json.at("tourTrophies").get<std::map<std::string, std::int32_t>>();
    player.pendingChests = json.at("pendingChests").get<std::vector<std::string>>();
    const auto& items = json.at("items");
    // Checked before the loop below indexes by kind: with six lists, the seventh index would be
    // out of range.
    if (!items.is_array() || items.size() != ItemKindCount) throw std::invalid_argument("a player needs seven item lists");
    for (std::size_t kind = 0; kind < ItemKindCount; ++kind) {
        for (const auto& entry : items[kind]) {
            player.items[kind].push_back(StandInItem{entry.at("id").get<std::string>(), entry.at("quantity").get<std::int32_t>(),
                                                     entry.at("level").get<std::int32_t>(), entry.at("owned").get<bool>(),
                                                     entry.at("isNew").get<bool>()});
        }
    }
    // Each deck must supply an id for every kind; a shorter array throws during the conversion.
    player.decks = json.at("decks").get<std::vector<std::array<std::string, ItemKindCount>>>();
    for (const auto& [track, best] : json.at("bestTimes").items()) {
        player.bestTimes[track] = StandInBestTime{best.at("seconds").get<float>(), best.at("carId").get<std::string>()};
    }
    // Null entries are added as empty slots, so a chest in the third slot is still in the third
    // after loading.
    for (const auto& slot : json.at("slots")) player.slots.push_back(ReadChest(slot));
    player.dailyChest = ReadChest(json.at("dailyChest"));
    player.freeChest = ReadChest(json.at("freeChest"));
    // Files written before timed and free packs were kept lack both lists.
    if (const auto deliveries = json.find("deliveries"); deliveries != json.end()) {
        for (const auto& delivery : *deliveries)
            player.deliveries.push_back({delivery.at("packId").get<std::string>(), delivery.at("dueMs").get<std::int64_t>()});
    }
    // Without the key the list keeps its initial value.
    if (json.contains("freePacks")) player.freePacks = json.at("freePacks").get<std::vector<std::string>>();
    // A number that fits a double but not a float, such as 1e39, can become infinite in the
    // conversion above. JSON text has no form for such a value, and the library would write it as
    // null, which could not be read back as a number.
    for (const auto& [track, best] : player.bestTimes) {
        if (!std::isfinite(best.seconds)) throw std::invalid_argument("a best time of track " + track + " is not a number");
    }
    if (player.accessToken.empty() || player.decks.empty()) throw std::invalid_argument("a player needs a token and a deck");
    return player;
}

}  // namespace torvane::standin
