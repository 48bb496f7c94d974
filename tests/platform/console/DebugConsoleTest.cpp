/*
 * Feeds input events to a DebugConsole, draws it over a white offscreen frame and reads the pixels
 * back to see whether a panel is there. HandleInput tells whether the console took an event or
 * leaves it to the game, and Frame draws the panels and runs their callbacks, so a click shows its
 * effect only after a later frame. A new panel needs one frame to measure itself, so tests draw
 * twice before they look or click. The last test needs no graphics and uses the null renderer.
 */
#include "platform/console/DebugConsole.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/render/NullRenderer.h"
#include "support/Offscreen.h"

namespace torvane::platform::console {
namespace {

using engine::Color;
using render::InputEvent;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

InputEvent Key(std::string name, InputEvent::Kind kind = InputEvent::Kind::KeyDown) {
    InputEvent event;
    event.kind = kind;
    event.key = std::move(name);
    return event;
}

// A pointer event at a point counted from the top left, as the console's panels are laid out.
InputEvent Pointer(InputEvent::Kind kind, float x, float yFromTop) {
    InputEvent event;
    event.kind = kind;
    // Input positions count from the bottom, so the height is flipped: 40 from the top becomes 240
    // - 40 = 200.
    event.position = {x, static_cast<float>(kHeight) - yFromTop};
    return event;
}

class DebugConsoleDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        offscreen = testing::Offscreen::Make(kWidth, kHeight);
        // A fatal failure in SetUp keeps the test body from running, so Draw can use the offscreen
        // target without checking it.
        ASSERT_TRUE(offscreen);
    }

    // A white frame with the console drawn over it.
    render::PixelImage Draw(DebugConsole& console) {
        offscreen->BeginFrame();
        offscreen->renderer().Clear(Color::White(), true);
        console.Frame(offscreen->renderer(), 1.0f / 60.0f);
        return offscreen->EndFrame();
    }

    // Pixels of the top-left corner, where the first panel opens, that are no longer white.
    static int Covered(const render::PixelImage& image) {
        // At most 120 x 60 = 7200 pixels can count. The tolerance of 8 keeps slight colour
        // differences from counting as drawing.
        int covered = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                if (!testing::Near(image.At(x, y), {255, 255, 255, 255}, 8)) ++covered;
            }
        }
        return covered;
    }

    std::unique_ptr<testing::Offscreen> offscreen;
};

TEST_F(DebugConsoleDrawing, HiddenUntilItsKeyAndHiddenAgainByIt) {
    DebugConsole console;
    console.AddPanel("Options", [](PanelBuilder& panel) { panel.Text("Hello"); });
    EXPECT_EQ(Covered(Draw(console)), 0) << "nothing is drawn before the key";
    EXPECT_FALSE(console.HandleInput(Key("S"))) << "other keys are the game's while the console is hidden";

    EXPECT_TRUE(console.HandleInput(Key("F1")));
    EXPECT_TRUE(console.visible());
    Draw(console);  // a new panel measures itself in its first frame
    EXPECT_GT(Covered(Draw(console)), 2000) << "the open panel covers the corner";

    // The release is taken as well but must not toggle: the next press has to find the console
    // open in order to hide it.
    EXPECT_TRUE(console.HandleInput(Key("F1", InputEvent::Kind::KeyUp)));
    EXPECT_TRUE(console.HandleInput(Key("F1")));
    EXPECT_FALSE(console.visible());
    EXPECT_EQ(Covered(Draw(console)), 0);
}

TEST_F(DebugConsoleDrawing, APanelButtonAnswersAClickAndTakesThePointerFromTheGame) {
    DebugConsole console({.toggleKey = "`"});
    int presses = 0;
    console.AddPanel("Cheats", [&](PanelBuilder& panel) {
        if (panel.Button("Get currency")) ++presses;
    });
    console.HandleInput(Key("`"));
    Draw(console);
    Draw(console);
    // The panel opens at (10, 10); its title bar is 19 high and its first row starts 4 below.
    const float x = 40.0f;
    // The first row starts at 10 + 19 + 4 = 33, so 40 lies inside the button.
    const float y = 40.0f;
    console.HandleInput(Pointer(InputEvent::Kind::PointerMove, x, y));
    Draw(console);
    EXPECT_TRUE(console.HandleInput(Pointer(InputEvent::Kind::PointerDown, x, y))) << "a press on the panel is not the game's";
    EXPECT_TRUE(console.HandleInput(Pointer(InputEvent::Kind::PointerUp, x, y)));
    // Press and release came with no frame between them; the two frames give the click time to
    // arrive, and it must count once.
    Draw(console);
    Draw(console);
    EXPECT_EQ(presses, 1) << "a press and release between two frames still clicks once";
    EXPECT_FALSE(console.HandleInput(Pointer(InputEvent::Kind::PointerDown, 300, 230))) << "a press beside the panel is the game's";
}

TEST(DebugConsole, DrawsNothingWithoutAGlRendererAndForgetsRemovedPanels) {
    DebugConsole console;
    const auto first = console.AddPanel("First", [](PanelBuilder&) { FAIL() << "a removed panel is never drawn"; });
    console.AddPanel("Second", [](PanelBuilder&) {});
    console.RemovePanel(first);
    EXPECT_EQ(console.panelCount(), 1u);
    // Shown on purpose, so that the missing drawing is due to the renderer and not to a hidden
    // console.
    console.SetVisible(true);
    render::NullRenderer renderer;
    renderer.BeginFrame(kWidth, kHeight);
    console.Frame(renderer, 1.0f / 60.0f);
    renderer.EndFrame();
}

}  // namespace
}  // namespace torvane::platform::console
