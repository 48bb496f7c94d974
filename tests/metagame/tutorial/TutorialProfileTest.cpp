/*
 * Checks how tutorial progress is counted, saved as JSON under one preference key, and read back
 * from text that may be damaged. The tests change or read a profile, then compare sub-steps, the
 * finished state or the exact saved string. The fixture's preference file is shared by the
 * profiles built within one test: they write to the same key, so a string comparison sees the
 * latest write.
 */
#include "metagame/tutorial/TutorialProfile.h"

#include <gtest/gtest.h>

#include <vector>

#include "metagame/support/PreferenceFile.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using Step = TutorialProfile::TutorialStep;
using platform::engine::PreferenceStore;

class TutorialProfileTest : public ::testing::Test {
protected:
    testing::PreferenceFile prefs;
};

TEST_F(TutorialProfileTest, FirstStartHasNoProgress) {
    TutorialProfile tutorial(TutorialProfile::Load());
    for (int step = 0; step < TutorialProfile::StepCount; ++step) {
        EXPECT_EQ(tutorial.GetSubStep(static_cast<Step>(step)), 0);
        EXPECT_FALSE(tutorial.IsStepFinished(static_cast<Step>(step)));
    }
    // Loading and querying must leave the store untouched, so a first start does not create the
    // key.
    EXPECT_FALSE(PreferenceStore::HasKey(TutorialProfile::Key));
}

// Upgrade is finished at 2, while SecondRace at 2 is not and Intro needs just 1. Step value 9,
// past the named steps, stays unfinished even after being set to 1.
TEST_F(TutorialProfileTest, OnlyUpgradeFinishesPastOne) {
    struct Case {
        Step step;
        int subStep;
        bool finished;
    };
    const std::vector<Case> cases = {
        {Step::Upgrade, 2, true}, {Step::Upgrade, 0, false},    {Step::OpenChest, 3, false},
        {Step::Intro, 1, true},   {Step::SecondRace, 2, false}, {static_cast<Step>(9), 1, false},
    };
    TutorialProfile tutorial;
    for (const auto& c : cases) {
        tutorial.SetStepTo(c.step, c.subStep);
        EXPECT_EQ(tutorial.IsStepFinished(c.step), c.finished) << static_cast<int>(c.step) << "/" << c.subStep;
    }
}

TEST_F(TutorialProfileTest, EveryChangeIsSavedInStepOrder) {
    TutorialProfile tutorial;
    // The step that is saved last is set first, so text written in call order would fail the
    // comparison below.
    tutorial.SetStepTo(Step::SetNameAndFlag, 1);
    tutorial.SetStepTo(Step::Intro, 1);
    tutorial.SetStepTo(Step::FirstRace, 1);
    tutorial.SetStepTo(Step::Upgrade, 2);
    tutorial.SetStepTo(Step::SecondRace, 1);
    prefs.Reload();
    EXPECT_EQ(PreferenceStore::GetString(TutorialProfile::Key),
              R"({"Intro":1,"FirstRace":1,"Upgrade":2,"SecondRace":1,"ThirdRace":0,"OpenChest":0,"SetNameAndFlag":1})");
    TutorialProfile again(TutorialProfile::Load());
    EXPECT_EQ(again.GetSubStep(Step::Upgrade), 2);
    EXPECT_TRUE(again.IsStepFinished(Step::SetNameAndFlag));
}

TEST_F(TutorialProfileTest, SkipsFinishWhatTheyCover) {
    TutorialProfile upToThird;
    upToThird.SkipUpToRace(3);
    for (Step step : {Step::Intro, Step::FirstRace, Step::SecondRace, Step::ThirdRace, Step::SetNameAndFlag})
        EXPECT_TRUE(upToThird.IsStepFinished(step));
    EXPECT_EQ(upToThird.GetSubStep(Step::Upgrade), 0);
    EXPECT_EQ(upToThird.GetSubStep(Step::OpenChest), 0);

    // A default-constructed profile starts at zero and does not pick up what upToThird has just
    // saved.
    TutorialProfile none;
    none.SkipUpToRace(0);
    EXPECT_FALSE(none.IsStepFinished(Step::Intro));

    TutorialProfile all;
    all.SkipAll();
    EXPECT_EQ(PreferenceStore::GetString(TutorialProfile::Key),
              R"({"Intro":1,"FirstRace":1,"Upgrade":3,"SecondRace":1,"ThirdRace":1,"OpenChest":1,"SetNameAndFlag":1})");
}

TEST_F(TutorialProfileTest, DamagedTextIsReportedAndReadAsNoProgress) {
    struct Case {
        const char* text;
        int upgrade;
        int intro;
        bool reported;
    };
    // A bad entry costs only itself: with Upgrade 1.5 and Intro 1, Upgrade reads 0 and Intro stays
    // 1. Text that is cut short or is not an object gives 0 for both.
    const std::vector<Case> cases = {
        {R"({"Upgrade":1})", 1, 0, false},
        {R"({"Upgrade":1,"Intro":"done","Bonus":4})", 1, 0, true},
        {R"({"Upgrade":1.5,"Intro":1})", 0, 1, true},
        {R"([1,2,3])", 0, 0, true},
        {R"({"Intro":1)", 0, 0, true},
        {"", 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::LogCapture log;
        TutorialProfile tutorial(TutorialProfile::ReadSaved(c.text));
        EXPECT_EQ(tutorial.GetSubStep(Step::Upgrade), c.upgrade);
        EXPECT_EQ(tutorial.GetSubStep(Step::Intro), c.intro);
        EXPECT_EQ(!log.Lines(platform::engine::LogType::Error).empty(), c.reported);
    }
}

}  // namespace
}  // namespace torvane
