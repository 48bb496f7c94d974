#include "platform/audio/SdlAudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>

#include "support/SoundListening.h"
#include "support/TempFolder.h"

namespace torvane::platform::audio {
namespace {

// SDL's disk driver in place of a sound card, writing to a file of the test's own.
class DiskDriver {
public:
    explicit DiskDriver(const std::filesystem::path& file) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskDriver() {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
};

std::vector<float> ReadStereo(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    std::int16_t value = 0;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value)) samples.push_back(static_cast<float>(value) / 32768.0f);
    return samples;
}

// Paced by the game, the file holds exactly the game time handed over, and a sound started
// after a quarter of a second of it starts there, however fast the game went.
TEST(SdlAudioOutput, PacedDiskOutputKeepsTheGamesTime) {
    testing::TempFolder folder;
    const auto file = folder.Path() / "out.raw";
    const DiskDriver disk(file);
    Mixer mixer;
    auto tone = std::make_shared<AudioClip>();
    tone->samples.resize(48000);
    for (std::size_t i = 0; i < tone->samples.size(); ++i)
        tone->samples[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 48000.0));
    {
        std::string error;
        auto output = SdlAudioOutput::Open(mixer, {.pacedByGame = true}, error);
        ASSERT_TRUE(output) << error;
        EXPECT_EQ(output->driver(), "disk");
        for (int frame = 0; frame < 15; ++frame) output->Advance(1.0 / 60.0);
        mixer.Play(tone, {});
        for (int frame = 0; frame < 15; ++frame) output->Advance(1.0 / 60.0);
    }
    const auto samples = ReadStereo(file);
    const double seconds = static_cast<double>(samples.size() / 2) / 48000.0;
    // The last block is played out at the close; the device may write a few silent blocks more
    // while it closes, never a gap before.
    EXPECT_GE(seconds, 0.5);
    EXPECT_LE(seconds, 0.6);
    const testing::SoundListening heard{samples};
    EXPECT_NEAR(heard.FirstSound(0.0, 0.05), 0.25, 0.025);
    EXPECT_NEAR(heard.Frequency(0.3, 0.45), 1000.0, 15.0);
}

}  // namespace
}  // namespace torvane::platform::audio
