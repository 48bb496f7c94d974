/*
 * Holds the route strings that the providers copy into std::string for each request or
 * subscription. The constants are typed nowhere else in the providers, so a route is changed here
 * alone.
 */
#pragma once

#include <string_view>

namespace torvane {

// Every route of the game's providers: server type, handler, method.
struct MetagameRoutes {
    // A static constexpr member is implicitly inline, so the header can be included in many places
    // without a separate definition.
    static constexpr std::string_view Authenticate = "metagame.playerHandler.authenticate";
    static constexpr std::string_view MetagameHashes = "metagame.metagameHandler.metagameHashes";
    static constexpr std::string_view FindMatch = "metagame.matchmakingHandler.findMatch";
    static constexpr std::string_view CancelFindMatch = "metagame.matchmakingHandler.cancel";
    static constexpr std::string_view TutorialMatchFinish = "metagame.matchmakingHandler.tutorialMatchFinish";
    // Not a request: MatchProvider subscribes to this name and unsubscribes from it with the same
    // constant. It has two parts, with no handler between them.
    static constexpr std::string_view MatchFoundPush = "metagame.matchFoundPush";
    static constexpr std::string_view ChangeName = "metagame.playerHandler.changeName";
    static constexpr std::string_view EquipItemOnDeck = "metagame.playerHandler.equipItemOnDeck";
    static constexpr std::string_view GetFreeCoins = "metagame.playerHandler.getFreeCoins";
    static constexpr std::string_view PostTime = "metagame.rankingHandler.postTime";
    // The constant and the server's method differ in wording here, as they do for the trophy list
    // below, so search for both when tracing a call.
    static constexpr std::string_view GetTimeRankings = "metagame.rankingHandler.getTop20Leaders";
    static constexpr std::string_view GetTrophyRankings = "metagame.rankingHandler.getTopTrophy20Leaders";
    static constexpr std::string_view BuyPack = "metagame.packHandler.buyPack";
    static constexpr std::string_view BuyCarUpgrade = "metagame.itemHandler.buyCarUpgrade";
    static constexpr std::string_view StartUnlockingChest = "metagame.chestHandler.startUnlocking";
    // Takes the slot and the cost in "Gems", while the plain open below takes only the slot.
    static constexpr std::string_view OpenChestEarly = "metagame.chestHandler.openEarly";
    static constexpr std::string_view OpenChest = "metagame.chestHandler.open";
    // Takes "ChestId" instead of a slot index.
    static constexpr std::string_view OpenPendingChest = "metagame.chestHandler.openPending";
    static constexpr std::string_view OpenDailyChest = "metagame.chestHandler.openDaily";
    static constexpr std::string_view OpenFreeChest = "metagame.chestHandler.openFree";
};

}  // namespace torvane
