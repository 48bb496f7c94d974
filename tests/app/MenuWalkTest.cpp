#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StandInCluster.h"
#include "app/AGameState.h"
#include "app/FirstTutorialRace.h"
#include "app/LoginFixture.h"
#include "cli/WindowedRaceOptions.h"
#include "config/database/ConfigDatabase.h"
#include "config/tours/TourData.h"
#include "match/ClientOnlineMatch.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/standin/MetagameRules.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/play/WindowedRace.h"
#include "screens/race/PodiumController.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/TourSelectionController.h"
#include "server/ServerStartup.h"
#include "server/match/MatchHost.h"
#include "support/EtcdProcess.h"
#include "support/FakeSchedulerAgent.h"
#include "support/NatsProcess.h"
#include "support/NetLoopback.h"
#include "support/Offscreen.h"
#include "support/ServiceProcess.h"
#include "support/WaitFor.h"
#include "views/AView.h"
#include "views/CommonPopUps.h"
#include "views/PopUpManager.h"

namespace torvane::app {
namespace {

using platform::engine::Color32;
using platform::render::PixelImage;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

// One screen of the walk. A new screen is one more row.
struct Screen {
    // The view class of the screen: the name of its picture.
    const char* viewClass;
    // The buttons a player presses from the home screen to reach it, by their labels.
    std::vector<const char*> press;
    // The template its view is made from, and the text its "_title" shows (a part of it).
    const char* templateName;
    const char* title;
    // References of its template, and labels of its buttons, that must be drawn.
    std::vector<const char*> widgets;
    std::vector<const char*> buttons;
    // A reference that hides once the screen has what it shows; none when it has it at once.
    const char* loading;
    // The button back to the home screen; none for what the home screen shows itself.
    const char* back;
};

const std::vector<Screen>& Walk() {
    static const std::vector<Screen> screens = {
        {"HomeView",
         {},
         "ScreenStandInView",
         "HomeController",
         {},
         {"Rankings", "Tours", "Cars", "Store", "Training", "Workshop"},
         nullptr,
         nullptr},
        {"TopBarView", {}, "ScreenStandInView", "TopBarViewController", {}, {}, nullptr, nullptr},
        {"BottomBarView", {}, "ScreenStandInView", "BottomBarController", {}, {}, nullptr, nullptr},
        {"TimeRankingView", {"Rankings"}, "TimeRankingView", "Rankings", {"_closeButton"}, {"X"}, "_loadingPanel", "X"},
        {"TourSelectionView", {"Tours"}, "TourSelectionView", "Tours", {}, {"Back"}, nullptr, "Back"},
        {"CarSelectionView", {"Cars"}, "ScreenStandInView", "CarSelectionController", {}, {"Back"}, nullptr, "Back"},
        {"StoreView", {"Store"}, "ScreenStandInView", "StoreController", {}, {"Back"}, nullptr, "Back"},
        {"TrainingSelectionView",
         {"Training"},
         "TrainingSelectionView",
         "Training",
         {"_bestTime"},
         {"Back", "Time trial"},
         nullptr,
         "Back"},
        {"DecksView", {"Workshop"}, "ScreenStandInView", "DecksViewController", {}, {"Back"}, nullptr, "Back"},
    };
    return screens;
}

struct Size {
    int width;
    int height;
};

// The real client against the stand-in metagame server on loopback, drawn offscreen and driven
// by presses where a player would press, through every screen there is; each screen is checked
// by what it draws.
class MenuWalk : public testing::Login, public ::testing::WithParamInterface<Size> {
protected:
    void SetUp() override {
        Login::SetUp();
        offscreen = torvane::testing::Offscreen::Make(GetParam().width, GetParam().height);
    }

    PixelImage Draw() {
        offscreen->BeginFrame();
        platform::render::RenderScene(offscreen->renderer());
        app->canvas()->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    bool FadeClear() const {
        for (auto* group : platform::engine::Object::FindAllOfType<platform::ui::CanvasGroup>(true)) {
            if (group->entity()->name() == "Fade" && group->entity()->activeInHierarchy() && group->alpha() > 0.0f) return false;
        }
        return true;
    }

    // The shown view of that template whose title holds that text.
    const views::AViewBase* Find(const Screen& screen) const {
        for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
            const auto& made = view->instance();
            if (made.templateName() != screen.templateName || !view->entity()->activeInHierarchy() || !made.Has("_title")) continue;
            if (made.Get<platform::ui::Text>("_title").text().find(screen.title) != std::string::npos) return view;
        }
        return nullptr;
    }

    // What is on screen, for a failure's message.
    static std::string ShownTitles() {
        std::string shown;
        for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
            const auto& made = view->instance();
            if (!view->entity()->activeInHierarchy()) continue;
            shown += " [" + made.templateName() + (made.Has("_title") ? ": " + made.Get<platform::ui::Text>("_title").text() : "") + "]";
        }
        return shown.empty() ? " nothing" : shown;
    }

    // The topmost shown button with that label.
    platform::ui::RectTransform* ButtonLabelled(const std::string& label) const {
        platform::ui::RectTransform* found = nullptr;
        for (auto* text : platform::engine::Object::FindAllOfType<platform::ui::Text>()) {
            if (text->text() != label) continue;
            auto* parent = text->entity()->transform()->parent();
            if (parent && parent->entity()->GetComponent<platform::ui::Button>())
                found = &platform::ui::RectTransform::Of(*parent->entity());
        }
        return found;
    }

    // Where the last frame drew the button, as the player sees it.
    void Press(const std::string& label) {
        Draw();
        auto* button = ButtonLabelled(label);
        ASSERT_NE(button, nullptr) << "no button \"" << label << "\" on screen";
        PressAt(*button);
    }
    void PressAt(const platform::ui::RectTransform& button) {
        const auto rect = button.WorldRect();
        platform::render::InputEvent event;
        event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    }

    // Pixels within the graphic's rectangle drawn in its colour, as a share of the rectangle for
    // a picture and as a count for a label.
    static bool Drawn(const PixelImage& image, const platform::ui::Graphic& graphic, std::string& why) {
        const auto rect = platform::ui::RectTransform::Of(*graphic.entity()).WorldRect();
        const auto c = graphic.color();
        const Color32 colour{static_cast<std::uint8_t>(c.r * 255.0f + 0.5f), static_cast<std::uint8_t>(c.g * 255.0f + 0.5f),
                             static_cast<std::uint8_t>(c.b * 255.0f + 0.5f), 255};
        int inside = 0;
        int matching = 0;
        for (int y = std::max(0, static_cast<int>(rect.y)); y < std::min(image.height, static_cast<int>(rect.y + rect.height)); ++y) {
            for (int x = std::max(0, static_cast<int>(rect.x)); x < std::min(image.width, static_cast<int>(rect.x + rect.width)); ++x) {
                ++inside;
                matching += Near(ScreenPixel(image, x, y), colour, 48) ? 1 : 0;
            }
        }
        const bool label = dynamic_cast<const platform::ui::Text*>(&graphic) != nullptr;
        why = std::to_string(matching) + " of " + std::to_string(inside) + " pixels in its colour";
        return label ? matching >= 12 : inside > 0 && matching * 3 >= inside;
    }

    void Check(const Screen& screen, const views::AViewBase& view, const PixelImage& image) {
        std::string why;
        const auto& title = view.instance().Get<platform::ui::Text>("_title");
        EXPECT_TRUE(Drawn(image, title, why)) << screen.viewClass << ": its title \"" << title.text() << "\" is not drawn: " << why;
        for (const char* reference : screen.widgets) {
            const auto* graphic = view.instance().Object(reference).GetComponent<platform::ui::Graphic>();
            ASSERT_NE(graphic, nullptr) << screen.viewClass << ": " << reference << " draws nothing";
            EXPECT_TRUE(Drawn(image, *graphic, why)) << screen.viewClass << ": " << reference << " is not drawn: " << why;
        }
        for (const char* label : screen.buttons) {
            auto* button = ButtonLabelled(label);
            ASSERT_NE(button, nullptr) << screen.viewClass << ": no button \"" << label << "\"";
            const auto* face = button->entity()->GetComponent<platform::ui::Image>();
            ASSERT_NE(face, nullptr);
            EXPECT_TRUE(Drawn(image, *face, why)) << screen.viewClass << ": the button \"" << label << "\" is not drawn: " << why;
        }
    }

    void Keep(const Screen& screen, const PixelImage& image) const {
        const char* folder = std::getenv("TORVANE_SCREENSHOT_DIR");
        if (!folder || !*folder) return;
        const auto size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        const auto path = std::filesystem::path(folder) / size / (std::string(screen.viewClass) + ".png");
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        EXPECT_TRUE(platform::render::WritePng(path, image, error)) << error;
    }

    bool HomeSettled() { return AtHome() && FadeClear() && !app->popUpManager().IsShowing() && Find(Walk().front()); }

    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    std::unique_ptr<platform::ui::EventSystem> events;
};

TEST_P(MenuWalk, EveryScreenIsReachedByItsButtonsAndDrawsItsTitleAndWidgets) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    for (const Screen& screen : Walk()) {
        SCOPED_TRACE(screen.viewClass);
        for (const char* label : screen.press) {
            Press(label);
            if (HasFatalFailure()) return;
        }
        const auto shown = [&] {
            const auto* view = Find(screen);
            return view && FadeClear() && (!screen.loading || !view->instance().Object(screen.loading).activeInHierarchy());
        };
        ASSERT_TRUE(RunUntil(shown)) << screen.viewClass << " is not shown; shown:" << ShownTitles();
        Frame();
        const auto image = Draw();
        Keep(screen, image);
        Check(screen, *Find(screen), image);
        if (screen.back) {
            Press(screen.back);
            // A screen one further from home (training, under the tours) goes back one at a time.
            ASSERT_TRUE(RunUntil([&] { return HomeSettled() || (FadeClear() && !Find(screen) && ButtonLabelled(screen.back)); }));
            if (!HomeSettled()) Press(screen.back);
            ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << screen.viewClass << ": \"" << screen.back << "\" leads home";
        }
    }
}

// The play loop against the whole cluster on loopback: etcd, NATS, the stand-in joined to the
// cluster and a dedicated server in this process, stepping on the client's frames.
class PlayLoopWalk : public MenuWalk {
protected:
    void SetUp() override {
        MenuWalk::SetUp();
        ASSERT_TRUE(etcd.Started() && nats.Started());
        settings.matchDelayMs = 50;
        server = std::make_unique<torvane::testing::MetagameStandInRunner>(settings, config);
        standin::StandInClusterSettings clusterSettings;
        clusterSettings.etcd = etcd.Endpoint();
        clusterSettings.nats = nats.Endpoint();
        clusterSettings.serverId = "metagame-walk";
        clusterSettings.gameHost = "127.0.0.1";
        clusterSettings.heartbeatTtlSec = 3;
        clusterSettings.syncIntervalSec = 1;
        clusterSettings.rpcTimeoutMs = 3000;
        cluster = std::make_unique<standin::StandInCluster>(server->StandIn(), config, clusterSettings);
        std::string error;
        ASSERT_TRUE(cluster->Start(error)) << error;
        StartupSettings startup;
        startup.port = torvane::testing::FreeLoopbackPort();
        startup.dorvikUrl = agent.Url();
        ServerDefines defines;
        defines.etcdAddr = etcd.Endpoint();
        defines.natsAddr = nats.Endpoint();
        defines.etcdHeartbeatTTLSec = 3;
        defines.etcdSyncServersIntervalSec = 1;
        gameServer = std::make_unique<ServerStartup>(startup, defines, "test", [](std::shared_ptr<const ConfigDatabase> loaded) {
            return std::make_unique<MatchHost>(std::move(loaded));
        });
        ASSERT_TRUE(gameServer->Start());
        ASSERT_TRUE(torvane::testing::PumpUntil([this] { return gameServer->AcceptingMatches() && cluster->GameServers().size() == 1; },
                                                [this] { gameServer->RunFrame(0.02); }, std::chrono::seconds(20)));
    }
    void TearDown() override {
        app.reset();
        if (gameServer) gameServer->Shutdown();
        gameServer.reset();
        cluster.reset();
        MenuWalk::TearDown();
    }
    // One frame of both ends: the game server's, then the client's. Until a race runs the frames
    // keep to the wall clock, which the search's waits follow, so that the server does not give
    // up a match before its player has joined.
    bool Until(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30)) {
        return RunUntil(
            [&] {
                if (!app->gameContext().ClientMatch) std::this_thread::sleep_for(std::chrono::milliseconds(15));
                gameServer->RunFrame(0.016);
                return condition();
            },
            limit);
    }
    std::optional<standin::StandInPlayer> Player() const {
        const auto token = AccessTokenKeychain(home.Path()).GetKeychain();
        return token ? server->StandIn().Player(token->ToString()) : std::nullopt;
    }
    void Snap(const char* name) {
        const auto image = Draw();
        Keep(Screen{name, {}, "", "", {}, {}, nullptr, nullptr}, image);
    }
    template <class Controller>
    std::shared_ptr<Controller> Shown() const {
        const auto* state = dynamic_cast<const AGameState*>(&app->navigator().State());
        if (!state) return nullptr;
        for (const auto& controller : state->Controllers()) {
            if (auto found = std::dynamic_pointer_cast<Controller>(controller)) return found;
        }
        return nullptr;
    }

    std::shared_ptr<ConfigDatabase> config = torvane::testing::LoadBuiltInConfig();
    torvane::testing::EtcdProcess etcd;
    torvane::testing::NatsProcess nats;
    torvane::testing::FakeSchedulerAgent agent;
    std::unique_ptr<standin::StandInCluster> cluster;
    std::unique_ptr<ServerStartup> gameServer;
};

TEST_P(PlayLoopWalk, ATourRaceFoundByMouseRunsOnTheDedicatedServerAndEndsAtHomePaidOnce) {
    ASSERT_TRUE(offscreen);
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(Until([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    // Past the tutorial races, whose search is offline.
    app->gameContext().PrivateProfile->SetTutorialStepTo(PrivateProfile::TutorialStep::SecondRace, 1);
    const auto before = Player();
    ASSERT_TRUE(before);

    Press("Tours");
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_TRUE(Until([&] { return (tours = Shown<screens::TourSelectionController>()) && FadeClear(); })) << ShownTitles();
    const auto* card = tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()));
    const auto tour = card->Tour();
    ASSERT_TRUE(Until([&] { return tours->view()->SelectedElement() == tours->CurrentTour() + 1; }));
    RunFor(std::chrono::milliseconds(500));
    Snap("TourSelectionView.play");

    // The rankings from the training card, closed again.
    Press("Rankings");
    const Screen rankings{"TimeRankingView", {}, "TimeRankingView", "Rankings", {}, {}, "_loadingPanel", nullptr};
    ASSERT_TRUE(Until([&] {
        const auto* view = Find(rankings);
        return view && !view->instance().Object("_loadingPanel").activeInHierarchy();
    })) << ShownTitles();
    Press("X");
    ASSERT_TRUE(Until([&] { return !app->popUpManager().IsShowing(); })) << ShownTitles();
    Draw();
    PressAt(*card->EnterTourRectTransform());

    ASSERT_TRUE(Until([&] { return tours->FindingMatch() != nullptr; })) << ShownTitles();
    const auto* finding = dynamic_cast<screens::FindingMatchPopUpController&>(*tours->FindingMatch()).view();
    ASSERT_NE(finding, nullptr);
    Snap("FindingMatchPopUpView");
    ASSERT_TRUE(Until([&] { return !tours->FindingMatch() || finding->MatchFound(); })) << ShownTitles();
    if (tours->FindingMatch()) Snap("FindingMatchPopUpView.found");

    std::shared_ptr<ClientOnlineMatch> match;
    ASSERT_TRUE(Until([&] { return (match = std::dynamic_pointer_cast<ClientOnlineMatch>(app->gameContext().ClientMatch)) != nullptr; }))
        << ShownTitles();
    ASSERT_TRUE(Until([&] { return match->Ended(); }, std::chrono::seconds(240))) << ShownTitles();
    ASSERT_TRUE(Until([&] { return app->navigator().CurrentState() == static_cast<int>(NavigatorState::Podium) && FadeClear(); }))
        << ShownTitles();
    ASSERT_EQ(match->Result()->Finished, true) << "the autopilot finishes the laps the server races";
    std::shared_ptr<screens::PodiumController> podium;
    ASSERT_TRUE(Until([&] { return (podium = Shown<screens::PodiumController>()) && podium->view()->ContinueShown(); })) << ShownTitles();
    EXPECT_EQ(podium->view()->CarsOnPodium(), 8) << "every racer's car on its place";
    Snap("PodiumView.scene");
    Press("Continue");
    ASSERT_TRUE(Until([&] { return podium->view()->DetailsAlpha() >= 1.0f; }));
    Snap("PodiumView");
    Press("Continue");
    ASSERT_TRUE(Until([&] { return HomeSettled(); })) << ShownTitles();

    // The stand-in took the fee once and paid one finishing place once.
    const auto after = Player();
    ASSERT_TRUE(after);
    auto paid = *before;
    paid.soft -= tour->Config()->EntryFee();
    standin::MetagameRules rules(
        config, [] { return std::int64_t{0}; }, 1);
    const auto seats = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    bool once = false;
    for (int position = 1; position <= seats && !once; ++position) {
        auto expected = paid;
        ASSERT_FALSE(rules.ApplyRace(expected, tour->GetUniqueId().ToString(), position).error);
        once = expected.soft == after->soft && expected.tourTrophies == after->tourTrophies;
    }
    EXPECT_TRUE(once) << "coins " << before->soft << " -> " << after->soft;
}

TEST_P(PlayLoopWalk, AServerGoneWhileTheOpponentsRollInEndsTheSearchOnAnErrorAndChargesNothing) {
    ASSERT_TRUE(offscreen);
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(Until([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    app->gameContext().PrivateProfile->SetTutorialStepTo(PrivateProfile::TutorialStep::SecondRace, 1);
    const auto before = Player();
    ASSERT_TRUE(before);

    Press("Tours");
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_TRUE(Until([&] { return (tours = Shown<screens::TourSelectionController>()) && FadeClear(); })) << ShownTitles();
    tours->OnFindMatch(tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()))->TourId());
    ASSERT_TRUE(Until([&] { return tours->FindingMatch() != nullptr; }));
    const auto* finding = dynamic_cast<screens::FindingMatchPopUpController&>(*tours->FindingMatch()).view();
    ASSERT_TRUE(Until([&] { return finding->MatchFound(); })) << ShownTitles();
    gameServer->Shutdown();

    // The join fails, the search asks again, and the stand-in has no server left.
    ASSERT_TRUE(RunUntil([&] { return !tours->FindingMatch() && dynamic_cast<views::IErrorPopUpController*>(app->popUpManager().Top()); },
                         std::chrono::seconds(60)))
        << ShownTitles();
    EXPECT_EQ(app->popUpManager().Count(), 1u) << "only the error: the finding-match pop-up closed itself";
    EXPECT_EQ(app->gameContext().ClientMatch, nullptr);
    const auto after = Player();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->soft, before->soft) << "no race, no fee";
}

// The training screen's races, played in the shell's frame as the client program plays them.
using TrainingWalk = MenuWalk;

TEST_P(TrainingWalk, ATimeTrialOnTheShownTrackRunsInTheShellAndEndsAtHome) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    FirstTutorialRace races({.width = GetParam().width, .height = GetParam().height, .autopilot = true});
    options.startShellRace = [&](const WindowedRaceOptions& race, std::function<void(const LocalMatchResult&)> onEnded) {
        races.Start(*app, race, std::move(onEnded));
    };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    Press("Training");
    const Screen training{"TrainingSelectionView", {}, "TrainingSelectionView", "Training", {}, {}, nullptr, nullptr};
    ASSERT_TRUE(RunUntil([&] { return Find(training) && FadeClear(); })) << ShownTitles();
    Press("Time trial");
    ASSERT_TRUE(races.Running()) << "the time trial starts at the press";
    ASSERT_NE(races.Race(), nullptr);
    auto* scene = races.Race();
    float raced = 0.0f;
    for (int frame = 0; frame < 40000 && races.Running(); ++frame) {
        platform::engine::MainLoop::RunFrame(1.0 / 60.0);
        if (races.Running()) raced = std::max(raced, scene->RaceTime());
        if (frame == 600) {
            offscreen->BeginFrame();
            scene->Draw(offscreen->renderer());
            Keep(Screen{"TimeTrialRace", {}, "", "", {}, {}, nullptr, nullptr}, offscreen->EndFrame());
        }
        races.Update();
    }
    ASSERT_FALSE(races.Running()) << "the time trial ends";
    EXPECT_GT(raced, 60.0f) << "its laps were driven, not given up";
    EXPECT_EQ(app->gameContext().ClientMatch, nullptr) << "no match outlives its race";
    // The race-over pop-up lists the laps over the menu; its Continue goes home.
    const Screen raceOver{"RaceOverTimeTrialPopUpView", {}, "RaceOverTimeTrialPopUpView", "Time trial", {}, {"Continue"}, nullptr, nullptr};
    ASSERT_TRUE(RunUntil([&] { return Find(raceOver) && FadeClear(); })) << ShownTitles();
    const auto image = Draw();
    Keep(raceOver, image);
    Check(raceOver, *Find(raceOver), image);
    Press("Continue");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << ShownTitles();
    EXPECT_EQ(races.Finished(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shell, TrainingWalk, ::testing::Values(Size{1280, 720}), [](const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
});

INSTANTIATE_TEST_SUITE_P(Cluster, PlayLoopWalk, ::testing::Values(Size{1280, 720}), [](const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
});

INSTANTIATE_TEST_SUITE_P(Screens, MenuWalk, ::testing::Values(Size{1280, 720}, Size{400, 800}),
                         [](const ::testing::TestParamInfo<Size>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

}  // namespace
}  // namespace torvane::app
