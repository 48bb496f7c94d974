/*
 * Builds the JSON of a login answer and turns it into a ProfileResponse. Ids of cars, parts,
 * tours, flags and images are looked up in the shipped configuration, while the chest ids are
 * written out. A test calls LoginAnswerJson, changes fields in its own copy, and passes that to
 * ReadLoginAnswer.
 */
#pragma once

#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/json/JsonMapping.h"
#include "metagame/responses/ProfileResponse.h"
#include "metagame/support/ShippedConfig.h"

namespace torvane::testing {

// A login answer over the shipped configuration that a test edits before reading it: two
// balances, two tours' trophies, the first car and part of each kind owned at level 1, two
// decks of those items, a wooden chest in slot 0, the daily and the free chest.
inline Json LoginAnswerJson() {
    // The reference stays valid because ShippedConfig keeps its pointer in a static.
    const auto& config = *ShippedConfig();
    // Takes the first entry in the table's own order, so the table must not be empty. Owned items
    // and decks both use it, so a deck names only items the profile owns.
    const auto first = [](const auto& table) { return table.begin()->second->GetUniqueId().ToString(); };
    // The quantity is separate from ownership: an item with quantity 0 is still marked as owned.
    const auto owned = [](const std::string& id, int quantity) {
        return Json{{"itemId", id},
                    {"quantity", quantity},
                    {"metadata", {{"isEquipped", true}, {"isOwned", true}, {"isNew", false}, {"parts", {{"master", 1}}}}}};
    };
    // Deck keys are singular, such as "Engine", whereas the profile's lists of owned items are
    // plural.
    Json deck = {{"Car", {{"Id", first(config.Cars())}}},
                 {"Engine", {{"Id", first(config.CarEngines())}}},
                 {"BrakingSystem", {{"Id", first(config.CarBrakingSystems())}}},
                 {"Intake", {{"Id", first(config.CarIntakes())}}},
                 {"Gearbox", {{"Id", first(config.CarGearboxes())}}},
                 {"SteeringSystem", {{"Id", first(config.CarSteeringSystems())}}},
                 {"Suspension", {{"Id", first(config.CarSuspensions())}}}};
    // Two entries are read below, so the configuration needs at least two tours.
    auto tours = config.Tours().Values();
    // Both decks are copies of the same value, so they start out equal. The car has quantity 10
    // and the engine 2; the other parts have 0.
    Json profile = {
        {"Name", "Ada"},
        {"AccessToken", "6f3c2a10-52b1-4c1e-9a55-3f2d7c1b9e01"},
        {"PublicId", "0b7e4d21-9c3f-4a2e-8d11-5e6f7a8b9c0d"},
        {"SoftCurrency", 500},
        {"HardCurrency", 40},
        {"TourTrophies", {{tours[0]->GetUniqueId().ToString(), 30}, {tours[1]->GetUniqueId().ToString(), 45}}},
        {"BestTimes", Json::object()},
        {"FlagId", config.Flags().begin()->second->GetUniqueId().ToString()},
        {"ProfileImageId", config.ProfileImages().begin()->second->GetUniqueId().ToString()},
        {"Metadata", {{"ReceivedChests", 0}}},
        {"Cars", Json::array({owned(first(config.Cars()), 10)})},
        {"Engines", Json::array({owned(first(config.CarEngines()), 2)})},
        {"Intakes", Json::array({owned(first(config.CarIntakes()), 0)})},
        {"BrakingSystems", Json::array({owned(first(config.CarBrakingSystems()), 0)})},
        {"Gearboxes", Json::array({owned(first(config.CarGearboxes()), 0)})},
        {"SteeringSystems", Json::array({owned(first(config.CarSteeringSystems()), 0)})},
        {"Suspensions", Json::array({owned(first(config.CarSuspensions()), 0)})},
        {"Decks", Json::array({deck, deck})},
        {"ChestSlots",
         {{"dailyChest", {{"id", "c5a82d00-2015-52fa-b4f5-303f2f3f3fa3"}, {"tour", 0}, {"unlockPoints", 0}, {"lockedUntil", nullptr}}},
          {"freeChest", {{"id", "0d7f3d33-c2d7-5181-85a5-1e2b643c6d00"}, {"tour", 0}, {"unlockPoints", 0}, {"lockedUntil", nullptr}}},
          {"chests", Json::array({{{"id", "d47e3f64-f0f0-5d68-9948-9fe74a12507e"}, {"tour", 1}, {"lockedUntil", nullptr}}})},
          {"pendingChests", Json::array()}}},
    };
    // The code is the string "200", not a number.
    return Json{{"Code", "200"}, {"Msg", ""}, {"Profile", profile}};
}

// Goes through text, so the edited answer is parsed from a string rather than mapped from the
// object in memory.
inline ProfileResponse ReadLoginAnswer(const Json& answer) { return ReadJsonText<ProfileResponse>(answer.dump()); }

// The same id as the chest in the slot list above; the two must change together.
inline constexpr const char* WoodenChest = "d47e3f64-f0f0-5d68-9948-9fe74a12507e";
// Not part of the answer, so a test that uses it brings in a chest the profile doesn't have yet.
inline constexpr const char* SilverChest = "e1fee45e-082e-5ea6-b72c-73263dd82dca";
// Must match the dailyChest id in the answer.
inline constexpr const char* DailyChest = "c5a82d00-2015-52fa-b4f5-303f2f3f3fa3";

}  // namespace torvane::testing
