/*
 * Checks what loading a car template yields: the race car's numbers through Load, and a small JSON
 * object through FromJson. A valid object is parsed first, then each broken case is a copy of it
 * with one value replaced, so that value alone explains a refusal. A refusal is an empty optional;
 * FromJson puts the reason in the caller's string, while Load writes to the debug log, which the
 * last step captures through a temporary sink.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "simulation/physics/CarTemplate.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

TEST(CarTemplate, TheRaceCarIsATwoByOneByFourBoxWithAWheelAtEachLowerCorner) {
    const auto loaded = CarTemplate::Load("CarTemplates/RaceCar.json");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->colliderSize, Vector3(2, 1, 4));
    EXPECT_EQ(loaded->colliderCenter, Vector3(0, 0.8f, 0));
    EXPECT_EQ(loaded->rearRight.position, Vector3(0.9f, 0.3f, -1.6f));
    EXPECT_EQ(loaded->frontLeft.position, Vector3(-0.9f, 0.3f, 1.6f));
    EXPECT_EQ(loaded->frontLeft.springMaxLength, 0.4f);
    EXPECT_EQ(loaded->frontLeft.springStrengh, 50000.0f);
    EXPECT_EQ(loaded->frontLeft.damperStrengh, 250000.0f);
}

TEST(CarTemplate, UnusableContentIsReportedWhenItLoads) {
    const nlohmann::json good = nlohmann::json::parse(R"({
        "collider": {"center": [0, 0.8, 0], "size": [2, 1, 4]},
        "wheels": {"rearRight": {"position": [1, 0, -1]}, "rearLeft": {"position": [-1, 0, -1]},
                   "frontRight": {"position": [1, 0, 1]}, "frontLeft": {"position": [-1, 0, 1], "springStrengh": 40000}}})");
    std::string error;
    const auto parsed = CarTemplate::FromJson(good, error);
    ASSERT_TRUE(parsed.has_value()) << error;
    EXPECT_EQ(parsed->rearRight.damperStrengh, 100000.0f) << "an unset value keeps the suspension's own";
    EXPECT_EQ(parsed->frontLeft.springStrengh, 40000.0f);

    struct Case {
        const char* path;
        nlohmann::json value;
    };
    const Case cases[] = {{"/wheels/rearLeft", nullptr},
                          {"/wheels/frontRight/springMaxLength", -0.4},
                          {"/wheels/frontRight/damperStrengh", "stiff"},
                          {"/collider/size", nlohmann::json::array({2, 0, 4})},
                          {"/collider/center", nlohmann::json::array({0, 1})}};
    for (const Case& c : cases) {
        nlohmann::json broken = good;
        // Writing through a JSON pointer creates a key that is absent, so springMaxLength can be
        // broken although the good object never sets it.
        broken[nlohmann::json::json_pointer(c.path)] = c.value;
        EXPECT_FALSE(CarTemplate::FromJson(broken, error).has_value()) << c.path;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::string> lines;
    auto previous = platform::engine::Debug::SetSink([&](platform::engine::LogType, std::string_view text) { lines.emplace_back(text); });
    EXPECT_FALSE(CarTemplate::Load("CarTemplates/Missing.json").has_value());
    // The sink holds a reference to the local lines vector, so the earlier sink must be back
    // before this test returns.
    platform::engine::Debug::SetSink(previous);
    EXPECT_FALSE(lines.empty());
}

}  // namespace
}  // namespace torvane
