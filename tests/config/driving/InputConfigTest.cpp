/*
 * Feeds JSON tuning to an InputConfig and checks how scheme names become ControlType values, how
 * several schemes map to one sensitivity family, and what the override calls leave alone. The last
 * test covers failure: ReceiveData must take a text whole or change nothing, so a name that is no
 * scheme may not leave half of the new values behind. Received supplies the good starting state
 * for the tests that need one.
 */
#include "config/driving/InputConfig.h"

#include "config/driving/InputConfigJson.h"
#include "config/loading/ConfigLoadError.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

InputConfig Received(const char* json) {
    InputConfig config;
    config.ReceiveData(ReadJsonText<InputConfig>(json));
    return config;
}

// The names are spelled in mixed case on purpose: one starts in lower case, one is all capitals,
// and the rest match the enumerator.
constexpr const char* Tuning = R"({
    "leftRight": {"name": "leftRight", "sensitivity": {"min": 0.5, "default": 1.0, "max": 1.5}},
    "accelerometer": {"name": "accelerometer", "sensitivity": {"min": 0.2, "default": 0.6, "max": 1.0}},
    "activeControls": ["accelerometer", "KEYBOARD", "LeftRightOpposingSide"],
    "defaultControl": "LeftRightOpposingSide",
    "alternativeTutorialControl": "Accelerometer"})";

TEST(InputConfig, ParsesSchemeNamesIgnoringCase) {
    const auto config = Received(Tuning);
    EXPECT_EQ(config.ActiveControls(),
              (std::vector{ControlType::Accelerometer, ControlType::Keyboard, ControlType::LeftRightOpposingSide}));
    EXPECT_EQ(config.DefaultControl(), ControlType::LeftRightOpposingSide);
    EXPECT_EQ(config.AlternativeTutorialControl(), ControlType::Accelerometer);
}

TEST(InputConfig, KeyboardAndEveryLeftRightSchemeShareOneFamily) {
    const auto config = Received(Tuning);
    // The tests compare addresses, not values, because the schemes must share one object; two
    // equal copies would drift apart after an override.
    const InputConfigData* leftRight = &config[ControlType::LeftRightOpposingSide];
    for (auto type : {ControlType::Keyboard, ControlType::LeftRightSameSide, ControlType::LeftRightOpposingSideBothToBrake,
                      ControlType::LeftRightOpposingSideLessArea}) {
        EXPECT_EQ(&config[type], leftRight);
    }
    EXPECT_EQ(config[ControlType::Accelerometer].SensitivityId(), "sensitivity_accelerometer");
    // None belongs to no family, so the lookup throws instead of falling back to one.
    EXPECT_THROW(config[ControlType::None], std::out_of_range);
}

TEST(InputConfig, OverridesReplaceOnlyWhatTheyName) {
    auto config = Received(Tuning);
    config.OverrideDefaultControl("keyboard");
    config.OverrideLeftRight(InputSensitivity(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(config.DefaultControl(), ControlType::Keyboard);
    // The left-right override is read back through Keyboard, which works because both use the same
    // family; the accelerometer keeps its 0.6.
    EXPECT_EQ(config[ControlType::Keyboard].Sensitivity().Default(), 2.0f);
    EXPECT_EQ(config[ControlType::Accelerometer].Sensitivity().Default(), 0.6f);
    EXPECT_EQ(config.ActiveControls().size(), 3u);
}

TEST(InputConfig, RejectsANameThatIsNoScheme) {
    InputConfig config;
    EXPECT_THROW(config.ReceiveData(ReadJsonText<InputConfig>(R"({"activeControls": ["Joystick"]})")), std::invalid_argument);
}

TEST(InputConfig, ABadNameLeavesTheOldConfigurationWhole) {
    // Name and numbers differ from those in Tuning, so a family copied over before the bad name is
    // met would show up in the checks below.
    const std::string badFamilies = R"("leftRight": {"name": "other", "sensitivity": {"min": 9, "default": 9, "max": 9}}, )";
    // The three texts put Joystick in turn in the active list, the default and the alternative,
    // with every scheme name before it valid. In the first, Keyboard precedes it in the same list,
    // which would expose a list that is filled in place.
    for (const std::string& bad : {R"({)" + badFamilies + R"("activeControls": ["Keyboard", "Joystick"], "defaultControl": "Keyboard",
                                      "alternativeTutorialControl": "Keyboard"})",
                                   R"({)" + badFamilies + R"("activeControls": ["Keyboard"], "defaultControl": "Joystick",
                                      "alternativeTutorialControl": "Keyboard"})",
                                   R"({)" + badFamilies + R"("activeControls": ["Keyboard"], "defaultControl": "Keyboard",
                                      "alternativeTutorialControl": "Joystick"})"}) {
        // A fresh config for each text keeps a leak from one round out of the next.
        auto config = Received(Tuning);
        const auto leftRight = config.LeftRight();
        EXPECT_THROW(config.ReceiveData(ReadJsonText<InputConfig>(bad)), std::invalid_argument) << bad;
        EXPECT_EQ(config.LeftRight(), leftRight);
        EXPECT_EQ(config[ControlType::Keyboard].Name(), "leftRight");
        EXPECT_EQ(config.ActiveControls(),
                  (std::vector{ControlType::Accelerometer, ControlType::Keyboard, ControlType::LeftRightOpposingSide}));
        EXPECT_EQ(config.DefaultControl(), ControlType::LeftRightOpposingSide);
        EXPECT_EQ(config.AlternativeTutorialControl(), ControlType::Accelerometer);
        // A load names the field at fault.
        try {
            ReadJsonText<InputConfig>(bad).Validate();
            // Reached just when Validate accepts the text, which would otherwise let the test pass
            // without checking the message.
            ADD_FAILURE() << bad;
        } catch (const ConfigLoadError& error) {
            EXPECT_NE(std::string(error.what()).find("\"Joystick\" is not a control scheme"), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace torvane
