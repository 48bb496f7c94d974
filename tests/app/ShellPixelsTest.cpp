/*
 * These tests render the shell into an offscreen target and check single pixels and counts of
 * near-matching pixels. A test starts the app with its options, runs frames until the wanted state
 * is reached, then calls Draw, which repeats the program's order of scene, canvas and console.
 * Pixel positions follow from the layout at the reference resolution, with y counted upwards from
 * the bottom edge. The fixture owns the app and destroys it before the world it lives in.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/App.h"
#include "app/ShellFixture.h"
#include "debug/DebugPanelOptions.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/console/DebugConsole.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/render/PngWriter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "support/MetagameStandInRunner.h"
#include "support/Offscreen.h"
#include "views/popups/ConnectingController.h"

namespace torvane::app {
namespace {

using platform::engine::Color32;
using torvane::testing::Describe;
using torvane::testing::Near;
using torvane::testing::ScreenPixel;

// The menus' reference resolution, at which the shell's canvas draws at scale 1.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The shell drawn as the program draws it: the cameras' pass, then the canvas.
class ShellPixels : public testing::ShellWorld {
protected:
    // The app must be gone before the base class restores the engine's paths, preferences and data
    // folder.
    void TearDown() override {
        app.reset();
        ShellWorld::TearDown();
    }
    // The screen size and the retry delay are set here and override the caller's; the logo time,
    // the offline switch and the server address stay as the test gave them.
    void StartApp(AppOptions options) {
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        options.retryDelaySeconds = 0.05;
        app = std::make_unique<App>(std::move(options));
        app->Start();
    }
    // The condition is tested before the first frame, so a state already reached costs none. The
    // limit is ten seconds of real time, while each frame advances the game by a fixed 0.016 s;
    // the short sleep gives network threads time to answer.
    bool RunUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            platform::engine::MainLoop::RunFrame(0.016);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // The frame, also written beside the build's test folder to be looked at; the console, when
    // given, is drawn over it as the program does.
    platform::render::PixelImage Draw(const std::string& name, torvane::testing::Offscreen* target = nullptr,
                                      platform::console::DebugConsole* console = nullptr) {
        // A target made here lives only for this call. A caller that needs several frames on the
        // same target, as the console test does, passes its own.
        std::unique_ptr<torvane::testing::Offscreen> own;
        if (!target) {
            own = torvane::testing::Offscreen::Make(kWidth, kHeight);
            target = own.get();
        }
        // Without a target the image is empty, and the callers' check of its width stops the test.
        if (!target) return {};
        target->BeginFrame();
        platform::render::RenderScene(target->renderer());
        app->canvas()->Render(target->renderer());
        if (console) console->Frame(target->renderer(), 0.016f);
        auto image = target->EndFrame();
        // The picture is written only when the variable is set, and a failed write does not affect
        // the test.
        if (const char* testHome = std::getenv("TORVANE_HOME")) {
            std::string error;
            platform::render::WritePng(std::filesystem::path(testHome).parent_path() / ("shell-" + name + ".png"), image, error);
        }
        return image;
    }
    // The upper bounds are exclusive, and a pixel counts when Near accepts it with a tolerance of
    // 40.
    static int CountNear(const platform::render::PixelImage& image, int x0, int y0, int x1, int y1, Color32 colour) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) count += Near(ScreenPixel(image, x, y), colour, 40) ? 1 : 0;
        }
        return count;
    }

    // Declared before the app so that it is destroyed after it.
    Oxbel::Modules::LocalizationManager localization;
    std::unique_ptr<App> app;
};

TEST_F(ShellPixels, TheLogoShowsWhileTheGameStarts) {
    AppOptions options;
    options.offline = true;
    // Thirty seconds keep the logo up for the single frame this test runs.
    options.logoSeconds = 30.0;
    StartApp(options);
    platform::engine::MainLoop::RunFrame(0.016);
    const auto image = Draw("logo");
    ASSERT_EQ(image.width, kWidth);
    // The logo: 560 x 150 in the middle, orange, with the name in white across it.
    EXPECT_TRUE(Near(ScreenPixel(image, 380, 300), Color32{0xE8, 0x54, 0x2A, 0xFF})) << Describe(ScreenPixel(image, 380, 300));
    EXPECT_TRUE(Near(ScreenPixel(image, 10, 10), Color32{0x0B, 0x0F, 0x18, 0xFF})) << Describe(ScreenPixel(image, 10, 10));
    // The rectangle is the whole logo: (1280 - 560) / 2 = 360 and (720 - 150) / 2 = 285 give its
    // lower left corner. More than 500 of its 84000 pixels must be white.
    EXPECT_GT(CountNear(image, 360, 285, 920, 435, Color32{0xFF, 0xFF, 0xFF, 0xFF}), 500) << "the name is written on it";
    EXPECT_EQ(app->LoginAttempts(), 0) << "the login waits for the logo";
}

TEST_F(ShellPixels, AnUnreachableServerShowsTheConnectionFailure) {
    int closedPort = 0;
    {
        // The runner is started only to obtain a port and is destroyed with this block, so nothing
        // listens there when the app connects.
        torvane::testing::MetagameStandInRunner gone;
        closedPort = gone.Port();
    }
    AppOptions options;
    options.metagameAddress = "127.0.0.1:" + std::to_string(closedPort);
    options.logoSeconds = 0.0;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] {
        // Connecting() may still be null in the first frames, before the popup is there.
        const auto* connecting = app->Connecting();
        return connecting && connecting->Model().ConnectionState() == views::ConnectingModel::State::Fail;
    }));
    const auto image = Draw("connection-failure");
    ASSERT_EQ(image.width, kWidth);
    // The panel of 440 x 150 in the middle; its bar (380 x 18, 34 px above the bottom) filled to 0.2.
    EXPECT_TRUE(Near(ScreenPixel(image, 640, 355), Color32{0x1E, 0x2A, 0x3A, 0xFF})) << Describe(ScreenPixel(image, 640, 355));
    // The bar starts at x = (1280 - 380) / 2 = 450 and spans y from 285 + 34 = 319 to 337. A fill
    // of 0.2 is 76 px wide and ends at 526, so x = 470 lies in the filled part and x = 720 in the
    // empty one.
    EXPECT_TRUE(Near(ScreenPixel(image, 470, 328), Color32{0x2F, 0x9E, 0x5B, 0xFF})) << Describe(ScreenPixel(image, 470, 328));
    EXPECT_TRUE(Near(ScreenPixel(image, 720, 328), Color32{0x33, 0x41, 0x5A, 0xFF})) << Describe(ScreenPixel(image, 720, 328));
    EXPECT_GT(CountNear(image, 430, 365, 850, 415, Color32{0xFF, 0xCC, 0x33, 0xFF}), 200) << "the failure is written in the panel";
    EXPECT_EQ(app->Connecting()->Model().Progress(), 0.2f);
}

TEST_F(ShellPixels, TheConsoleKeyShowsTheDebugConsoleOverTheShell) {
    AppOptions options;
    options.offline = true;
    options.logoSeconds = 30.0;
    StartApp(options);
    platform::engine::MainLoop::RunFrame(0.016);
    // One target serves all three frames, so the console draws with the same renderer each time.
    auto offscreen = torvane::testing::Offscreen::Make(kWidth, kHeight);
    ASSERT_TRUE(offscreen);
    platform::console::DebugConsole console;
    DebugPanelOptions::Current().AttachConsole(&console);
    EXPECT_EQ(console.panelCount(), 1u) << "the app's cheats panel";

    // The cheats panel opens in the top-left corner under its blue title bar.
    const Color32 titleBar{0x29, 0x4A, 0x7A, 0xFF};
    const auto titleBarPixels = [&](const platform::render::PixelImage& image) {
        // The strip is 260 x 14, or 3640 pixels, just below the top edge. The open panel must
        // colour more than 2000 of them, the closed one none.
        return CountNear(image, 40, kHeight - 26, 300, kHeight - 12, titleBar);
    };
    const auto closed = Draw("console-closed", offscreen.get(), &console);
    EXPECT_EQ(titleBarPixels(closed), 0) << "nothing of the console before the key";

    platform::render::InputEvent key;
    key.kind = platform::render::InputEvent::Kind::KeyDown;
    key.key = "F1";
    EXPECT_TRUE(console.HandleInput(key)) << "the key is the console's, not the shell's";
    Draw("console", offscreen.get(), &console);  // a new panel measures itself in its first frame
    const auto open = Draw("console", offscreen.get(), &console);
    EXPECT_GT(titleBarPixels(open), 2000) << "the panel's title bar";
    // x = 900 is still inside the logo, which ends at 920, and well to the right of the panel.
    EXPECT_TRUE(Near(ScreenPixel(open, 900, 300), Color32{0xE8, 0x54, 0x2A, 0xFF})) << "the logo is still drawn beside it";
    // The options were given a pointer to a local object, so it is taken back before the console
    // goes out of scope.
    DebugPanelOptions::Current().AttachConsole(nullptr);
}

}  // namespace
}  // namespace torvane::app
