/*
 * Exercises the training track picker and the track preview through their controllers, reading the
 * outcome from their views. The fixture supplies a context whose configuration a test may replace,
 * and records each race the picker asks to start instead of running one. A replacement
 * configuration has to be in place before the picker is opened, since the picker is set up from
 * the context at that point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/database/ConfigDatabaseJson.h"
#include "config/json/JsonMapping.h"
#include "metagame/support/ShippedConfig.h"
#include "platform/ui/Text.h"
#include "screens/ScreenContextStub.h"
#include "screens/rankings/RankingsFixture.h"
#include "screens/training/TrackPreviewController.h"
#include "screens/training/TrainingSelectionController.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

// The shipped configuration, or one whose track table holds only its first track.
class TrainingContext final : public testing::ScreenContextStub {
public:
    std::shared_ptr<ConfigDatabase> config() const override { return database; }

    // Public and replaceable, so one test can install a smaller configuration while the others
    // keep the shipped one.
    std::shared_ptr<ConfigDatabase> database = torvane::testing::ShippedConfig();
};

// The pop-up stack and navigator live in the context, while the loader and UI context are rebuilt
// for each test in SetUp.
class TrainingScreensTest : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
    }
    // Returns a picker that is set up and presented. Its start callback appends the mode and track
    // id to the started list, which is how a test sees what would have been raced.
    std::shared_ptr<TrainingSelectionController> Open() {
        auto training = std::make_shared<TrainingSelectionController>(
            *ui, [this](GameMode mode, const TrackData& track) { started.emplace_back(mode, track.Id()); });
        training->Setup(context, false);
        training->Present(false);
        return training;
    }

    TrainingContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
    std::vector<std::pair<GameMode, UniqueId>> started;
};

TEST_F(TrainingScreensTest, OpensOnTheSecondTrackAndTheArrowsStopAtTheEnds) {
    auto training = Open();
    const int tracks = static_cast<int>(context.config()->Tracks().Count());
    // Index 1 needs a neighbour on both sides for the arrow checks to mean something, so fewer
    // than three tracks ends the test here.
    ASSERT_GE(tracks, 3);
    EXPECT_EQ(training->CurrentTrack(), 1);
    EXPECT_TRUE(training->view()->PrevEnabled());
    EXPECT_EQ(training->view()->BestTime().text(), std::string(TrainingSelectionView::BestTimeKey) + " --:--:---") << "never finished";
    // Clicks further than the list is long. From index 1 the end is reached after tracks - 2
    // clicks, so the last four must change nothing; wrapping round would leave another index.
    for (int i = 0; i < tracks + 2; ++i) training->OnNextClicked();
    EXPECT_EQ(training->CurrentTrack(), tracks - 1);
    EXPECT_FALSE(training->view()->NextEnabled());
    for (int i = 0; i < tracks + 2; ++i) training->OnPrevClicked();
    EXPECT_EQ(training->CurrentTrack(), 0);
    EXPECT_FALSE(training->view()->PrevEnabled());

    training->OnToggleTrainingClicked();
    EXPECT_EQ(training->TrainingPlayers(), 4);
    // The arrows left the picker on index 0, so the recorded id has to be that of the first track
    // in the configuration. A callback still holding the opening track would give the second one.
    training->Start(GameMode::TimeTrial);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].second, context.config()->Tracks().begin()->first) << "the race of the shown track";
}

// The usual opening index 1 does not exist here, so the picker has to fall back to 0 with both
// arrows disabled.
TEST_F(TrainingScreensTest, AOneTrackConfigurationOpensOnThatTrack) {
    auto single = std::make_shared<ConfigDatabase>();
    ReadJsonText(R"({"tracks": [{"id": "00000000-0000-4000-8000-000000000001"}]})", *single);
    // Called after the JSON has been read into the database and before the picker uses it, the
    // last step in building a configuration by hand.
    single->Loaded();
    context.database = single;
    auto training = Open();
    EXPECT_EQ(training->CurrentTrack(), 0);
    EXPECT_FALSE(training->view()->NextEnabled());
    EXPECT_FALSE(training->view()->PrevEnabled());
}

TEST_F(TrainingScreensTest, TrackPreviewShowsTheLapsOrTutorialWithTheLogo) {
    // The lap count goes into the text unchanged, without a singular form, so one lap reads "1
    // LAPS". Tutorial mode ignores the count: its 2 laps never appear, and it is the one case that
    // shows the logo.
    struct Case {
        GameMode mode;
        int laps;
        const char* shown;
        bool logo;
    } cases[] = {
        {GameMode::Versus, 1, "1 LAPS", false}, {GameMode::TimeTrial, 3, "3 LAPS", false}, {GameMode::Tutorial, 2, "TUTORIAL", true}};
    for (const Case& c : cases) {
        auto preview = std::make_shared<TrackPreviewController>(*ui);
        // The view is filled by Setup alone, which is why the texts can be read without presenting
        // the preview.
        preview->Setup(context, "tracks.missing_key", c.laps, c.mode);
        EXPECT_EQ(preview->view()->Laps().text(), c.shown);
        EXPECT_EQ(preview->view()->LogoShown(), c.logo);
        EXPECT_EQ(preview->view()->TrackName().text(), "tracks.missing_key") << "a missing key shows itself";
        preview->Dismiss();
    }
}

}  // namespace
}  // namespace torvane::screens
