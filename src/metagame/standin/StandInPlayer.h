#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace torvane::standin {

// The seven kinds of cards a player holds, in the order of the login answer's lists.
enum class ItemKind { Car, Engine, Intake, BrakingSystem, Gearbox, SteeringSystem, Suspension };
inline constexpr std::size_t ItemKindCount = 7;
// "Cars", "Engines", ...: the login answer's list of the kind.
const char* ListKey(ItemKind kind);
// "Car", "Engine", ...: the kind's slot in a deck.
const char* DeckKey(ItemKind kind);

struct StandInItem {
    std::string id;
    std::int32_t quantity = 0;
    std::int32_t level = 0;  // the master part's level
    bool owned = false;
    bool isNew = false;
};

struct StandInChest {
    std::string id;
    std::int32_t tour = 0;
    // Unix milliseconds; none for a slot chest not started, or a daily or free chest never opened.
    std::optional<std::int64_t> lockedUntilMs;
    std::int32_t unlockPoints = 0;
};

// A bought pack whose rewards wait for their delivery time.
struct StandInDelivery {
    std::string packId;
    std::int64_t dueMs = 0;  // Unix milliseconds
};

struct StandInBestTime {
    float seconds = 0.0f;
    std::string carId;
};

// What the metagame server keeps of one player: the whole truth the login answer is made from.
struct StandInPlayer {
    std::string accessToken;
    std::string publicId;
    std::string name = "Player";
    std::string flagId;
    std::string profileImageId;
    std::int32_t soft = 0;
    std::int32_t hard = 0;
    std::int32_t receivedChests = 0;
    std::int32_t maxTrophies = 0;
    std::int32_t rewardedTutorialRaces = 0;
    std::array<std::vector<StandInItem>, ItemKindCount> items;
    // Each deck holds one item id per kind.
    std::vector<std::array<std::string, ItemKindCount>> decks;
    std::map<std::string, std::int32_t> tourTrophies;
    std::map<std::string, StandInBestTime> bestTimes;
    std::vector<std::optional<StandInChest>> slots;
    std::optional<StandInChest> dailyChest;
    std::optional<StandInChest> freeChest;
    std::vector<std::string> pendingChests;
    std::vector<StandInDelivery> deliveries;
    // Free packs already granted; each is granted once.
    std::vector<std::string> freePacks;

    std::int32_t TotalTrophies() const;
    StandInItem* FindItem(ItemKind kind, const std::string& id);
    const StandInItem* FindItem(ItemKind kind, const std::string& id) const;
    bool InAnyDeck(const std::string& id) const;
};

// balance + change, held to the range of a balance instead of wrapping.
std::int32_t CappedSum(std::int32_t balance, std::int64_t change);

// The store's own file form; reading fails (std::exception) on a record it cannot trust.
nlohmann::json WritePlayer(const StandInPlayer& player);
StandInPlayer ReadPlayer(const nlohmann::json& json);

}  // namespace torvane::standin
