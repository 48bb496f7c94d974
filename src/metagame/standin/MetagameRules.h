#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/cars/ACarPartConfig.h"
#include "config/cars/ACarPartConfigJson.h"
#include "config/chests/ChestData.h"
#include "config/chests/ChestDataJson.h"
#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "metagame/standin/StandInPlayer.h"

namespace torvane::standin {

// A refusal, as the metagame server words it.
struct RuleError {
    std::string code;
    std::string message;
};

// What a route gives back: an error, or success with or without an answer body.
struct RuleAnswer {
    std::optional<RuleError> error;
    std::optional<nlohmann::json> body;

    static RuleAnswer Refuse(std::string code, std::string message) {
        return {RuleError{std::move(code), std::move(message)}, std::nullopt};
    }
    static RuleAnswer Done() { return {}; }
    static RuleAnswer With(nlohmann::json body) { return {std::nullopt, std::move(body)}; }
};

// The metagame server's own rules over a player's record: what the client applies locally, the
// server decides here again from the configuration, never from a value the client sent (gem
// costs, prices, free coins, rewards). Not thread-safe; its owner serialises the calls.
class MetagameRules {
public:
    // `nowMs` gives Unix milliseconds; `seed` makes every drawn reward repeatable.
    MetagameRules(std::shared_ptr<const ConfigDatabase> config, std::function<std::int64_t()> nowMs, std::uint32_t seed);

    StandInPlayer NewPlayer();
    // {"Code":"200","Msg":"","Profile":{...}}: the login answer of the player.
    nlohmann::json ProfileAnswer(const StandInPlayer& player) const;
    // {"Hashes":{file: hash}} for every requested file the configuration knows.
    nlohmann::json Hashes(const std::vector<std::string>& files) const;

    RuleAnswer Equip(StandInPlayer& player, std::int32_t deckSlot, const std::string& itemId) const;
    RuleAnswer FreeCoins(StandInPlayer& player) const;
    RuleAnswer ChangeName(StandInPlayer& player, const std::string& name, const std::string& flagId, const std::string& imageId) const;
    // As the client's store sells it: the currency chosen by which prices are present, both
    // prices of a soft-and-hard pack, a free pack once per player, a timed pack's rewards held
    // until its delivery time. A pack with a reward part the player cannot be given is refused.
    RuleAnswer BuyPack(StandInPlayer& player, const std::string& packId);
    // Grants the rewards of the player's timed packs whose time has come; true when any was.
    bool DeliverDue(StandInPlayer& player) const;
    RuleAnswer BuyUpgrade(StandInPlayer& player, const std::string& upgradeId, const std::string& itemId,
                          const std::string& partName) const;
    RuleAnswer PostTime(StandInPlayer& player, const std::string& trackId, const std::string& carId, double seconds) const;

    RuleAnswer StartUnlocking(StandInPlayer& player, std::int32_t slot) const;
    RuleAnswer OpenSlot(StandInPlayer& player, std::int32_t slot);
    RuleAnswer OpenEarly(StandInPlayer& player, std::int32_t slot, std::int32_t offeredGems);
    RuleAnswer OpenDaily(StandInPlayer& player);
    RuleAnswer OpenFree(StandInPlayer& player);
    RuleAnswer OpenPending(StandInPlayer& player, const std::string& chestId);

    // A finished versus race of the tour: trophies, prize, daily-chest points and, in the upper
    // half of the field, the next chest of the cycle.
    RuleAnswer ApplyRace(StandInPlayer& player, const std::string& tourId, std::int32_t position);
    // Refused while the player's best trophy count is below the tour's unlock trophies.
    RuleAnswer TourOpen(const StandInPlayer& player, const std::string& tourId) const;
    // The tour's entry fee, taken when a game server admits the player to a match.
    RuleAnswer ChargeEntryFee(StandInPlayer& player, const std::string& tourId) const;
    // The tutorial's rewarded race, paid once per player as the first tour's race.
    RuleAnswer TutorialMatchFinish(StandInPlayer& player, std::int32_t position);

    nlohmann::json TimeRankings(const std::vector<const StandInPlayer*>& players, const StandInPlayer& requestor) const;
    nlohmann::json TrophyRankings(const std::vector<const StandInPlayer*>& players, const StandInPlayer& requestor) const;
    // The racer record of a found match for the player with that deck.
    nlohmann::json MatchProfile(const StandInPlayer& player, std::int32_t deckSlot) const;

    const ConfigDatabase& Config() const { return *_config; }
    std::int64_t NowMs() const { return _nowMs(); }

    // Gems the server charges to open a chest early: the remaining seconds (the whole unlock time
    // for a chest not started) over the seconds one gem buys, rounded up.
    std::int32_t OpenEarlyCost(const StandInChest& chest) const;

private:
    struct CatalogEntry {
        UniqueId id;
        const ACarPartConfig* config;
    };

    const ChestData* ChestRecord(const std::string& id) const;
    nlohmann::json DrawReward(const ChestData& chest, std::int32_t tour);
    void ApplyReward(StandInPlayer& player, const nlohmann::json& reward) const;
    void AddCards(StandInPlayer& player, const std::string& itemId, std::int32_t quantity) const;
    void AddDailyPoints(StandInPlayer& player, std::int32_t points) const;
    std::int32_t Accumulated(const StandInChest& chest, const ChestData& record) const;
    bool SlotChestUnlocking(const StandInChest& chest) const;
    bool SlotChestCanOpen(const StandInChest& chest) const;
    bool TimedChestCanOpen(const StandInChest& chest, const ChestData& record) const;
    void ReLock(StandInChest& chest, const ChestData& record) const;
    std::int32_t MaxTour(const StandInPlayer& player) const;
    RuleAnswer OpenInSlot(StandInPlayer& player, std::int32_t slot);
    std::optional<std::pair<ItemKind, const ACarPartConfig*>> FindCatalogued(const std::string& id) const;

    std::shared_ptr<const ConfigDatabase> _config;
    std::function<std::int64_t()> _nowMs;
    std::mt19937 _random;
    std::array<std::vector<CatalogEntry>, ItemKindCount> _catalog;
};

}  // namespace torvane::standin
