/*
 * Plays the client offscreen as a player does, by pressing at the place where a button was drawn,
 * and checks the resulting pixels, profile and server records. The MenuWalk fixture finds shown
 * views by template and title, sends pointer events to the app's canvas and compares rectangles of
 * the drawn picture with the colours expected there. Fixtures built on it add a cluster with a
 * dedicated game server, or a seeded player with purchases and settings. A test starts the server,
 * then the client, waits for a settled home screen and makes the event system from the app's
 * canvas before its first press. Waits run frames until a condition holds, while a draw alone
 * advances no game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "StandInCluster.h"
#include "app/AGameState.h"
#include "app/FirstTutorialRace.h"
#include "app/LoginFixture.h"
#include "app/TorvaneAppPreferences.h"
#include "app/ViewControllerFactory.h"
#include "cli/WindowedRaceOptions.h"
#include "config/chests/ChestData.h"
#include "config/database/ConfigDatabase.h"
#include "config/rewards/ProfileChange.h"
#include "config/store/CurrencyChoice.h"
#include "config/tours/TourData.h"
#include "debug/CheatsProvider.h"
#include "foundation/text/LocalizationManager.h"
#include "match/ClientOnlineMatch.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/standin/MetagameRules.h"
#include "metagame/standin/StandInPlayer.h"
#include "metagame/store/Store.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/input/Input.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "presentation/audio/CoreAudioPlayer.h"
#include "presentation/play/WindowedRace.h"
#include "presentation/scene/WindowInput.h"
#include "race/MatchConfig.h"
#include "race/RaceState.h"
#include "screens/chests/ChestOpeningView.h"
#include "screens/garage/CarSelectionView.h"
#include "screens/garage/CardItem.h"
#include "screens/garage/CardPopUpView.h"
#include "screens/garage/DraggableRotator.h"
#include "screens/garage/GarageCarSetupController.h"
#include "screens/garage/PartCard.h"
#include "screens/garage/ProfileImageSelectionPopUp.h"
#include "screens/race/PodiumController.h"
#include "screens/race/RaceOverPopUp.h"
#include "screens/settings/ControlsPopUpViewController.h"
#include "screens/store/StoreController.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/TourSelectionController.h"
#include "server/ServerStartup.h"
#include "server/match/MatchHost.h"
#include "server/match/RaceMatchServer.h"
#include "simulation/car/ICar.h"
#include "simulation/car/RaceCarState.h"
#include "simulation/physics/CarInfo.h"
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

// HomeView has to stay the first row: HomeSettled and the chest test take front() as the home
// screen. Rows run in order, and each expects to begin at home, so a row that opens a screen also
// names the button that leads back.
const std::vector<Screen>& Walk() {
    static const std::vector<Screen> screens = {
        {"HomeView", {}, "HomeView", "", {}, {"Tours", "Training", "Rankings", "Settings"}, nullptr, nullptr},
        {"TopBarView", {}, "TopBarView", "Player", {}, {}, nullptr, nullptr},
        {"BottomBarView", {}, "BottomBarView", "Home", {}, {"Store", "Workshop", "Cars"}, nullptr, nullptr},
        {"TimeRankingView", {"Rankings"}, "TimeRankingView", "Rankings", {"_closeButton"}, {"X"}, "_loadingPanel", "X"},
        {"TourSelectionView", {"Tours"}, "TourSelectionView", "Tours", {}, {"Back"}, nullptr, "Back"},
        {"CarSelectionView", {"Cars"}, "CarSelectionView", "Cars", {}, {"Back"}, nullptr, "Back"},
        {"StoreView", {"Store"}, "StoreView", "Store", {}, {"Back"}, nullptr, "Back"},
        {"TrainingSelectionView",
         {"Training"},
         "TrainingSelectionView",
         "Training",
         {"_bestTime"},
         {"Back", "Time trial"},
         nullptr,
         "Back"},
        {"DecksView", {"Workshop"}, "DecksView", "Garage", {"_carTitle", "_powerValue"}, {"Back"}, nullptr, "Back"},
    };
    return screens;
}

// The size of the offscreen picture in pixels and the parameter of the suites. It also names the
// test instance and the screenshot folder, for example "1280x720".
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
        FinishTutorials();
        offscreen = torvane::testing::Offscreen::Make(GetParam().width, GetParam().height);
    }

    // The scene goes first and the canvas over it, so the interface covers the world as it does on
    // a device. No engine frame runs here: two draws in a row show the same moment of the game.
    PixelImage Draw() {
        offscreen->BeginFrame();
        platform::render::RenderScene(offscreen->renderer());
        app->canvas()->Render(offscreen->renderer());
        return offscreen->EndFrame();
    }

    // The controller of that type in the navigator's state.
    template <class Controller>
    std::shared_ptr<Controller> Shown() const {
        // Null means either that the current state is of another kind or that it holds no such
        // controller. Callers ask inside a wait, where null simply reads as "not there yet".
        const auto* state = dynamic_cast<const AGameState*>(&app->navigator().State());
        if (!state) return nullptr;
        for (const auto& controller : state->Controllers()) {
            if (auto found = std::dynamic_pointer_cast<Controller>(controller)) return found;
        }
        return nullptr;
    }
    // A race in the shell, with the shell's canvas over it, as the client program draws a frame.
    PixelImage DrawRace() {
        offscreen->BeginFrame();
        // When the races draw nothing, the shell's scene and canvas are drawn just as Draw does,
        // so a caller gets a usable picture whether or not a race is running.
        if (!races.Draw(offscreen->renderer())) {
            platform::render::RenderScene(offscreen->renderer());
            app->canvas()->Render(offscreen->renderer());
        }
        return offscreen->EndFrame();
    }

    // An overlay at any opacity above zero counts as a fade still going on, because it would tint
    // the pixels that Drawn compares. A missing or inactive overlay counts as clear.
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
            // Has is asked before Get, as some templates have no title. The title needs to contain
            // the text and not to equal it, so a row can name the fixed part of a title that also
            // holds a player's own data.
            if (made.templateName() != screen.templateName || !view->entity()->activeInHierarchy() || !made.Has("_title")) continue;
            if (made.Get<platform::ui::Text>("_title").text().find(screen.title) != std::string::npos) return view;
        }
        return nullptr;
    }

    // What is on screen, for a failure's message.
    static std::string ShownTitles() {
        // Gives one bracket for each active view, such as " [StoreView: Store]", with the title
        // left out where the template has none. It starts with a space because callers append it
        // to "shown:".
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
        // A label is a child of its button, so the text is matched first and its parent taken. The
        // comparison is exact: "5" does not find "5 000". The loop runs to the end and keeps the
        // last match, so where several views have an "X" the later one in the engine's order wins.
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
        // Drawing first brings the rectangles up to date with what is on screen now. A failed
        // assertion leaves just this helper, not the test, so a caller that must not go on checks
        // HasFatalFailure.
        Draw();
        auto* button = ButtonLabelled(label);
        ASSERT_NE(button, nullptr) << "no button \"" << label << "\" on screen";
        PressAt(*button);
    }
    void PressAt(const platform::ui::RectTransform& button) {
        // The press goes to the middle of the rectangle: one at x 100 with width 40 is pressed at
        // 120. Down and up follow at the same point with no frame between them, so it is a click
        // and not a drag. This helper does not draw, so the caller has to draw beforehand.
        const auto rect = button.WorldRect();
        platform::render::InputEvent event;
        event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    }

    // The largest difference over the three colour channels, with alpha left out: (10, 20, 30) and
    // (15, 20, 90) are 60 apart.
    static int Distance(Color32 a, Color32 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

    // Pixels within the graphic's rectangle drawn in its colour, as a share of the rectangle for
    // a picture; for a label, the pixels nearer its colour than the rectangle's commonest colour
    // (small text is blended into what lies under it).
    static bool Drawn(const PixelImage& image, const platform::ui::Graphic& graphic, std::string& why) {
        const auto rect = platform::ui::RectTransform::Of(*graphic.entity()).WorldRect();
        const auto c = graphic.color();
        // Channels from 0 to 1 become bytes with rounding: 0.5 gives 127.5 + 0.5, so 128. Without
        // the added half the cast would cut it to 127.
        const Color32 colour{static_cast<std::uint8_t>(c.r * 255.0f + 0.5f), static_cast<std::uint8_t>(c.g * 255.0f + 0.5f),
                             static_cast<std::uint8_t>(c.b * 255.0f + 0.5f), 255};
        const bool label = dynamic_cast<const platform::ui::Text*>(&graphic) != nullptr;
        std::vector<Color32> pixels;
        // The rectangle is cut to the picture before its pixels are read: x -10 with width 50
        // gives columns 0 to 39. One that lies wholly outside leaves no pixels, and the last line
        // of this method answers false for that.
        for (int y = std::max(0, static_cast<int>(rect.y)); y < std::min(image.height, static_cast<int>(rect.y + rect.height)); ++y) {
            for (int x = std::max(0, static_cast<int>(rect.x)); x < std::min(image.width, static_cast<int>(rect.x + rect.width)); ++x) {
                pixels.push_back(ScreenPixel(image, x, y));
            }
        }
        std::map<std::uint32_t, int> counts;
        // A colour is packed into one number so that it can be a map key: (255, 128, 0) becomes
        // 0xFF8000. The casts below take the bytes out again.
        for (const Color32 p : pixels) ++counts[(static_cast<std::uint32_t>(p.r) << 16) | (static_cast<std::uint32_t>(p.g) << 8) | p.b];
        Color32 background{0, 0, 0, 255};
        int most = 0;
        for (const auto& [key, count] : counts) {
            // The colour with the highest count is taken as the background. On a tie the one with
            // the lower key stays, since the map runs in key order, so the result does not depend
            // on where the pixels lie.
            if (count <= most) continue;
            most = count;
            background = {static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8), static_cast<std::uint8_t>(key), 255};
        }
        int matching = 0;
        for (const Color32 p : pixels) {
            if (label) {
                // Small letters are blended with what lies under them and may hold no pixel of the
                // pure colour, so a pixel counts once it is nearer the text than the background.
                // The comparison is strict: text in the colour of its background gives no match.
                matching += Distance(p, colour) < Distance(p, background) ? 1 : 0;
            } else {
                matching += Near(p, colour, 48) ? 1 : 0;
            }
        }
        const int inside = static_cast<int>(pixels.size());
        why = std::to_string(matching) + " of " + std::to_string(inside) + " pixels in its colour";
        // A label needs 12 matching pixels whatever its size, a picture a third of its area: 300
        // of 900 pixels will do, which leaves room for an icon or label on top. The test for an
        // empty rectangle is needed because 0 * 3 >= 0 would hold.
        return label ? matching >= 12 : inside > 0 && matching * 3 >= inside;
    }

    void Check(const Screen& screen, const views::AViewBase& view, const PixelImage& image) {
        std::string why;
        // Find returns views that have a title, which makes this lookup valid. A view from
        // elsewhere must have a "_title" too before it is passed in.
        const auto& title = view.instance().Get<platform::ui::Text>("_title");
        EXPECT_TRUE(Drawn(image, title, why)) << screen.viewClass << ": its title \"" << title.text() << "\" is not drawn: " << why;
        for (const char* reference : screen.widgets) {
            const auto* graphic = view.instance().Object(reference).GetComponent<platform::ui::Graphic>();
            ASSERT_NE(graphic, nullptr) << screen.viewClass << ": " << reference << " draws nothing";
            EXPECT_TRUE(Drawn(image, *graphic, why)) << screen.viewClass << ": " << reference << " is not drawn: " << why;
        }
        for (const char* label : screen.buttons) {
            // The button is looked up on the whole screen and not inside the view, so with two
            // buttons of one label it is the later one that gets checked. Its face is compared by
            // the Image's colour, not by the label's.
            auto* button = ButtonLabelled(label);
            ASSERT_NE(button, nullptr) << screen.viewClass << ": no button \"" << label << "\"";
            const auto* face = button->entity()->GetComponent<platform::ui::Image>();
            ASSERT_NE(face, nullptr);
            EXPECT_TRUE(Drawn(image, *face, why)) << screen.viewClass << ": the button \"" << label << "\" is not drawn: " << why;
        }
    }

    void Keep(const Screen& screen, const PixelImage& image) const {
        // Pictures are kept when the variable names a folder; unset or empty, nothing is written.
        // The store at 1280 by 720 goes to 1280x720/StoreView.png under it. A second picture with
        // the same viewClass replaces the first, which is why some tests give their rows names of
        // their own.
        const char* folder = std::getenv("TORVANE_SCREENSHOT_DIR");
        if (!folder || !*folder) return;
        const auto size = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
        const auto path = std::filesystem::path(folder) / size / (std::string(screen.viewClass) + ".png");
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        EXPECT_TRUE(platform::render::WritePng(path, image, error)) << error;
    }

    // The home state can be active while the fade still covers it or a pop-up stands over it, and
    // a press would then go astray. All four conditions must therefore hold before a test presses
    // anything or regards a way back as finished.
    bool HomeSettled() { return AtHome() && FadeClear() && !app->popUpManager().IsShowing() && Find(Walk().front()); }

    // The client program's strings, so that labels read as a player reads them.
    Oxbel::Modules::LocalizationManager localization;
    std::unique_ptr<torvane::testing::Offscreen> offscreen;
    // Stays null until a test makes it, because it needs the canvas of a running app. A test that
    // restarts the client needs a new one before it presses again.
    std::unique_ptr<platform::ui::EventSystem> events;
    // The shell's races, on the autopilot: nobody holds the keys of an offscreen run.
    FirstTutorialRace races{{.width = GetParam().width, .height = GetParam().height, .autopilot = true}};
};

// Takes each row of the walk from home to its screen and back again. A new row needs no code here
// as long as its labels lead there and its back button leads home in one or two presses.
TEST_P(MenuWalk, EveryScreenIsReachedByItsButtonsAndDrawsItsTitleAndWidgets) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    // The client lays out its canvas for the same size as the offscreen picture, so that a
    // rectangle in canvas coordinates is also the rectangle of pixels that Drawn reads.
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    for (const Screen& screen : Walk()) {
        SCOPED_TRACE(screen.viewClass);
        for (const char* label : screen.press) {
            Press(label);
            // Press asserts inside its own function and returns normally to this loop, so without
            // this check the walk would go on from the wrong screen and report misleading
            // failures.
            if (HasFatalFailure()) return;
        }
        const auto shown = [&] {
            const auto* view = Find(screen);
            // A screen that fetches its content first shows a loading panel, so being shown is not
            // enough: the rankings count as ready once "_loadingPanel" is hidden.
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
            // Training, opened from home, goes back to the tours and from there to home. The wait
            // above therefore also ends on another screen that has the same back button, and this
            // second press takes the last step.
            if (!HomeSettled()) Press(screen.back);
            ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << screen.viewClass << ": \"" << screen.back << "\" leads home";
        }
    }
}

// Coins for the client's wallet alone; the stand-in's own come from its cheat.
class LocalCoins final : public CurrencyChange {
public:
    // The amount is signed, and a negative one takes coins away. The garage test uses that to
    // bring the balance to an exact price from above or below.
    explicit LocalCoins(std::int32_t soft) : _soft(soft) {}
    std::int32_t Soft() const override { return _soft; }
    std::int32_t Hard() const override { return 0; }
    // The reward hands itself to the applyer, which adds the currency to the profile, so this
    // class needs to know nothing about how a profile keeps its coins.
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(*this); }

private:
    std::int32_t _soft;
};

// The garage by mouse: the decks, a car's stats on the car selection, the cards of the deck's
// engine, its pop-up, an upgrade paid and one refused for lack of coins, another engine
// equipped, and the way back home.
TEST_P(MenuWalk, TheGarageIsWalkedFromDecksToAnUpgradeAndAnEquipAndBack) {
    ASSERT_TRUE(offscreen);
    settings.cheats = true;
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    auto profile = app->gameContext().profile();
    ASSERT_TRUE(profile);

    // Draws before it reads the rectangle, so a card that a frame has just created or moved is
    // pressed where it is now.
    const auto pressAt = [&](const platform::ui::RectTransform& target) {
        Draw();
        const auto rect = target.WorldRect();
        platform::render::InputEvent event;
        event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    };
    // Looks the card up anew on each call. Opening and leaving screens replaces card objects, so
    // the id is the thing to hold on to and not a pointer from an earlier screen.
    const auto shownCard = [&](const UniqueId& id) -> const screens::CardItem* {
        const screens::CardItem* found = nullptr;
        for (auto* card : platform::engine::Object::FindAllOfType<screens::CardItem>()) {
            if (card->ItemId() == id && card->entity()->activeInHierarchy()) found = card;
        }
        return found;
    };
    const auto reach = [&](const Screen& screen) {
        const auto shown = [&] { return Find(screen) && FadeClear(); };
        // An assertion in here leaves the lambda alone. When the screen does not come, the failure
        // is recorded and the test goes on to its own next assertion.
        ASSERT_TRUE(RunUntil(shown)) << screen.viewClass << " is not shown; shown:" << ShownTitles();
        Frame();
        const auto image = Draw();
        Keep(screen, image);
        Check(screen, *Find(screen), image);
    };
    // These rows have no presses or way back, since the test moves between the screens itself.
    // They serve Find, Keep and Check; "CarSelectionViewStats" differs from its template's name so
    // that its picture does not replace the one from the walk.
    const Screen decks{"DecksView", {}, "DecksView", "Garage", {"_carTitle", "_powerValue"}, {"Back"}, nullptr, nullptr};
    const Screen cars{"CarSelectionViewStats", {}, "CarSelectionView", "Cars", {}, {"Back", "Select"}, nullptr, nullptr};
    const Screen cards{"CardsView", {}, "CardsView", "Cards", {"_partName", "_itemsFound"}, {"Back"}, nullptr, nullptr};
    const Screen popUp{"CardPopUpView", {}, "CardPopUpView", "", {"_maxLevel"}, {"X", "Upgrade"}, nullptr, nullptr};

    // A car's stats: another owned car focused from the strip, then equipped.
    Press("Cars");
    ASSERT_TRUE(RunUntil([&] { return Find(cars) && FadeClear(); }));
    const screens::CarSelectionView* selection = nullptr;
    for (auto* view : platform::engine::Object::FindAllOfType<screens::CarSelectionView>()) {
        if (view->entity()->activeInHierarchy()) selection = view;
    }
    ASSERT_NE(selection, nullptr);
    const UniqueId deckCar = profile->SelectedDeck().GetCar()->GetUniqueId();
    UniqueId otherCar;
    for (const auto& id : selection->TileOrder()) {
        // Takes the last unlocked tile that is not the deck's car. If there is none, the id stays
        // empty and the assertion below stops the test before a tile is pressed.
        if (id != deckCar && selection->Tile(id)->ViewInfo().isUnlocked) otherCar = id;
    }
    ASSERT_NE(otherCar, UniqueId::Empty) << "the new player owns a second car";
    pressAt(platform::ui::RectTransform::Of(*selection->Tile(otherCar)->entity()));
    ASSERT_TRUE(RunUntil([&] { return selection->Model().FocusedCarId == otherCar; })) << "a press on a tile focuses its car";
    RunFor(std::chrono::milliseconds(300));
    reach(cars);
    Press("Select");
    // Read directly after the press with no frame between: the choice changes the client's deck at
    // once and does not wait for the server.
    EXPECT_EQ(profile->SelectedDeck().GetCar()->GetUniqueId(), otherCar);
    Press("Back");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));

    // The decks with the deck's car on its stage, dragged round through the window on it.
    Press("Workshop");
    reach(decks);
    auto* stage = screens::GarageCarSetupController::Find();
    ASSERT_NE(stage, nullptr) << "the garage's stage stands behind the decks";
    ASSERT_GT(stage->GetCarPivot()->childCount(), 0) << "the deck's car stands on it";
    const auto* turntable = stage->GetCarPivot()->entity()->GetComponent<screens::DraggableRotator>();
    // Drags count once the stage has stood for half a second of game time.
    for (int i = 0; i < 40; ++i) Frame();
    {
        // The engine's fingers start clear: nothing in the walk fed them before.
        platform::engine::Input::Reset();
        // The turntable reads the engine's fingers and not the canvas events, so the drag goes
        // through WindowInput. Each event is pushed before a Frame, as it takes a frame for the
        // rotator to see it.
        WindowInput fingers;
        const auto window = platform::ui::RectTransform::Of(Find(decks)->instance().Object("_carStage")).WorldRect();
        const platform::engine::Vector2 from{window.x + window.width * 0.3f, window.y + window.height * 0.2f};
        const float before = turntable->angle();
        platform::render::InputEvent event;
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        event.position = from;
        fingers.Push(event);
        Frame();
        event.kind = platform::render::InputEvent::Kind::PointerMove;
        for (int i = 1; i <= 10; ++i) {
            // Ten moves of 12 pixels make a drag of 120 pixels to the right. It is spread over ten
            // frames because the rotator follows the movement from frame to frame.
            event.position = {from.x + 12.0f * static_cast<float>(i), from.y};
            fingers.Push(event);
            Frame();
        }
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        fingers.Push(event);
        Frame();
        EXPECT_LT(turntable->angle(), before) << "a drag to the right turns the car the other way round";
        Frame();
        // Leaves no finger behind in the engine's input, which outlives this block; the presses
        // after it go through the event system instead.
        platform::engine::Input::Reset();
    }
    const auto engine = profile->SelectedDeck().GetEngine();
    const auto* slot = shownCard(engine->GetUniqueId());
    ASSERT_NE(slot, nullptr) << "the deck's engine has its slot";
    pressAt(slot->BgRect());
    reach(cards);

    // The stand-in and the client both hold the price of one upgrade; the client's coins run out after it.
    bool granted = false;
    // The coroutine takes its data as parameters and not as captures. The lambda object is gone at
    // the end of this statement, while parameters live in the coroutine's own frame until it
    // finishes. The flag is passed by reference, so it must outlive the requests, and the wait
    // that follows sees to that.
    static_cast<void>([](bool& done, std::shared_ptr<CheatsProvider> cheats) -> Task<void> {
        co_await cheats->GetItems();
        co_await cheats->GetCurrency();
        done = true;
    }(granted, app->gameContext().CheatsProvider));
    ASSERT_TRUE(RunUntil([&] { return granted; }));
    const auto first = screens::ReadPartCard(*engine);
    // Without a next level there would be nothing to buy, and the prices read from this card are
    // the basis of the sums below.
    ASSERT_TRUE(first && first->NextLevel);
    profile->Inventory().Add(engine->GetUniqueId(), 20);
    // Sets the client's balance to exactly one upgrade: with 300 coins and a price of 200 the
    // change is -100, with 50 coins it is +150. The first upgrade then leaves 0 coins, and the
    // next must be refused for coins, as cards are still plentiful.
    profile->ApplyReward(LocalCoins(first->SoftPrice - profile->SoftCurrency()));
    ASSERT_EQ(profile->SoftCurrency(), first->SoftPrice);

    pressAt(shownCard(engine->GetUniqueId())->BgRect());
    reach(popUp);
    const int level = engine->GetCurrentLevel();
    const int held = engine->Amount();
    Press("Upgrade");
    // A quick second press with no frame between. The first has already spent the coins, so this
    // one must change neither the level nor the cards, which the sums below confirm.
    Press("Upgrade");
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(engine->GetCurrentLevel(), level + 1) << "paid once";
    EXPECT_EQ(engine->Amount(), held - first->CardPrice);
    EXPECT_EQ(profile->SoftCurrency(), 0);
    Press("Upgrade");
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(engine->GetCurrentLevel(), level + 1) << "refused for lack of coins";
    EXPECT_EQ(engine->Amount(), held - first->CardPrice);

    // Another engine, now owned, equipped from its own pop-up.
    Press("X");
    ASSERT_TRUE(RunUntil([&] { return !app->popUpManager().IsShowing(); }));
    std::shared_ptr<ItemData::BaseItem> other;
    for (const auto& item : profile->Inventory().GetAllEngines()) {
        // The inventory also lists engines the player does not own yet, so the one found here gets
        // a card in the client's inventory next, which makes it owned and lets its pop-up offer
        // "Equip".
        if (item->GetUniqueId() != engine->GetUniqueId()) other = item;
    }
    ASSERT_TRUE(other);
    profile->Inventory().Add(other->GetUniqueId(), 1);
    Frame();
    pressAt(shownCard(other->GetUniqueId())->BgRect());
    ASSERT_TRUE(RunUntil([&] { return app->popUpManager().IsShowing(); }));
    Press("Equip");
    // The engine is equipped as soon as the press is handled. The frame after it then lets the
    // cards screen rebuild, and the card must still be there.
    EXPECT_EQ(profile->SelectedDeck().GetEngine()->GetUniqueId(), other->GetUniqueId());
    Frame();
    EXPECT_TRUE(shownCard(other->GetUniqueId()) != nullptr);

    Press("X");
    ASSERT_TRUE(RunUntil([&] { return !app->popUpManager().IsShowing(); }));
    Press("Back");
    reach(decks);
    RunFor(std::chrono::milliseconds(500));
    for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
        EXPECT_NE(view->instance().templateName(), "CardsView") << "the cards screen is gone once left";
    }
    Press("Back");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the decks lead home";
    RunFor(std::chrono::milliseconds(300));
    for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
        EXPECT_NE(view->instance().templateName(), "DecksView") << "the decks screen is gone once left";
    }

    // The profile pictures, as the name pop-up opens them: a choice is handed over once and the pop-up closes.
    int choices = 0;
    UniqueId chosen;
    app->gameContext().popUps().ShowPopUp(app->gameContext().Factory->CreateProfileImageSelectionPopUp([&](UniqueId id) {
        ++choices;
        chosen = id;
    }));
    const Screen pictures{
        "ProfileImageSelectionPopUpView", {}, "ProfileImageSelectionPopUpView", "Profile picture", {}, {"X"}, nullptr, nullptr};
    reach(pictures);
    const auto* grid = dynamic_cast<const screens::ProfileImageSelectionPopUpView*>(Find(pictures));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->Items().size(), profile->Configuration().ProfileImages().Count()) << "one button per configured picture";
    ASSERT_GE(grid->Items().size(), 2u);
    // The id is copied before the press, because the choice closes the pop-up and the items of its
    // grid may go with it.
    const UniqueId second = grid->Items()[1]->Id;
    pressAt(platform::ui::RectTransform::Of(*grid->Items()[1]->entity()));
    // The counter shows that the callback ran once; the id alone would look the same after a
    // second call.
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(chosen, second);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the pop-up closes itself";
}

// A player with chests in every state: an idle silver chest of the second tour whose draw gives the first cards of
// a car, one ready, an empty slot, an idle wooden chest, and a full daily chest; enough gems.
struct ChestPlayer {
    standin::StandInPlayer player;
    // The seed that gives the car. The server must be started with it, or its draw will differ
    // from the trial's.
    std::uint32_t seed = 0;
    // The price in gems of opening the silver chest before its unlock has begun, which is the most
    // the player can be charged.
    std::int32_t earlyCost = 0;
    // Stays empty when no seed gave a new car, so it doubles as the sign of whether the search
    // succeeded.
    std::string carId;
};

ChestPlayer MakeChestPlayer(const std::shared_ptr<ConfigDatabase>& config) {
    const auto nowMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    std::string silver;
    std::string wooden;
    for (const auto& [id, chest] : config->Chests()) {
        if (chest->Config() && chest->Config()->Name() == "Silver Chest") silver = id.ToString();
        if (chest->Config() && chest->Config()->Name() == "Wooden Chest") wooden = id.ToString();
    }
    ChestPlayer made;
    standin::MetagameRules maker(config, nowMs, 1);
    made.player = maker.NewPlayer();
    made.player.accessToken = UniqueId::Generate().ToString();
    made.player.hard = 500;
    // Slot by slot: a silver chest not yet started, a wooden one whose unlock time passed a second
    // ago and which is therefore ready, no chest, and a wooden one not started. The test refers to
    // these by index, so their order matters.
    made.player.slots = {standin::StandInChest{silver, 1, std::nullopt, 0}, standin::StandInChest{wooden, 0, nowMs() - 1000, 0},
                         std::nullopt, standin::StandInChest{wooden, 0, std::nullopt, 0}};
    if (made.player.dailyChest) made.player.dailyChest->unlockPoints = 100;
    // The stand-in's draws are repeatable by its seed: take the first whose early open gives a car the player lacks.
    for (std::uint32_t seed = 1; seed < 2000 && made.carId.empty(); ++seed) {
        // Each trial has new rules and a fresh copy of the player. Reused rules would continue an
        // earlier run of draws, and a reused player would already have lost the chest.
        standin::MetagameRules rules(config, nowMs, seed);
        auto trial = made.player;
        const auto answer = rules.OpenEarly(trial, 0, 1000);
        // An answer without a body gives no reward to look into, so this seed is passed over.
        if (!answer.body) continue;
        // A reward without cards falls back to an empty list, since value() returns its default
        // for a missing key where at() would throw.
        for (const auto& card : answer.body->at("reward").value("cards", nlohmann::json::array())) {
            const auto id = card.value("itemId", std::string());
            UniqueId parsed;
            // The card has to have a readable id, belong to a configured car and be new to the
            // player. A card for a car the player already has would not bring up the new-car
            // pop-up.
            if (UniqueId::TryParse(id, parsed) && config->Cars().Find(parsed) && !made.player.FindItem(standin::ItemKind::Car, id)) {
                made.seed = seed;
                made.carId = id;
                // Worked out on the untouched player and not on the trial, whose chest has left
                // its slot by now.
                made.earlyCost = rules.OpenEarlyCost(made.player.slots[0].value());
                break;
            }
        }
    }
    return made;
}

// Follows one silver chest from the start of its unlock, over an early opening paid in gems, to
// the pop-up for its new car. The server's record of the player is compared after the steps that
// change it.
TEST_P(MenuWalk, AChestStartsUnlockingOpensEarlyForGemsAndItsNewCarIsAnnounced) {
    ASSERT_TRUE(offscreen);
    const auto config = torvane::testing::LoadBuiltInConfig();
    const auto made = MakeChestPlayer(config);
    ASSERT_FALSE(made.carId.empty()) << "no seed gives a car";
    {
        std::ofstream players(settings.playersFile);
        players << nlohmann::json{{"players", {standin::WritePlayer(made.player)}}}.dump();
    }
    // With this token already in the keychain the client signs in as the prepared player and does
    // not register a new one.
    ASSERT_TRUE(AccessTokenKeychain().SaveKeychain(UniqueId::Parse(made.player.accessToken)));
    settings.seed = made.seed;
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    const auto shown = [&](const char* templateName, const char* title) {
        const Screen screen{templateName, {}, templateName, title, {}, {}, nullptr, nullptr};
        return RunUntil([&] { return Find(screen) && FadeClear(); });
    };
    // Past the moment a pop-up opened by a tap takes no press.
    const auto settle = [&] {
        // Twenty frames of 0.016 s are 0.32 s of game time. Tests that press a button on a pop-up
        // just opened by a tap have to call this first.
        for (int frame = 0; frame < 20; ++frame) Frame();
    };
    const auto shoot = [&](const char* viewClass) {
        Frame();
        const Screen screen{viewClass, {}, viewClass, "", {}, {}, nullptr, nullptr};
        const auto image = Draw();
        Keep(screen, image);
        Check(screen, *Find(screen), image);
    };
    // Slots have no label to search for, so a slot is found as a child of the home view's content
    // object, in the same order as the player's slots.
    const auto pressSlot = [&](int slot) {
        Draw();
        const auto* home = Find(Walk().front());
        ASSERT_NE(home, nullptr);
        const auto rect =
            platform::ui::RectTransform::Of(*home->instance().Object("_chestSlotsContent").transform()->GetChild(slot)->entity())
                .WorldRect();
        platform::render::InputEvent event;
        event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    };
    shoot("HomeView");

    pressSlot(0);
    ASSERT_TRUE(shown("OpenChestPopUpView", "Silver Chest"));
    // The second tap of a double tap on the slot lands on the pop-up's button: it does nothing.
    Press("Start unlocking");
    Frame();
    EXPECT_TRUE(app->popUpManager().IsShowing());
    // The server's record is checked as well as the pop-up: a request sent by the early tap could
    // start the unlock while the pop-up still looked unchanged.
    EXPECT_FALSE(server->StandIn().Player(made.player.accessToken)->slots[0]->lockedUntilMs);
    settle();
    Press("Start unlocking");
    // Both ends are awaited. The next press on the slot would hit the pop-up if it were still up,
    // and "Open now" belongs to a chest whose unlock has begun.
    ASSERT_TRUE(RunUntil([&] {
        const auto player = server->StandIn().Player(made.player.accessToken);
        return player && player->slots[0] && player->slots[0]->lockedUntilMs && !app->popUpManager().IsShowing();
    })) << "the server starts the unlock and the pop-up closes";

    pressSlot(0);
    ASSERT_TRUE(shown("OpenChestPopUpView", "Silver Chest"));
    settle();
    shoot("OpenChestPopUpView");
    Press("Open now");
    // A second press while the request is out sends nothing more.
    Press("Open now");
    ASSERT_TRUE(shown("ChestOpeningView", "Silver Chest")) << ShownTitles();
    settle();
    shoot("ChestOpeningView");
    const auto* opening = Find(Screen{"ChestOpeningView", {}, "ChestOpeningView", "", {}, {}, nullptr, nullptr});
    ASSERT_NE(opening, nullptr);
    EXPECT_FALSE(dynamic_cast<const screens::ChestOpeningView&>(*opening).Tiles().empty());

    const auto player = server->StandIn().Player(made.player.accessToken);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->slots[0]) << "the chest left its slot";
    // A range and not an exact price: the unlock has been running since the first visit, so the
    // price may have fallen below the full one. The upper bound in the next check makes sure that
    // something was paid.
    EXPECT_GE(player->hard, made.player.hard - made.earlyCost) << "paid once, no more than the full price";
    EXPECT_LT(player->hard, made.player.hard);
    EXPECT_EQ(app->gameContext().PrivateProfile->HardCurrency(), player->hard) << "the client's balance is the server's";
    ASSERT_NE(player->FindItem(standin::ItemKind::Car, made.carId), nullptr);
    EXPECT_TRUE(player->FindItem(standin::ItemKind::Car, made.carId)->owned);

    Press("Collect");
    ASSERT_TRUE(shown("NewCarPopUpView", "")) << ShownTitles();
    settle();
    shoot("NewCarPopUpView");
    Press("Continue");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << ShownTitles();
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
        gameServer = std::make_unique<ServerStartup>(startup, defines, "test", [this](std::shared_ptr<const ConfigDatabase> loaded) {
            auto made = std::make_unique<MatchHost>(std::move(loaded));
            // Keeps a plain pointer to the host before ownership passes to ServerStartup, so that
            // tests can look into the running matches. It is valid for as long as gameServer holds
            // the host.
            matchHost = made.get();
            return made;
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
                // 15 ms here and the 1 ms sleep in Frame add up to about the 0.016 s that a frame
                // advances. Once a match exists the sleep is dropped, and the race runs faster
                // than real time on both ends alike.
                if (!app->gameContext().ClientMatch) std::this_thread::sleep_for(std::chrono::milliseconds(15));
                // The game server and the races step inside the condition, and RunUntil then steps
                // the client if the condition does not hold yet. Waiting with RunUntil alone would
                // leave the server standing still.
                gameServer->RunFrame(0.016);
                races.Update();
                return condition();
            },
            limit);
    }
    // The client at home, past the tutorial races (whose search is offline), then on the tours
    // screen; `before` is the player as the stand-in keeps it then.
    void OpenTours(std::shared_ptr<screens::TourSelectionController>& tours) {
        // The controller comes back through a reference because a function that uses ASSERT has to
        // return void. Callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop when it fails.
        ASSERT_TRUE(offscreen);
        AppOptions options = Options();
        options.screenWidth = GetParam().width;
        options.screenHeight = GetParam().height;
        options.startScreensRace = [&](const WindowedRaceOptions& race, const WindowedRaceHost& host) { races.Start(*app, race, host); };
        StartApp(options);
        ASSERT_TRUE(Until([&] { return HomeSettled(); }));
        events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
        app->gameContext().PrivateProfile->SetTutorialStepTo(PrivateProfile::TutorialStep::SecondRace, 1);
        before = Player();
        ASSERT_TRUE(before);
        Press("Tours");
        ASSERT_TRUE(Until([&] { return (tours = Shown<screens::TourSelectionController>()) && FadeClear(); })) << ShownTitles();
    }
    std::optional<standin::StandInPlayer> Player() const {
        const auto token = AccessTokenKeychain(home.Path()).GetKeychain();
        return token ? server->StandIn().Player(token->ToString()) : std::nullopt;
    }
    void Snap(const char* name) {
        const auto image = Draw();
        Keep(Screen{name, {}, "", "", {}, {}, nullptr, nullptr}, image);
    }

    std::shared_ptr<ConfigDatabase> config = torvane::testing::LoadBuiltInConfig();
    torvane::testing::EtcdProcess etcd;
    torvane::testing::NatsProcess nats;
    torvane::testing::FakeSchedulerAgent agent;
    std::unique_ptr<standin::StandInCluster> cluster;
    std::unique_ptr<ServerStartup> gameServer;
    // Borrowed from gameServer and null until that has made its host.
    MatchHost* matchHost = nullptr;
    std::optional<standin::StandInPlayer> before;
};

// Goes from the tours screen through the search, the race on the dedicated server and the podium
// back to home, then compares the player's coins and trophies with what the rules give for one
// race.
TEST_P(PlayLoopWalk, ATourRaceFoundByMouseRunsOnTheDedicatedServerAndEndsAtHomePaidOnce) {
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_NO_FATAL_FAILURE(OpenTours(tours));
    const auto* card = tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()));
    const auto tour = card->Tour();
    // The elements of the strip run one ahead of the tours, so tour 0 is element 1. Waiting for
    // the match means that the strip has moved to the player's tour before its card is pressed.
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
    // The cast to a reference throws if the pop-up is of another type. The view belongs to the
    // pop-up, so the pointer may be used only while FindingMatch still returns it.
    const auto* finding = dynamic_cast<screens::FindingMatchPopUpController&>(*tours->FindingMatch()).view();
    ASSERT_NE(finding, nullptr);
    Snap("FindingMatchPopUpView");
    // The pop-up can close between two looks, so its absence ends the wait too. It is tested
    // first, which keeps `finding` from being read after the view is gone. The picture below is
    // taken only if the pop-up is still up.
    ASSERT_TRUE(Until([&] { return !tours->FindingMatch() || finding->MatchFound(); })) << ShownTitles();
    if (tours->FindingMatch()) Snap("FindingMatchPopUpView.found");

    std::shared_ptr<ClientOnlineMatch> match;
    ASSERT_TRUE(Until([&] { return (match = std::dynamic_pointer_cast<ClientOnlineMatch>(app->gameContext().ClientMatch)) != nullptr; }))
        << ShownTitles();
    // The race is drawn in the shell behind its HUD, and its end shows over it.
    ASSERT_TRUE(races.Running()) << "the online race runs in the shell";
    const auto state = [&](NavigatorState expected) { return app->navigator().CurrentState() == static_cast<int>(expected); };
    // Five seconds of race time put the cars well past the start before the picture is taken. The
    // race is asked for again on each look, as it appears some frames after the match.
    ASSERT_TRUE(Until([&] { return state(NavigatorState::HudVersusState) && races.Race() && races.Race()->RaceTime() > 5.0f; },
                      std::chrono::seconds(60)))
        << ShownTitles();
    const auto racing = DrawRace();
    Keep(Screen{"OnlineRace", {}, "", "", {}, {}, nullptr, nullptr}, racing);
    ASSERT_TRUE(races.Race()->PlayerScreenPoint()) << "the player's car is in view";
    // The match may end before the finished state is seen, so either one ends this wait. The end
    // itself is then required in a wait of its own.
    ASSERT_TRUE(Until([&] { return state(NavigatorState::RaceFinished) || match->Ended(); }, std::chrono::seconds(240))) << ShownTitles();
    if (state(NavigatorState::RaceFinished) && races.Running())
        Keep(Screen{"RaceFinishedView", {}, "", "", {}, {}, nullptr, nullptr}, DrawRace());
    ASSERT_TRUE(Until([&] { return match->Ended(); }, std::chrono::seconds(240))) << ShownTitles();
    ASSERT_TRUE(Until([&] { return state(NavigatorState::Podium) && FadeClear(); })) << ShownTitles();
    ASSERT_TRUE(Until([&] { return !races.Running(); })) << "the race stops under the podium";
    ASSERT_EQ(match->Result()->Finished, true) << "the autopilot finishes the laps the server races";
    std::shared_ptr<screens::PodiumController> podium;
    ASSERT_TRUE(Until([&] { return (podium = Shown<screens::PodiumController>()) && podium->view()->ContinueShown(); })) << ShownTitles();
    EXPECT_EQ(podium->view()->CarsOnPodium(), 8) << "every racer's car on its place";
    Snap("PodiumView.scene");
    // The podium takes two presses of the same label: the first brings up the details, which fade
    // in, and the second leaves for home. Without the wait for full opacity both could fall on the
    // first step.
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
    // These rules only work out the reward for a place, so a clock that stands at zero and a fixed
    // seed are enough.
    standin::MetagameRules rules(
        config, [] { return std::int64_t{0}; }, 1);
    const auto seats = config->GetGameData()->Config()->Modes().At(GameMode::Versus).MaxPlayers();
    bool once = false;
    // The test does not foresee the finishing place, so it tries each one: from the balance less
    // the fee, it adds the reward for that place and compares. With 1000 coins and a fee of 100, a
    // prize of 250 must leave 1150, and the trophies have to fit the same place.
    for (int position = 1; position <= seats && !once; ++position) {
        // A fresh copy for each place, or the rewards of the places tried before would add up.
        auto expected = paid;
        ASSERT_FALSE(rules.ApplyRace(expected, tour->GetUniqueId().ToString(), position).error);
        once = expected.soft == after->soft && expected.tourTrophies == after->tourTrophies;
    }
    EXPECT_TRUE(once) << "coins " << before->soft << " -> " << after->soft;
}

TEST_P(PlayLoopWalk, AServerGoneWhileTheOpponentsRollInEndsTheSearchOnAnErrorAndChargesNothing) {
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_NO_FATAL_FAILURE(OpenTours(tours));
    // The search is started on the controller and not by mouse, since the press is covered by the
    // test above and this one is about what follows.
    tours->OnFindMatch(tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()))->TourId());
    ASSERT_TRUE(Until([&] { return tours->FindingMatch() != nullptr; }));
    const auto* finding = dynamic_cast<screens::FindingMatchPopUpController&>(*tours->FindingMatch()).view();
    ASSERT_TRUE(Until([&] { return finding->MatchFound(); })) << ShownTitles();
    // The server goes away after the match is found and before the client has joined. From here on
    // the test waits with RunUntil and not Until, because Until would go on stepping the server
    // that was just shut down.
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

// The garage's upgrade reaches the online race: a car upgraded through the store's order to
// the stand-in races with the upgraded parameters on the client and on the dedicated server.
class UpgradedCarWalk : public PlayLoopWalk {
protected:
    void SetUp() override {
        settings.cheats = true;
        PlayLoopWalk::SetUp();
    }
};

TEST_P(UpgradedCarWalk, AnUpgradedCarRacesUpgradedOnTheClientAndOnTheServer) {
    ASSERT_TRUE(offscreen);
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(Until([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    auto profile = app->gameContext().profile();
    const auto car = profile->SelectedDeck().GetCar();
    const auto card = screens::ReadPartCard(*car);
    ASSERT_TRUE(card && card->NextLevel);
    // The stand-in hands out cards and coins; the client is told of the car's price only.
    bool answered = false;
    // As in the garage test, the coroutine gets its data as parameters because the lambda object
    // does not outlive this statement.
    static_cast<void>([](bool& done, std::shared_ptr<CheatsProvider> cheats) -> Task<void> {
        co_await cheats->GetItems();
        co_await cheats->GetCurrency();
        done = true;
    }(answered, app->gameContext().CheatsProvider));
    ASSERT_TRUE(Until([&] { return answered; })) << "the stand-in hands out cards and coins";
    // Exactly the cards one upgrade costs, added to the client's inventory. The coins on the next
    // line come on top of what the player has, so the price is covered whatever the balance was.
    profile->Inventory().Add(car->GetUniqueId(), card->CardPrice);
    profile->ApplyReward(LocalCoins(card->SoftPrice));
    // The parameters are taken now, as the deck gives other values once the car has its new level.
    const CarInfo beforeUpgrade(profile->SelectedDeck().DeckParams());

    Press("Workshop");
    const Screen decks{"DecksView", {}, "DecksView", "Garage", {}, {}, nullptr, nullptr};
    ASSERT_TRUE(Until([&] { return Find(decks) && FadeClear(); }));
    Draw();
    PressAt(platform::ui::RectTransform::Of(Find(decks)->instance().Object("_upgradeButton")));
    ASSERT_EQ(car->GetCurrentLevel(), card->Level + 1) << "the press upgrades at once";
    ASSERT_TRUE(Until([&] {
        const auto kept = Player();
        const auto* item = kept ? kept->FindItem(standin::ItemKind::Car, car->GetUniqueId().ToString()) : nullptr;
        return item && item->level == card->Level + 1;
    })) << "the stand-in takes the upgrade";
    const CarInfo upgraded(profile->SelectedDeck().DeckParams());
    // Without a real difference the comparisons at the end would also pass for a race that ignored
    // the upgrade.
    ASSERT_NE(upgraded.TopSpeed(), beforeUpgrade.TopSpeed()) << "the level changes the car";
    Press("Back");
    ASSERT_TRUE(Until([&] { return HomeSettled(); }));

    // An online race of the first tour, found by mouse.
    profile->SetTutorialStepTo(PrivateProfile::TutorialStep::SecondRace, 1);
    Press("Tours");
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_TRUE(Until([&] { return (tours = Shown<screens::TourSelectionController>()) && FadeClear(); })) << ShownTitles();
    ASSERT_TRUE(Until([&] { return tours->view()->SelectedElement() == tours->CurrentTour() + 1; }));
    RunFor(std::chrono::milliseconds(500));
    Draw();
    PressAt(*tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()))->EnterTourRectTransform());
    std::shared_ptr<ClientOnlineMatch> match;
    ASSERT_TRUE(Until([&] { return (match = std::dynamic_pointer_cast<ClientOnlineMatch>(app->gameContext().ClientMatch)) != nullptr; }))
        << ShownTitles();

    // The player's car on both ends, once each has spawned it.
    const auto clientCar = [&]() -> ICar* {
        const auto* controller = match->GameController();
        // Find gives a pointer to the stored car pointer, or null when the player has no car yet.
        // The controller and its list are tested first because both come into being some time
        // after the match.
        auto* const* found = controller && controller->AllCars() ? controller->AllCars()->Find(match->LocalPlayerClientId()) : nullptr;
        return found ? *found : nullptr;
    };
    const auto serverCar = [&]() -> ICar* {
        // The match is not known by id here, so the hosted matches are searched for the client id
        // of the local player, which is the same on both ends.
        for (const auto& [id, hosted] : matchHost->Server().ActiveMatches()) {
            const auto* race = dynamic_cast<const RaceMatchServer*>(hosted.get());
            const auto* controller = race ? race->GameController() : nullptr;
            auto* const* found = controller && controller->AllCars() ? controller->AllCars()->Find(match->LocalPlayerClientId()) : nullptr;
            if (found) return *found;
        }
        return nullptr;
    };
    ASSERT_TRUE(Until([&] { return clientCar() && serverCar(); }, std::chrono::seconds(60))) << ShownTitles();
    const auto values = [](const CarInfo& info) {
        // The floats are compared exactly. Both ends derive them from the same deck by the same
        // code, so even a small difference means that one side used other data.
        return std::vector<float>{
            info.TopSpeed(),      info.AirDragCoeff(), info.DynamicFriction(), info.StaticFrictionThreshold(), info.BreakConstant(),
            info.MaxSteerAngle(), info.Mass(),         info.DriftControl()};
    };
    EXPECT_EQ(values(clientCar()->BaseCarInfo()), values(upgraded)) << "the client races the upgraded deck";
    EXPECT_EQ(values(serverCar()->BaseCarInfo()), values(clientCar()->BaseCarInfo())) << "the server races the same car";
}

// The instance is named after its size, which gives names such as "1280x720"; a test name may hold
// letters, digits and underscores, so the "x" serves as the separator.
INSTANTIATE_TEST_SUITE_P(Cluster, UpgradedCarWalk, ::testing::Values(Size{1280, 720}), [](const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
});

// The training screen's races, played in the shell's frame and screens as the client program
// plays them.
using TrainingWalk = MenuWalk;

// Presses "Time trial", lets the autopilot drive its laps in the shell and answers the pop-up at
// the end. TrainingWalk is the MenuWalk fixture under another suite name, which is why it needs an
// instantiation of its own further down.
TEST_P(TrainingWalk, ATimeTrialOnTheShownTrackRunsInTheShellAndEndsOnItsRaceOverPopUpThenHome) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    options.startScreensRace = [&](const WindowedRaceOptions& race, const WindowedRaceHost& host) { races.Start(*app, race, host); };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    Press("Training");
    const Screen training{"TrainingSelectionView", {}, "TrainingSelectionView", "Training", {}, {}, nullptr, nullptr};
    ASSERT_TRUE(RunUntil([&] { return Find(training) && FadeClear(); })) << ShownTitles();
    Press("Time trial");
    ASSERT_TRUE(races.Running()) << "the time trial starts at the press";
    auto* scene = races.Race();
    ASSERT_NE(scene, nullptr);
    // The race-over pop-up lists the laps over the race; its Continue goes home.
    const Screen raceOver{"RaceOverTimeTrialPopUpView", {}, "RaceOverTimeTrialPopUpView", "Time trial", {}, {"Continue"}, nullptr, nullptr};
    float raced = 0.0f;
    bool hudState = false;
    // The cap of 40000 frames at 1/60 s is about 11 minutes of game time. The frames run without
    // sleeping, so the race takes far less than that on the clock.
    for (int frame = 0; frame < 40000 && !(Find(raceOver) && FadeClear()); ++frame) {
        platform::engine::MainLoop::RunFrame(1.0 / 60.0);
        races.Update();
        // This also protects the next line: `scene` belongs to the running race and may not be
        // read once that has stopped.
        ASSERT_TRUE(races.Running()) << "the race runs until its pop-up is answered";
        // The highest time is kept, so the check after the loop still holds if the clock is reset
        // or stops at the end.
        raced = std::max(raced, scene->RaceTime());
        hudState = hudState || app->navigator().CurrentState() == static_cast<int>(NavigatorState::Hud);
        // Ten seconds into the loop, when the cars are out on the track.
        if (frame == 600) Keep(Screen{"TimeTrialRace", {}, "", "", {}, {}, nullptr, nullptr}, DrawRace());
    }
    EXPECT_TRUE(hudState) << "the race goes through the navigator's HUD state";
    EXPECT_GT(raced, 60.0f) << "its laps were driven, not given up";
    ASSERT_NE(Find(raceOver), nullptr) << ShownTitles();
    // The pop-up stands over a race that is still running, so the picture needs DrawRace; Draw
    // would show the canvas over the shell's own scene.
    const auto image = DrawRace();
    Keep(raceOver, image);
    Check(raceOver, *Find(raceOver), image);
    Press("Continue");
    // The races have to be updated inside the wait, since RunUntil steps just the engine, and the
    // race would otherwise not finish and give up its match.
    ASSERT_TRUE(RunUntil([&] {
        races.Update();
        return HomeSettled() && !races.Running();
    })) << ShownTitles();
    EXPECT_EQ(app->gameContext().ClientMatch, nullptr) << "no match outlives its race";
    EXPECT_EQ(races.Finished(), 1);
}

TEST_P(TrainingWalk, ATutorialRaceFoundOnTheToursScreenRunsInTheShellAndEndsOnThePodiumThenHome) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    options.startScreensRace = [&](const WindowedRaceOptions& race, const WindowedRaceHost& host) { races.Start(*app, race, host); };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    // A player at home has raced the first tutorial race.
    app->gameContext().PrivateProfile->SetTutorialStepTo(PrivateProfile::TutorialStep::Intro, 1);
    // Taken before the race, so that the last check can ask for exactly one more, whatever number
    // the profile began with.
    const auto racesBefore = app->gameContext().PrivateProfile->RaceCount();

    Press("Tours");
    std::shared_ptr<screens::TourSelectionController> tours;
    ASSERT_TRUE(RunUntil([&] { return (tours = Shown<screens::TourSelectionController>()) && FadeClear(); })) << ShownTitles();
    Draw();
    PressAt(*tours->view()->TourCards().at(static_cast<std::size_t>(tours->CurrentTour()))->EnterTourRectTransform());
    const auto state = [&](NavigatorState expected) { return app->navigator().CurrentState() == static_cast<int>(expected); };
    bool hudState = false;
    // The HUD state comes and goes within this wait, so it is noted on the way. Checking for it
    // afterwards would find the podium.
    ASSERT_TRUE(RunUntil(
        [&] {
            races.Update();
            hudState = hudState || state(NavigatorState::Hud);
            return state(NavigatorState::Podium) && FadeClear();
        },
        std::chrono::seconds(120)))
        << ShownTitles();
    EXPECT_TRUE(hudState) << "the race goes through the navigator's HUD state";
    ASSERT_TRUE(RunUntil([&] {
        races.Update();
        return !races.Running();
    })) << "the race stops under the podium";
    EXPECT_EQ(races.Finished(), 1);
    std::shared_ptr<screens::PodiumController> podium;
    ASSERT_TRUE(RunUntil([&] { return (podium = Shown<screens::PodiumController>()) && podium->view()->ContinueShown(); }))
        << ShownTitles();
    Keep(Screen{"TutorialPodium", {}, "", "", {}, {}, nullptr, nullptr}, Draw());
    Press("Continue");
    ASSERT_TRUE(RunUntil([&] { return podium->view()->DetailsAlpha() >= 1.0f; }));
    Press("Continue");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << ShownTitles();
    EXPECT_EQ(app->gameContext().ClientMatch, nullptr) << "no match outlives its race";
    EXPECT_EQ(app->gameContext().PrivateProfile->RaceCount(), racesBefore + 1) << "the race counts once";
}

// Nothing in the race flow shows the versus race-over pop-up; made by the factory over home it
// draws its ranking and the online result, and its Continue goes home.
TEST_P(TrainingWalk, TheVersusRaceOverPopUpDrawsTheRankingAndTheOnlineResult) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); }));
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    const auto& config = *app->gameContext().ConfigDatabase;
    RaceState state;
    state.carStates = std::make_shared<RaceState::CarStates>();
    auto flag = config.Flags().begin();
    auto image = config.ProfileImages().begin();
    for (std::int16_t id = 0; id < 8; ++id) {
        auto car = std::make_shared<RaceCarState>();
        // Ranks run against the ids: id 0 is eighth and id 7 first. The local player is id 3 and
        // so comes fifth, which puts the player's row in the middle of the ranking, away from the
        // order in which cars were added.
        car->rank = 8 - id;
        car->name = id == 3 ? "Player" : "Racer " + std::to_string(id);
        car->flagId = flag->first;
        car->profileImageId = image->first;
        // The flags start again from the first when there are fewer than eight of them, and the
        // pictures on the next line do the same, so the test does not depend on the size of the
        // configuration.
        if (++flag == config.Flags().end()) flag = config.Flags().begin();
        if (++image == config.ProfileImages().end()) image = config.ProfileImages().begin();
        state.carStates->Add(id, car);
    }
    const MatchConfig match(GameMode::Versus, 2, nullptr, UniqueId::Generate(), config.Tours().begin()->first);
    const auto chest = platform::ui::Sprites::Find(config.Chests().begin()->second->Icon());
    // The pop-up is made from this invented state, with no race behind it. The 3 is the id of the
    // local player in carStates and has to be one of those added above.
    app->popUpManager().ShowPopUp(app->services().factory->CreateRaceOverPopUpController(state, 3, match, true, 25, 40, chest, false));
    const Screen raceOver{"RaceOverPopUpView",
                          {},
                          "RaceOverPopUpView",
                          "Race over",
                          {"_finishedPlace", "_onlineGroup", "_trophies", "_prizeMoney"},
                          {"Continue"},
                          nullptr,
                          nullptr};
    ASSERT_TRUE(RunUntil([&] { return Find(raceOver) && FadeClear(); })) << ShownTitles();
    const auto drawn = Draw();
    Keep(raceOver, drawn);
    Check(raceOver, *Find(raceOver), drawn);
    Press("Continue");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << ShownTitles();
}

// One wide and one tall size, so that the layout is checked in both orientations.
INSTANTIATE_TEST_SUITE_P(Shell, TrainingWalk, ::testing::Values(Size{1280, 720}, Size{400, 800}),
                         [](const ::testing::TestParamInfo<Size>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

INSTANTIATE_TEST_SUITE_P(Cluster, PlayLoopWalk, ::testing::Values(Size{1280, 720}), [](const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
});

// The tests written for MenuWalk itself run here. The classes derived from it, and the
// TrainingWalk alias, are suites of their own, and their tests do not run through this line.
INSTANTIATE_TEST_SUITE_P(Screens, MenuWalk, ::testing::Values(Size{1280, 720}, Size{400, 800}),
                         [](const ::testing::TestParamInfo<Size>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

// One player's road through the store, the profile and the settings against the stand-in: what
// the stand-in keeps is checked after every step, so that a price is taken once, a reward given
// once and nothing comes for free.
class MenuSequence : public MenuWalk {
protected:
    // A player the stand-in knows before the client starts, with gems to spend.
    void SeedPlayer(std::int32_t gems) {
        standin::MetagameRules rules(
            torvane::testing::LoadBuiltInConfig(), [] { return std::int64_t{0}; }, 1);
        // The token made with the new player is kept in the fixture, and the same one goes into
        // the players file and the keychain. Those two have to agree, or the client would not sign
        // in as this player.
        auto player = rules.NewPlayer();
        player.hard = gems;
        token = player.accessToken;
        // The stream is a temporary and is closed at the end of the statement, so the file is
        // complete before StartServer. Call this helper before that.
        std::ofstream(settings.playersFile) << nlohmann::json{{"players", nlohmann::json::array({standin::WritePlayer(player)})}}.dump();
        ASSERT_TRUE(AccessTokenKeychain().SaveKeychain(UniqueId::Parse(token)));
    }
    standin::StandInPlayer Kept() const { return server->StandIn().Player(token).value(); }
    PrivateProfile& Profile() const { return *app->gameContext().PrivateProfile; }
    // The text of a key, or the key while no strings are loaded.
    static std::string Localized(std::string_view key) {
        // The strings may not be loaded, and then the key itself is returned. InfoShown and the
        // presses use the same helper, so both sides of a comparison change together.
        auto* strings = Oxbel::Modules::LocalizationManager::Instance();
        return strings ? strings->GetLocalizedString(key) : std::string(key);
    }
    // The pop-up titled by that key.
    bool InfoShown(std::string_view key) {
        const std::string title = Localized(key);
        for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
            const auto& made = view->instance();
            if (made.templateName() == "InfoPopUpView" && view->entity()->activeInHierarchy() &&
                made.Get<platform::ui::Text>("_title").text() == title)
                return true;
        }
        return false;
    }
    // The client's balances equal the stand-in's, the request queue is empty and no pop-up is up.
    bool Agreed() {
        // Both balances are compared with one snapshot, so a purchase that lands between two reads
        // cannot give a mixed answer.
        const auto kept = Kept();
        return !app->popUpManager().IsShowing() && Profile().SoftCurrency() == kept.soft && Profile().HardCurrency() == kept.hard;
    }

    // The shown view of that template.
    const views::AViewBase* Shown(std::string_view templateName) const {
        // Matches on the template alone, so views without a title are found too. This method hides
        // the base class's Shown template for controllers within this fixture.
        for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
            if (view->instance().templateName() == templateName && view->entity()->activeInHierarchy()) return view;
        }
        return nullptr;
    }
    void PressAt(const platform::ui::RectTransform& where) {
        const auto rect = where.WorldRect();
        platform::render::InputEvent event;
        event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
    }
    // Where a shown view's reference was drawn.
    void PressReference(std::string_view templateName, std::string_view reference) {
        Draw();
        const auto* view = Shown(templateName);
        ASSERT_NE(view, nullptr) << templateName << " is not shown";
        PressAt(platform::ui::RectTransform::Of(view->instance().Object(reference)));
    }
    // Where a shown label was drawn, whatever it lies on.
    void PressText(const std::string& label) {
        // Takes the first active label with that text, whether or not it lies on a button. That is
        // needed for the continents in the flag pop-up, which ButtonLabelled would not have to
        // find.
        Draw();
        for (auto* text : platform::engine::Object::FindAllOfType<platform::ui::Text>()) {
            if (text->text() != label || !text->entity()->activeInHierarchy()) continue;
            PressAt(platform::ui::RectTransform::Of(*text->entity()));
            return;
        }
        FAIL() << "no label \"" << label << "\" on screen";
    }
    void Type(const std::string& typed) {
        platform::render::InputEvent event;
        event.kind = platform::render::InputEvent::Kind::Text;
        event.key = typed;
        events->Handle(event);
    }
    // Sends the key several times in a row with no frame between; the text field handles each
    // event as it comes.
    void Key(const std::string& key, int times = 1) {
        platform::render::InputEvent event;
        event.kind = platform::render::InputEvent::Kind::KeyDown;
        event.key = key;
        for (int i = 0; i < times; ++i) events->Handle(event);
    }

    // On the settings' controls panel: swipes the carousel until the scheme's card is in it, then
    // presses its Select.
    void SelectScheme(ControlType type) {
        const auto* settingsView = dynamic_cast<const screens::ControlsPopUpView*>(Shown("ControlsPopUpView"));
        ASSERT_NE(settingsView, nullptr);
        const screens::ControlItem* card = nullptr;
        // Looks at each offered card and keeps the match, or null when the scheme is not on offer.
        for (const auto* item : settingsView->ControlItems()) card = item->Type == type ? item : card;
        ASSERT_NE(card, nullptr) << "the scheme is offered";
        // The carousel stands on the saved scheme: a swipe to the left brings the next ones in.
        const auto& strip = platform::ui::RectTransform::Of(settingsView->instance().Object("_controlsScroll"));
        // A card counts as in view when it lies wholly inside the strip, with one pixel of slack
        // for rounding: in a strip from 100 to 400, a card from 99.5 to 250 passes. It draws first
        // because a swipe has moved the cards.
        const auto shown = [&] {
            Draw();
            const auto rect = platform::ui::RectTransform::Of(*card->entity()).WorldRect();
            const auto view = strip.WorldRect();
            return rect.x >= view.x - 1.0f && rect.x + rect.width <= view.x + view.width + 1.0f;
        };
        // The view is tested before each swipe, so a card already in place is pressed without
        // moving the strip. Four swipes are the limit, and the assertion below catches a card that
        // was not reached.
        for (int swipe = 0; swipe < 4 && !shown(); ++swipe) {
            const auto view = strip.WorldRect();
            platform::render::InputEvent event;
            event.position = {view.x + view.width * 0.5f, view.y + view.height * 0.5f};
            event.kind = platform::render::InputEvent::Kind::PointerDown;
            events->Handle(event);
            event.kind = platform::render::InputEvent::Kind::PointerMove;
            for (int step = 0; step < 8; ++step) {
                // Eight steps of a twentieth of the strip move the pointer 40% of its width, from
                // the middle to 10% from the left edge, so the swipe stays inside the strip. A
                // frame after each step makes it a movement and not a jump.
                event.position.x -= view.width * 0.05f;
                events->Handle(event);
                Frame();
            }
            event.kind = platform::render::InputEvent::Kind::PointerUp;
            events->Handle(event);
            // Gives the carousel time to come to rest; a card still gliding would be measured in
            // one place and pressed in another.
            RunFor(std::chrono::milliseconds(800));
        }
        ASSERT_TRUE(shown()) << "the swipes bring the scheme into the carousel";
        PressAt(platform::ui::RectTransform::Of(*card->entity()->transform()->Find("Select")->entity()));
    }

    std::string token;
};

// The steps build on one another: each starts from the balance, name and settings the last one
// left. A new step therefore has to go in with the gem and coin sums of those after it in mind.
TEST_P(MenuSequence, StoreProfileAndSettingsAsAPlayerUsesThem) {
    ASSERT_TRUE(offscreen);
    SeedPlayer(100);
    ASSERT_FALSE(HasFatalFailure());
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    const auto start = Kept();
    ASSERT_EQ(start.hard, 100);

    Press("Store");
    ASSERT_TRUE(RunUntil([&] { return FadeClear() && ButtonLabelled("1 000"); })) << "the store lists the coin packs";

    // 1 000 coins for 50 gems: paid once, granted once.
    Press("1 000");
    ASSERT_TRUE(RunUntil([&] { return Kept().hard == 50; })) << "the stand-in takes the price";
    // A second charge or grant would arrive a little after the first, so the balances are read
    // again once some frames have passed.
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(Kept().hard, 50);
    EXPECT_EQ(Kept().soft, start.soft + 1000);
    EXPECT_TRUE(Agreed());

    // 5 000 coins cost 220 gems, more than the 50 left: refused by the client, nothing sent.
    const auto requests = server->StandIn().RequestCount();
    // The player has 50 gems left and the pack costs 220, so the client can refuse by itself. The
    // request count taken just before proves that it did not ask the server.
    Press("5 000");
    ASSERT_TRUE(RunUntil([&] { return InfoShown(screens::StoreController::NoCurrencyTitleKey); }))
        << "the missing gems are shown; shown:" << ShownTitles();
    Press("OK");
    ASSERT_TRUE(RunUntil([&] { return !app->popUpManager().IsShowing(); }));
    EXPECT_EQ(server->StandIn().RequestCount(), requests);
    EXPECT_EQ(Kept().hard, 50);
    EXPECT_EQ(Kept().soft, start.soft + 1000);

    // The free gems once; a second tap is refused by the client, which knows the pack is claimed,
    // so the gems never show twice and nothing is sent.
    Press("5");
    // 50 gems left and 5 from the pack make 55. The wait asks for agreement too, so that the
    // client's balance and pop-ups have settled before the second tap.
    ASSERT_TRUE(RunUntil([&] { return Kept().hard == 55 && Agreed(); })) << "the free pack is granted";
    const auto afterFree = server->StandIn().RequestCount();
    Press("5");
    // Checked before a frame runs: a client that added the gems first and took them back later
    // would show 60 here.
    EXPECT_EQ(Profile().HardCurrency(), 55);
    ASSERT_TRUE(RunUntil([&] { return InfoShown(screens::StoreController::PurchaseFailTitleKey); })) << "shown:" << ShownTitles();
    Press("OK");
    ASSERT_TRUE(RunUntil([&] { return !app->popUpManager().IsShowing(); }));
    EXPECT_EQ(server->StandIn().RequestCount(), afterFree);
    EXPECT_EQ(Kept().hard, 55) << "the free pack is granted once";
    EXPECT_EQ(Profile().HardCurrency(), 55);
    EXPECT_EQ(Kept().soft, start.soft + 1000);

    // The profile card, opened from the top bar on home: a blank name and one with a control
    // character are refused in place.
    Press("Back");
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "back to home";
    PressReference("TopBarView", "_profileButton");
    ASSERT_TRUE(RunUntil([&] { return Shown("ChangeNamePopUpView"); })) << "the profile card opens";
    PressReference("ChangeNamePopUpView", "_name");
    // Twenty presses are enough to empty the field, since a name holds at most 15 units, as the
    // long name further down shows.
    Key("Backspace", 20);
    Type("   ");
    Press("Save");
    Frame();
    for (const char* typed : {"", "Bad\tName"}) {
        Key("Backspace", 20);
        Type(typed);
        Press("Save");
        Frame();
        ASSERT_TRUE(Shown("ChangeNamePopUpView")) << "\"" << typed << "\" is refused";
        EXPECT_TRUE(Shown("ChangeNamePopUpView")->instance().Object("_nameRefused").activeSelf());
    }
    EXPECT_EQ(Kept().name, start.name);

    // A name of 100 characters with a character outside the basic plane keeps its first 15 units.
    PressReference("ChangeNamePopUpView", "_name");
    Key("Backspace", 20);
    // 4 characters and 96 letters make 100. The limit counts UTF-16 units: Z, o and the e with two
    // dots take one each and the flag takes two, which makes 5, so ten of the letters fit into 15.
    // The cut must not split the flag's pair.
    Type("Zo\u00EB\U0001F3C1" + std::string(96, 'a'));

    // A flag of another continent, and the picture pop-up opened and closed.
    PressReference("ChangeNamePopUpView", "_flagButton");
    ASSERT_TRUE(RunUntil([&] { return Shown("FlagSelectionPopUpView"); })) << "the flags open";
    PressText(Localized("flags.continent.europe"));
    Frame();
    Press("FR");
    ASSERT_TRUE(RunUntil([&] { return !Shown("FlagSelectionPopUpView"); })) << "a pick closes the flags";
    PressReference("ChangeNamePopUpView", "_profileImageButton");
    ASSERT_TRUE(RunUntil([&] { return Find({"", {}, "ProfileImageSelectionPopUpView", "Profile picture", {}, {}, nullptr, nullptr}); }));
    Press("X");
    Frame();
    Press("Save");
    ASSERT_TRUE(RunUntil([&] { return Kept().name != start.name; })) << "the stand-in takes the name";
    EXPECT_EQ(Kept().name, "Zo\u00EB\U0001F3C1aaaaaaaaaa");
    EXPECT_EQ(Kept().flagId, "6dc56605-55cf-5023-bfe7-e1b0afd506a6");
    EXPECT_EQ(Profile().Name(), Kept().name);
    EXPECT_FALSE(Shown("ChangeNamePopUpView"));

    // Another scheme in the settings: the next race the shell runs takes it.
    Press("Settings");
    ASSERT_TRUE(RunUntil([&] { return Shown("ControlsPopUpView"); })) << "the settings open";
    PressReference("ControlsPopUpView", "_controlsTab");
    Frame();
    SelectScheme(ControlType::Accelerometer);

    Press("Done");
    ASSERT_TRUE(RunUntil([&] { return !Shown("ControlsPopUpView"); })) << "Done closes the settings";
    // The argument is what comes back when nothing is saved. It differs from the scheme picked, so
    // the result shows a stored value and not the fallback. After the reset the same call returns
    // the fallback.
    EXPECT_EQ(TorvaneAppPreferences::SavedControl(ControlType::LeftRightOpposingSide), ControlType::Accelerometer);
    EXPECT_EQ(FirstTutorialRace::ShellRacePlayer(app->gameContext()).savedControl(ControlType::LeftRightOpposingSide),
              ControlType::Accelerometer);

    // Reset all, once confirmed, forgets the settings and keeps the account.
    Press("Settings");
    ASSERT_TRUE(RunUntil([&] { return Shown("ControlsPopUpView"); }));
    Press("Reset all");
    ASSERT_TRUE(RunUntil([&] { return Shown("ConfirmationPopUpView"); })) << "Reset all asks first";
    Press(Localized(screens::ControlsPopUpViewController::ResetYesKey));
    ASSERT_TRUE(RunUntil([&] { return !Shown("ControlsPopUpView") && !Shown("ConfirmationPopUpView"); }));
    EXPECT_EQ(TorvaneAppPreferences::SavedControl(ControlType::LeftRightOpposingSide), ControlType::LeftRightOpposingSide);
    ASSERT_TRUE(AccessTokenKeychain().GetKeychain().has_value());
    // The reset clears preferences but must leave the token, or the next start would make a new
    // player and lose the purchases.
    EXPECT_EQ(AccessTokenKeychain().GetKeychain()->ToString(), token);

    const auto publicId = Profile().PublicId();
    app.reset();
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the next start reaches the home screen";
    EXPECT_EQ(Profile().PublicId(), publicId) << "the same player signs in";
    EXPECT_EQ(Profile().Name(), "Zo\u00EB\U0001F3C1aaaaaaaaaa");
    const StorePackData* free = nullptr;
    for (const auto& [id, pack] : Profile().Configuration().Packs()) {
        // Finds the pack by its price and not by its id. Packs without a configuration are
        // skipped, because a price cannot be worked out for them.
        if (pack->Config() && Store::GetBestCurrencyForBuyable(*pack) == Store::Currency::Free) free = pack.get();
    }
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(app->gameContext().store()->CanBuy(*free, Store::Currency::Free), Store::OrderError::BuyerCantBuy)
        << "the next start knows the free pack is claimed";
}

// What the settings choose is what the next race has: a versus race from the training screen
// drives with the scheme picked and plays under the volumes set, which the sound took at once.
TEST_P(MenuSequence, TheChosenSchemeAndVolumesReachTheNextVersusRace) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    // This object takes the place of the fixture's races for this test, and the hook below starts
    // races on it. It is a local and ends before the fixture's app would, which is why the app is
    // reset at the end of the test.
    FirstTutorialRace races({.width = GetParam().width, .height = GetParam().height, .autopilot = true});
    options.startShellRace = [&](const WindowedRaceOptions& race, std::function<void(const LocalMatchResult&)> onEnded) {
        races.Start(*app, race, std::move(onEnded));
    };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());

    Press("Settings");
    ASSERT_TRUE(RunUntil([&] { return Shown("ControlsPopUpView"); })) << "the settings open";
    // Music at a quarter of its slider, effects at three quarters.
    for (const auto& [slider, share] : {std::pair{"_musicSlider", 0.25f}, std::pair{"_sfxSlider", 0.75f}}) {
        Draw();
        const auto rect = platform::ui::RectTransform::Of(Shown("ControlsPopUpView")->instance().Object(slider)).WorldRect();
        platform::render::InputEvent event;
        // A press sets the slider to where it lands: on one from 200 with width 400, a share of
        // 0.25 is x 300.
        event.position = {rect.x + rect.width * share, rect.y + rect.height * 0.5f};
        event.kind = platform::render::InputEvent::Kind::PointerDown;
        events->Handle(event);
        event.kind = platform::render::InputEvent::Kind::PointerUp;
        events->Handle(event);
        Frame();
    }
    const int music = TorvaneAppPreferences::SavedMusicVolume();
    const int sfx = TorvaneAppPreferences::SavedSfxVolume();
    // The volumes are whole numbers up to 100, and the bounds leave 15 either way around 25 and
    // 75, so the handle's width does not matter. The two ranges do not overlap, so swapped sliders
    // would fail.
    EXPECT_TRUE(music > 10 && music < 40) << music;
    EXPECT_TRUE(sfx > 60 && sfx < 90) << sfx;
    EXPECT_EQ(CoreAudioPlayer::MusicVolume(), music) << "the sound follows the slider at once";
    EXPECT_EQ(CoreAudioPlayer::SfxVolume(), sfx);
    PressReference("ControlsPopUpView", "_controlsTab");
    Frame();
    SelectScheme(ControlType::Accelerometer);
    Press("Done");
    ASSERT_TRUE(RunUntil([&] { return !Shown("ControlsPopUpView"); })) << "Done closes the settings";

    // A versus race against bots, started as the menu starts one.
    WindowedRaceOptions versus;
    versus.race = "versus";
    ASSERT_TRUE(app->StartShellRace(versus));
    ASSERT_TRUE(races.Running()) << "the versus race starts";
    // At most 3000 frames, or 50 s of game time, for the start of the race. Running is tested
    // before Race is used, as there is no race to ask once it has stopped.
    for (int frame = 0; frame < 3000 && races.Running() && !races.Race()->Racing(); ++frame) {
        platform::engine::MainLoop::RunFrame(1.0 / 60.0);
        races.Update();
    }
    ASSERT_TRUE(races.Running() && races.Race()->Racing()) << "the race is on";
    EXPECT_EQ(races.Race()->Controls(), ControlType::Accelerometer);
    // Compared again during the race, because starting its sounds could have put the volumes back
    // to a default.
    EXPECT_EQ(CoreAudioPlayer::MusicVolume(), music);
    EXPECT_EQ(CoreAudioPlayer::SfxVolume(), sfx);
    // The shell goes first, while the race it lent its match to still stands.
    app.reset();
}

// The pop-ups the store's header opens, drawn at every size.
TEST_P(MenuWalk, TheProfileCardItsFlagsAndTheSettingsAreDrawn) {
    ASSERT_TRUE(offscreen);
    StartServer();
    AppOptions options = Options();
    options.screenWidth = GetParam().width;
    options.screenHeight = GetParam().height;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return HomeSettled(); })) << "the client reaches the home screen";
    events = std::make_unique<platform::ui::EventSystem>(*app->canvas());
    // The order matters, since each row starts from what the last one left open. The flags open
    // from the profile card and their "X" returns to it, the third row closes the card with "X"
    // before "Settings", and the last switches to a tab of the pop-up already open. Its name has a
    // suffix so that it gets its own picture.
    const std::vector<Screen> popUps = {
        {"ChangeNamePopUpView", {}, "ChangeNamePopUpView", "Profile", {"_name", "_id"}, {"Save", "X"}, nullptr, nullptr},
        {"FlagSelectionPopUpView", {}, "FlagSelectionPopUpView", "Flag", {}, {"X", "ZZ"}, nullptr, "X"},
        {"ControlsPopUpView",
         {"X", "Settings"},
         "ControlsPopUpView",
         "Settings",
         {"_musicVolumeText", "_gameVersionInfo"},
         {"Reset all", "Done"},
         nullptr,
         nullptr},
        {"ControlsPopUpView-Controls", {"Controls"}, "ControlsPopUpView", "Settings", {"_sensitivityText"}, {"Done"}, nullptr, nullptr},
    };
    for (const Screen& screen : popUps) {
        SCOPED_TRACE(screen.viewClass);
        for (const char* label : screen.press) {
            Press(label);
            ASSERT_TRUE(RunUntil([&] { return FadeClear(); }));
            if (HasFatalFailure()) return;
        }
        // viewClass is a plain character pointer, so it is compared as a string; == between two
        // pointers would compare addresses. These two pop-ups open from pictures without a label,
        // which Press cannot find.
        if (screen.viewClass == std::string("ChangeNamePopUpView")) {
            // The top bar's profile picture opens the card.
            Draw();
            for (auto* view : platform::engine::Object::FindAllOfType<views::AViewBase>()) {
                if (view->instance().templateName() == "TopBarView" && view->entity()->activeInHierarchy())
                    PressAt(platform::ui::RectTransform::Of(view->instance().Object("_profileButton")));
            }
        }
        if (screen.viewClass == std::string("FlagSelectionPopUpView")) {
            Draw();
            // The first row is the profile card, which must still be open under the flags.
            const auto* card = Find(popUps.front());
            ASSERT_NE(card, nullptr);
            const auto rect = platform::ui::RectTransform::Of(card->instance().Object("_flagButton")).WorldRect();
            platform::render::InputEvent event;
            event.position = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
            event.kind = platform::render::InputEvent::Kind::PointerDown;
            events->Handle(event);
            event.kind = platform::render::InputEvent::Kind::PointerUp;
            events->Handle(event);
        }
        ASSERT_TRUE(RunUntil([&] { return Find(screen); })) << screen.viewClass << " is not shown; shown:" << ShownTitles();
        Frame();
        const auto image = Draw();
        Keep(screen, image);
        Check(screen, *Find(screen), image);
        if (screen.back) Press(screen.back);
    }
}

// Run at one size, as these tests are about what is stored and charged; the test above draws the
// same pop-ups at both sizes.
INSTANTIATE_TEST_SUITE_P(Player, MenuSequence, ::testing::Values(Size{1280, 720}), [](const ::testing::TestParamInfo<Size>& size) {
    return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
});

}  // namespace
}  // namespace torvane::app
