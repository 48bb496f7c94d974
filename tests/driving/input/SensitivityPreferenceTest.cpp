/*
 * Covers how a control family's sensitivity passes through the preference store. Read takes the
 * saved number, or the family's default when there is none, and both Read and Write force the
 * value into the family's range.
 */
#include "driving/input/SensitivityPreference.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "config/driving/InputConfigJson.h"
#include "platform/engine/services/PreferenceStore.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

using platform::engine::PreferenceStore;

// Splices the range object into a whole config; the fixed name leftRight is what yields the key
// sensitivity_leftRight.
InputConfigData Family(const char* sensitivity) {
    return ReadJsonText<InputConfigData>(std::string(R"({"name": "leftRight", "sensitivity": )") + sensitivity + "}");
}

TEST(SensitivityPreference, ReadsTheDefaultWhenNothingIsSaved) {
    testing::FoundationSandbox sandbox;
    EXPECT_EQ(SensitivityPreference::Read(Family(R"({"min": 0.5, "default": 0.8, "max": 1.5})")), 0.8f);
}

TEST(SensitivityPreference, KeepsSavedValuesInsideTheRangeAndAboveZero) {
    struct Case {
        const char* range;
        float saved;
        float expected;
    };
    constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with both limits, so it needs its own path to the default. A range whose
    // min is 0 or below still cannot give less than MinimumSensitivity.
    const Case cases[] = {
        {R"({"min": 0.5, "default": 1, "max": 1.5})", 1.2f, 1.2f},
        {R"({"min": 0.5, "default": 1, "max": 1.5})", 9.0f, 1.5f},
        {R"({"min": 0.5, "default": 1, "max": 1.5})", -3.0f, 0.5f},
        {R"({"min": 0.5, "default": 1, "max": 1.5})", Nan, 1.0f},
        {R"({"min": 0, "default": 1, "max": 1.5})", 0.0f, SensitivityPreference::MinimumSensitivity},
        {R"({"min": -1, "default": 1, "max": 1.5})", -0.5f, SensitivityPreference::MinimumSensitivity},
    };
    testing::FoundationSandbox sandbox;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const auto family = Family(c.range);
        // Each case overwrites the same key, so one sandbox serves the whole table.
        PreferenceStore::SetFloat(family.SensitivityId(), c.saved);
        EXPECT_EQ(SensitivityPreference::Read(family), c.expected);
    }
}

TEST(SensitivityPreference, WritesTheClampedValueUnderTheFamilyKey) {
    testing::FoundationSandbox sandbox;
    const auto family = Family(R"({"min": 0.5, "default": 1, "max": 1.5})");
    SensitivityPreference::Write(family, 4.0f);
    EXPECT_EQ(PreferenceStore::GetFloat("sensitivity_leftRight"), 1.5f);
}

}  // namespace
}  // namespace torvane
