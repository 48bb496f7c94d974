/*
 * Checks the figures and texts the garage derives from car and deck data: stat values, weight and
 * difficulty classes, and shortened deck names. Each test runs a table of inputs placed at or near
 * the edges where a result changes. The functions are called directly, with no world or screen set
 * up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/text/Utf8.h"
#include "screens/garage/DecksView.h"
#include "screens/garage/UIStatsFactory.h"

namespace torvane::screens {
namespace {

TEST(GarageStats, StatValuesRoundHalvesToEvenInSinglePrecision) {
    struct Case {
        float field;
        float shown;
    };
    // 70 x 31.249998 lies just below 2187.5; 0.016 and 0.112 give exactly 0.5 and 3.5.
    const Case cases[] = {{70.0f, 2187.0f}, {0.016f, 0.0f}, {0.112f, 4.0f}, {80.0f, 2500.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIStatsFactory::StatValue(c.field, User::PlayerDeck::Attribute::TopSpeed), c.shown) << c.field;
    }
    CarParams current;
    current.TopSpeed = 70.0f;
    const auto model = UIStatsFactory(current).GetTopSpeedModel();
    EXPECT_EQ(model.Min, 0.0f);
    // The car's own 70 shows as 2187, so the maximum is not taken from it; it equals the figure
    // shown for 80.
    EXPECT_EQ(model.Max, 2500.0f);
}

TEST(GarageStats, WeightClassesHaveStrictBoundsAndDifficultyIgnoresCase) {
    // A mass equal to a bound falls in the heavier class: 749.9 is still very light, while 750 is
    // light.
    const std::pair<float, const char*> weights[] = {{749.9f, "car_abstract.very_light"},
                                                     {750.0f, "car_abstract.light"},
                                                     {1249.0f, "car_abstract.medium"},
                                                     {1499.0f, "car_abstract.heavy"},
                                                     {1500.0f, "car_abstract.very_heavy"}};
    for (const auto& [mass, key] : weights) {
        CarParams current;
        current.Mass = mass;
        EXPECT_EQ(UIStatsFactory(current).GetWeightLabelKey(), key) << mass;
    }
    // The empty text and "hard" both give 0.5, which is less than the 0.6 of "Medium".
    const std::pair<const char*, float> difficulties[] = {{"Advanced", 0.9f}, {"ADVANCED", 0.9f}, {"easy", 0.2f},
                                                          {"Medium", 0.6f},   {"", 0.5f},         {"hard", 0.5f}};
    for (const auto& [text, value] : difficulties) EXPECT_EQ(UIStatsFactory::GetNormalisedDifficulty(text), value) << text;
}

TEST(GarageStats, DeckNamesAreCutToTenUtf16UnitsNeverInsideACharacter) {
    // The limit counts UTF-16 units, not bytes: nine letters and a two-unit character make 11 and
    // lose the character, seven and the same make 9 and keep it. In the last case the two-byte
    // letters count one unit each, so ten units are kept in twelve bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"Kestrel", "Kestrel"},
        {"Thunderbolt GT", "Thunderbol"},
        // Nine letters and a character of two units: it does not fit whole, so it goes.
        {"Racer GT9\xF0\x9F\x8F\x8E", "Racer GT9"},
        {"Racer G\xF0\x9F\x8F\x8E", "Racer G\xF0\x9F\x8F\x8E"},
        {"\xC3\xA9t\xC3\xA9 long name", "\xC3\xA9t\xC3\xA9 long n"},
    };
    for (const auto& [title, cut] : cases) {
        const std::string kept = DecksView::CutToUnits(title, DecksView::InputLimit);
        EXPECT_EQ(kept, cut) << title;
        EXPECT_LE(platform::engine::Utf16Length(kept), static_cast<std::size_t>(DecksView::InputLimit));
    }
}

}  // namespace
}  // namespace torvane::screens
