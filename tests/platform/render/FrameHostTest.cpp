/*
 * Exercises FrameHost from both ends: how it reads command-line arguments, and a whole offscreen
 * run that ends in a PNG. The first test passes argument lists to TakeOptions and checks what is
 * stored, what is left over and what is refused. The second opens a host from filled-in options,
 * lets Run call a drawing callback once per frame, then reads the written picture back and
 * compares pixels.
 */
#include "platform/render/FrameHost.h"

#include <gtest/gtest.h>
#include <fstream>
#include <iterator>

#include "platform/engine/core/Time.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"
#include "support/TempFolder.h"

namespace torvane::platform::render {
namespace {

TEST(FrameHostOptions, TakesItsOwnArgumentsAndRefusesBadValues) {
    std::vector<std::string> arguments = {"--ui-sample", "--screenshot", "out.png", "--frames", "12", "--size", "640x480", "--other"};
    FrameHost::Options options;
    std::string error;
    ASSERT_TRUE(FrameHost::TakeOptions(arguments, options, error)) << error;
    // The host's own options and their values leave the list, while the arguments around them stay
    // in their old order for another reader.
    EXPECT_EQ(arguments, (std::vector<std::string>{"--ui-sample", "--other"}));
    EXPECT_EQ(options.screenshot->string(), "out.png");
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);

    const std::vector<std::vector<std::string>> bad = {
        {"--screenshot"},    {"--frames", "0"},      {"--frames", "many"}, {"--size", "640"},
        {"--size", "0x480"}, {"--size", "99999x10"}, {"--frames", "3x"},
    };
    // The element is copied because TakeOptions changes the list it is given. After a refusal
    // front() is still read, so the refused option has to remain in the list.
    for (auto arguments : bad) {
        FrameHost::Options ignored;
        EXPECT_FALSE(FrameHost::TakeOptions(arguments, ignored, error)) << arguments.front();
        EXPECT_NE(error.find(arguments.front()), std::string::npos) << error;
    }
}

class FrameHostOffscreen : public testing::FreshWorld {};

TEST_F(FrameHostOffscreen, ScreenshotModeRunsTheFramesAndWritesTheLast) {
    testing::TempFolder folder;
    FrameHost::Options options;
    options.width = 64;
    options.height = 32;
    options.frames = 5;
    options.screenshot = folder.Path() / "shot.png";
    std::string error;
    auto host = FrameHost::Open(options, error);
    ASSERT_TRUE(host) << error;
    EXPECT_TRUE(host->offscreen());
    int drawn = 0;
    const int result = host->Run({}, [&](Renderer& renderer) {
        // Counting comes before the colour is chosen, so the fifth call sees 5 and draws green.
        ++drawn;
        Batch2D batch;
        // The left half green, only on the last frame: the file shows the last one.
        const engine::Color32 color = drawn == 5 ? engine::Color32(0, 255, 0, 255) : engine::Color32(255, 0, 0, 255);
        // The quad covers x 0 to 32 of 64 over the full height, so column 10 lies inside it and
        // column 50 outside.
        const engine::Vector2 corners[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
        batch.AddQuad(corners, {0, 0}, {1, 1}, color, nullptr);
        renderer.DrawBatch(batch);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(drawn, 5);
    EXPECT_EQ(engine::Time::frameCount(), 5) << "one engine frame per drawn frame";
    std::ifstream in(*options.screenshot, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto picture = Texture::Decode(bytes.data(), bytes.size(), "shot.png", error);
    ASSERT_TRUE(picture) << error;
    EXPECT_EQ(picture->width(), 64);
    EXPECT_EQ(picture->height(), 32);
    EXPECT_TRUE(testing::Near(picture->pixels().At(10, 10), {0, 255, 0, 255}));
    EXPECT_TRUE(testing::Near(picture->pixels().At(50, 10), {0, 0, 0, 255})) << "cleared black beside it";
}

}  // namespace
}  // namespace torvane::platform::render
