/*
 * Checks how a PrivateProfile is put together from a login answer in JSON, the shipped config and
 * values stored on the device. Tests edit the fixture's answer, or a fresh one for each damaged
 * case, and only then build, because a profile is compared with what the answer held at that
 * moment. Bad input falls into two groups: some is mended with a default, a reset or a dropped
 * entry, while the rest makes construction throw ProfileConstructionError with a message naming
 * the part at fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/RecordingAnalytics.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;
using testing::LoginAnswerJson;
using testing::ShippedConfig;

class ProfileConstructionTest : public ::testing::Test {
protected:
    // Takes the answer as a parameter instead of using the member, so the damaged cases can pass
    // their own copy. The JSON goes through ReadLoginAnswer first, so an exception from either the
    // reading or the constructor reaches the caller.
    std::unique_ptr<PrivateProfile> Build(const Json& answer) const {
        return std::make_unique<PrivateProfile>(testing::ReadLoginAnswer(answer), std::make_shared<testing::RecordingAnalytics>(),
                                                ShippedConfig());
    }
    // Returns a reference into the fixture's answer, so erasing or assigning through it changes
    // what a later Build(answer) reads. Edits made after Build are not part of what these tests
    // check.
    Json& Profile() { return answer["Profile"]; }

    testing::PreferenceFile prefs;
    Json answer = LoginAnswerJson();
};

TEST_F(ProfileConstructionTest, AbsentValuesTakeTheirDefaults) {
    Profile().erase("SoftCurrency");
    Profile().erase("HardCurrency");
    Profile().erase("Name");
    Profile().erase("BestTimes");
    Profile().erase("TourTrophies");
    auto profile = Build(answer);
    EXPECT_EQ(profile->SoftCurrency(), 0);
    EXPECT_EQ(profile->HardCurrency(), 0);
    EXPECT_EQ(profile->Name(), "Player");
    EXPECT_EQ(profile->MaxTrophies(), 0);
    EXPECT_EQ(profile->Trophies(), 0);
    // The tour and track ids come from the config, so the zeros here stand for known entries
    // without a stored result, not for unknown ids.
    EXPECT_EQ(profile->GetTourTrophies(ShippedConfig()->Tours().begin()->first), 0);
    EXPECT_EQ(profile->GetBestTime(ShippedConfig()->Tracks().begin()->first), 0.0f);
}

TEST_F(ProfileConstructionTest, TheAnswerFillsTheConfiguredItemsDecksAndChests) {
    // A freshly generated id matches no configured car. The item count below must still equal the
    // config's count, so this entry has to be dropped rather than added or refused.
    Profile()["Cars"].push_back({{"itemId", UniqueId::Generate().ToString()}, {"quantity", 99}});
    // Five entries meet four slots. The unknown id in second place must leave slot 1 empty without
    // moving the later chests forward, and the fifth entry has no slot to go to.
    Profile()["ChestSlots"]["chests"] = Json::array({{{"id", testing::WoodenChest}, {"tour", 2}, {"avaiableAdAccelerations", 3}},
                                                     {{"id", UniqueId::Generate().ToString()}},
                                                     {{"id", testing::SilverChest}, {"lockedUntil", "2026-03-01T13:00:00.0000000Z"}},
                                                     {{"id", testing::SilverChest}},
                                                     {{"id", testing::SilverChest}}});
    Profile()["ChestSlots"]["dailyChest"]["unlockPoints"] = 40;
    // The daily chest does not keep this 3: it is expected at tour 1, the same as MaxTour(), while
    // the chest in slot 0 keeps the tour 2 it was sent with.
    Profile()["ChestSlots"]["dailyChest"]["tour"] = 3;
    Profile()["ChestSlots"]["pendingChests"] = Json::array({{{"id", testing::SilverChest}}, {{"id", UniqueId::Generate().ToString()}}});
    Profile()["MaxTrophies"] = 450;
    auto profile = Build(answer);
    const auto& config = *ShippedConfig();

    EXPECT_EQ(profile->MaxTrophies(), 450);
    EXPECT_EQ(profile->MaxTour(), 1);
    auto& inventory = profile->Inventory();
    EXPECT_EQ(inventory.GetItems<CarData::CarItem>().size(), config.Cars().Count());
    const auto car = inventory.GetItem<CarData::CarItem>(config.Cars().begin()->first);
    EXPECT_EQ(car->Amount(), 10);
    EXPECT_TRUE(car->Owned() && car->Equipped() && !car->IsNew());
    // The second configured car is not in the answer's list, yet the inventory still holds an item
    // for it, with amount 0 and not owned. Callers can therefore look up a configured car without
    // the server having listed it.
    const auto unlisted = inventory.GetItem<CarData::CarItem>(std::next(config.Cars().begin())->first);
    EXPECT_EQ(unlisted->Amount(), 0);
    EXPECT_FALSE(unlisted->Owned());

    ASSERT_EQ(profile->Decks().size(), 2u);
    // The deck must refer to the inventory's own car item, so that a change to the item shows in
    // both places.
    EXPECT_EQ(profile->Decks()[0]->GetCar(), car);
    EXPECT_EQ(profile->Decks()[0]->GetAbilities().size(), 3u);
    EXPECT_NE(profile->Decks()[0]->GetAbilities()[0], profile->Decks()[1]->GetAbilities()[0]);

    auto& chests = profile->ChestInventory();
    ASSERT_EQ(chests.ChestSlots().size(), 4u);
    EXPECT_EQ(chests.GetChestFromSlot(0)->GetUniqueId().ToString(), testing::WoodenChest);
    EXPECT_EQ(chests.GetChestFromSlot(0)->Tour, 2);
    EXPECT_EQ(chests.GetChestFromSlot(0)->AvaiableAdAccelerations, 3);
    EXPECT_FALSE(chests.GetChestFromSlot(0)->LockedUntil);
    EXPECT_TRUE(chests.IsChestSlotEmpty(1));
    // The answer writes seven fractional digits and the expected value none; both must parse to
    // the same instant.
    EXPECT_EQ(chests.GetChestFromSlot(2)->LockedUntil, DateTime::TryParseIso8601("2026-03-01T13:00:00Z"));
    EXPECT_EQ(chests.GetChestFromSlot(3)->GetUniqueId().ToString(), testing::SilverChest);
    EXPECT_EQ(chests.GetDailyChest()->CurrentUnlockPoints, 40);
    EXPECT_EQ(chests.GetDailyChest()->Tour, 1);
    EXPECT_EQ(chests.GetFreeChest()->Tour, 1);
    // Two pending chests were sent, one with an unknown id, so one remains.
    EXPECT_EQ(chests.GetPendingChests().Count(), 1u);
}

// One way to spoil a good answer. The damage function edits the JSON in place, and the message is
// a fragment that must occur somewhere in the exception's text, not the whole of it.
struct DamagedCase {
    const char* name;
    std::function<void(Json&)> damage;
    const char* message;
};

TEST_F(ProfileConstructionTest, AnAnswerItCannotBuildFromSaysWhatWasWrong) {
    // Real config ids are needed here: the duplicate car must be a known one, and the engine id
    // must exist so that the deck fails on the item's kind and not on an unknown id.
    const auto& config = *ShippedConfig();
    const std::string car = config.Cars().begin()->first.ToString();
    const std::string engine = config.CarEngines().begin()->first.ToString();
    const std::vector<DamagedCase> cases = {
        {"no profile", [](Json& a) { a.erase("Profile"); }, "holds no Profile"},
        {"no metadata and no engines", [](Json& a) { a["Profile"].erase("Metadata"), a["Profile"].erase("Engines"); },
         "lacks Metadata, Engines"},
        {"no decks", [](Json& a) { a["Profile"].erase("Decks"); }, "lacks Decks"},
        {"no chest slots", [](Json& a) { a["Profile"].erase("ChestSlots"); }, "lacks ChestSlots"},
        {"a car listed twice",
         [&](Json& a) {
             // The answer already lists the first configured car, so a second entry makes it a
             // duplicate even though the quantities differ.
             a["Profile"]["Cars"].push_back({{"itemId", car}, {"quantity", 1}});
         },
         "twice in Cars"},
        {"a deck car not configured", [](Json& a) { a["Profile"]["Decks"][1]["Car"]["Id"] = UniqueId::Generate().ToString(); },
         "deck 1 Car"},
        {"a deck car that is an engine", [&](Json& a) { a["Profile"]["Decks"][0]["Car"]["Id"] = engine; }, "names an item of another kind"},
        {"a deck without a gearbox", [](Json& a) { a["Profile"]["Decks"][0].erase("Gearbox"); }, "deck 0 Gearbox is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new answer, so one case's damage cannot cause the next one's
        // error.
        Json damaged = LoginAnswerJson();
        c.damage(damaged);
        try {
            Build(damaged);
            // Records a failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught here and would end the test.
            ADD_FAILURE() << "built";
        } catch (const ProfileConstructionError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

TEST_F(ProfileConstructionTest, StoredValuesFromThisInstallationAreReadAndMended) {
    PreferenceStore::SetInt(PrivateProfile::SelectedDeckKey, 3);
    PreferenceStore::SetInt(PrivateProfile::TotalRacesKey, 2);
    // The text breaks off after the comma, so it is not valid JSON. Although Intro appears in it
    // as 1, nothing is salvaged and the step counts as unfinished.
    PreferenceStore::SetString(TutorialProfile::Key, "{\"Intro\":1,");
    // Capturing has to start before Build, since the warning is logged during construction.
    testing::LogCapture log;
    auto profile = Build(answer);
    EXPECT_EQ(profile->RaceCount(), 2);
    // Two decks: a stored third deck from another account is reset, so races can still start.
    EXPECT_EQ(profile->SelectedDeckIndex(), 0);
    EXPECT_EQ(&profile->SelectedDeck(), profile->Decks()[0].get());
    EXPECT_FALSE(profile->IsTutorialStepFinished(TutorialProfile::TutorialStep::Intro));
    EXPECT_TRUE(log.Contains("tutorial progress is damaged"));
}

// A negative tour does not stop construction: the chest stays in its slot with tour 0 and a usable
// item list, and the log names the rejected value.
TEST_F(ProfileConstructionTest, ANegativeTourFromTheServerIsRefused) {
    Profile()["ChestSlots"]["chests"][0]["tour"] = -3;
    testing::LogCapture log;
    auto profile = Build(answer);
    const auto chest = profile->ChestInventory().GetChestFromSlot(0);
    EXPECT_EQ(chest->Tour, 0);
    EXPECT_NE(chest->Items(), nullptr);
    EXPECT_TRUE(log.Contains("names tour -3"));
}

}  // namespace
}  // namespace torvane
