#include <gtest/gtest.h>

#include "config/database/ConfigDatabase.h"
#include "config/files/MetagameConfig.h"
#include "race/TutorialConstants.h"

namespace torvane {
namespace {

TEST(TutorialContent, TheCoachDrivesItsOwnCarWhichNoBotIsGiven) {
    const auto database = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    MetagameConfig::ResetInstance();
    ASSERT_TRUE(database->LoadLocal().IsCompletedSuccessfully());
    const auto coach = database->Cars().Find(TutorialConstants::CoachCarId());
    ASSERT_NE(coach, nullptr);
    ASSERT_NE(coach->Config(), nullptr);
    // Unlocked after the last tour, so the tour screens never draw it for a bot.
    for (const auto& [id, tour] : database->Tours()) EXPECT_GT(coach->Config()->UnlockedTour(), tour->Config()->Tour());
}

}  // namespace
}  // namespace torvane
