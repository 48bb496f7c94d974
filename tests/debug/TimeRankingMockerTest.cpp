/*
 * Plays a canned rankings document into a real rankings view and checks when it arrives, how tab
 * clicks travel, and what a bad document leaves behind. The fixture builds a canvas, an object for
 * the mocker and the view below it; a test then adds the mocker and advances the main loop in
 * fixed frames. Time scale and data folder are process-wide settings, so the fixture puts both
 * back after a test.
 */
#include "debug/TimeRankingMocker.h"

#include <fstream>

#include <gtest/gtest.h>

#include "config/tours/TrackDataJson.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/rankings/TimeRankingView.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "views/ResourcePoolViewLoader.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;
using platform::engine::Resources;
using screens::TimeRankingView;

const UniqueId kHarbour = UniqueId::Parse("9f071e31-799b-5336-aa79-b7cd55f01fba");
const UniqueId kCanyon = UniqueId::Parse("d62a1d56-d8b0-50fc-813a-f8c7d400478a");
constexpr const char* kCannedRankings = "Debug/TimeRankingMock.json";

// The track goes through the JSON reader with nothing but an id, which is all these tests compare
// on a tab.
std::shared_ptr<TrackData> Track(const UniqueId& id) {
    auto track = std::make_shared<TrackData>();
    ReadJsonText(R"({"id": ")" + id.ToString() + R"("})", *track);
    return track;
}

class TimeRankingMockerTest : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // The data folder has to be set before the view is loaded further down, and the first test
        // also finds its canned document there.
        Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        auto* canvas = platform::ui::Canvas::Create(640, 360);
        // The mocker's object, with the rankings view below it.
        root = platform::engine::Entity::Create("RankingMock");
        root->transform()->SetParent(canvas->root().transform(), false);
        auto& rect = platform::ui::RectTransform::Of(*root);
        // Anchors at opposite corners with no extra size make the rect cover the whole 640 by 360
        // canvas.
        rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        rect.SetSizeDelta({0.0f, 0.0f});
        loader = std::make_unique<views::ResourcePoolViewLoader>(&platform::ui::RectTransform::Of(*root));
        view = &loader->LoadView<TimeRankingView>();
        view->Present(false);
    }
    void TearDown() override {
        // The first test halves the time scale; left that way, later tests would need twice as
        // many frames to reach the same game time.
        platform::engine::Time::SetTimeScale(1.0f);
        Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }
    // Configures the component in the same call that adds it, before a frame can run. The track
    // order matters to the callers: Harbour lands on tab 1 and Canyon on tab 2, behind the tab for
    // UniqueId::Empty.
    TimeRankingMocker& AddMocker(const std::string& document) {
        auto* mocker = root->AddComponent<TimeRankingMocker>();
        mocker->Configure({}, {Track(kHarbour), Track(kCanyon)}, {}, UniqueId::Empty, document);
        return *mocker;
    }
    static void RunSeconds(double seconds) {
        // Adding 0.1 repeatedly drifts slightly, so the small margin keeps a rounding error from
        // adding a frame: 1.0 gives exactly 10 frames.
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) MainLoop::RunFrame(0.1);
    }
    bool Loading() const { return view->instance().Object("_loadingPanel").activeSelf(); }

    platform::engine::Entity* root = nullptr;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    TimeRankingView* view = nullptr;
};

TEST_F(TimeRankingMockerTest, TheCannedRankingsReachTheViewTwoSecondsOfGameTimeAfterCreation) {
    platform::engine::Time::SetTimeScale(0.5f);
    AddMocker(kCannedRankings);
    RunSeconds(1.0);
    EXPECT_EQ(view->OnTabSelected.Count(), 1u) << "tab choices are forwarded from the start";
    // At half speed, 1.0 s plus 2.8 s of frames is 1.9 s of game time, just short of the two
    // second delay. The 0.4 s that follow bring it to 2.1 s, so the pair of checks brackets the
    // moment of delivery.
    RunSeconds(2.8);
    EXPECT_TRUE(Loading()) << "1.9 s of game time at half speed";
    EXPECT_TRUE(view->Tabs().empty());
    RunSeconds(0.4);
    EXPECT_FALSE(Loading());
    ASSERT_EQ(view->Tabs().size(), 3u);
    EXPECT_EQ(view->Tabs()[1]->TrackId(), kHarbour);
    EXPECT_EQ(view->Tabs()[2]->TrackId(), kCanyon);
    EXPECT_EQ(view->Rows(UniqueId::Empty).front()->MemberInfo().Name, "Ines");

    // The click goes through the button's own event, so the whole route from button to tab
    // selection is exercised. The view keeps the rows of both tabs and shows or hides them.
    view->Tabs()[2]->entity()->GetComponent<platform::ui::Button>()->onClick.Invoke();
    EXPECT_TRUE(view->Rows(kCanyon).front()->entity()->activeSelf()) << "the mocker passed the click to SelectTab";
    EXPECT_FALSE(view->Rows(UniqueId::Empty).front()->entity()->activeSelf());
    EXPECT_EQ(view->LocalPlayerRankItem().MemberInfo().Rank, 57) << "the canned player sits outside Canyon Run's top rows";
}

TEST_F(TimeRankingMockerTest, AMalformedOrMissingDocumentIsAnErrorNamingItAndTheViewKeepsLoading) {
    torvane::testing::TempFolder folder;
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // mocker looks for it. The first document breaks off in mid-object, the second parses but
        // has a number for its members, and the third name is not written at all.
        std::ofstream(folder.Path() / "Truncated.json") << R"({"Rankings": {)";
        std::ofstream(folder.Path() / "WrongShape.json") << R"({"Ranking": {"Members": 5}})";
    }
    for (const std::string name : {"Truncated.json", "WrongShape.json", "Absent.json"}) {
        SCOPED_TRACE(name);
        // The folder is switched here and not in SetUp, because the view was loaded from the real
        // data folder.
        Resources::SetDataFolder(folder.Path());
        torvane::testing::LogCapture log;
        TimeRankingMocker& mocker = AddMocker(name);
        // At normal speed 2.5 s is past the two second delay, so an empty view now means the
        // document was refused and not that it is still due.
        RunSeconds(2.5);
        const auto errors = log.Lines(platform::engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << log.Everything();
        EXPECT_NE(errors[0].find("Ranking mock \"" + name + "\": "), std::string::npos) << errors[0];
        EXPECT_TRUE(Loading());
        EXPECT_TRUE(view->Tabs().empty());
        platform::engine::Object::Destroy(&mocker);
        // The frame gives the destroyed mocker time to go before the next one is added to the same
        // object. The log capture is also renewed per round, which keeps the error count at one.
        MainLoop::RunFrame(0.1);
    }
}

}  // namespace
}  // namespace torvane
