/*
 * Checks how an override document changes the input tuning: the default and tutorial controls, the
 * list of active controls and the sensitivity ranges. Apply parses the override from JSON and
 * binds it to a remote configuration and the tuned config, which applies it at once; raising the
 * remote's change event applies it again. Each member is judged separately, so a bad name or range
 * is skipped and the tuned value stays in force.
 */
#include "config/driving/InputConfigJson.h"
#include "driving/input/InputConfigOverride.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace torvane {
namespace {

// The leftRight range serves LeftRightOpposingSide, LeftRightSameSide and Keyboard alike, while
// the accelerometer has its own. The tests therefore read the shared range through whichever of
// the three suits them.
constexpr const char* Tuning = R"({
    "leftRight": {"name": "leftRight", "sensitivity": {"min": 0.5, "default": 1.0, "max": 1.5}},
    "accelerometer": {"name": "accelerometer", "sensitivity": {"min": 0.2, "default": 0.6, "max": 1.0}},
    "activeControls": ["LeftRightOpposingSide", "Accelerometer"],
    "defaultControl": "LeftRightOpposingSide",
    "alternativeTutorialControl": "Accelerometer"})";

// A remote configuration whose document never changes.
class StillRemoteConfig final : public IRemoteConfig {
public:
    // Completes at once, so no test has to wait for a load.
    Task<bool> Load() override { return Task<bool>::FromResult(true); }
    SharedEvent::Subscription AddChanged(SharedEvent::Handler handler) override { return changed.Subscribe(std::move(handler)); }
    void RemoveChanged(SharedEvent::Subscription token) override { changed.Unsubscribe(token); }
    // Public so that a test can raise it and act as a changed document.
    SharedEvent changed;

protected:
    std::shared_ptr<void> GetErased(const std::string&, std::type_index, std::shared_ptr<void> defaultValue, const MakeDefault& makeDefault,
                                    const Reader&) override {
        // Handing back the caller's default means the remote side contributes no values; what the
        // tests see comes from the JSON given to Apply.
        return defaultValue ? defaultValue : makeDefault();
    }
};

class InputConfigOverrideTest : public ::testing::Test {
protected:
    InputConfigOverrideTest() { _config->ReceiveData(ReadJsonText<InputConfig>(Tuning)); }

    void Apply(const char* root) {
        auto applied = std::make_shared<InputConfigOverride>();
        // The members must be filled in before Init, because Init already applies them. The local
        // pointer ends with this function, yet the override must still respond to later change
        // events.
        ReadJsonText(root, *applied);
        applied->Init(_remote, _config);
    }

    std::shared_ptr<StillRemoteConfig> _remote = std::make_shared<StillRemoteConfig>();
    std::shared_ptr<InputConfig> _config = std::make_shared<InputConfig>();
    testing::LogCapture _log;
};

TEST_F(InputConfigOverrideTest, DefaultControlAloneChangesOnlyTheDefault) {
    Apply(R"({"DefaultControl": "keyboard"})");
    // Names match without regard to case. Keyboard is not in the active list, and becoming the
    // default does not add it there.
    EXPECT_EQ(_config->DefaultControl(), ControlType::Keyboard);
    EXPECT_EQ(_config->AlternativeTutorialControl(), ControlType::Accelerometer);
    EXPECT_EQ(_config->ActiveControls(), (std::vector{ControlType::LeftRightOpposingSide, ControlType::Accelerometer}));
    EXPECT_EQ((*_config)[ControlType::Keyboard].Sensitivity().Default(), 1.0f);
    EXPECT_TRUE(_log.Warnings().empty());
}

TEST_F(InputConfigOverrideTest, EmptyOrAbsentMembersLeaveTheTuningAlone) {
    Apply(R"({"DefaultControl": "", "AlternativeTutorialControl": ""})");
    EXPECT_EQ(_config->DefaultControl(), ControlType::LeftRightOpposingSide);
    EXPECT_EQ(_config->AlternativeTutorialControl(), ControlType::Accelerometer);
    // The document has no ActiveControls at all, so both tuned schemes remain.
    EXPECT_EQ(_config->ActiveControls().size(), 2u);
}

TEST_F(InputConfigOverrideTest, AppliesEveryMemberInOneUpdate) {
    Apply(R"({"Accelerometer": {"min": 0.1, "default": 0.2, "max": 0.3},
              "LeftRight": {"min": 1, "default": 2, "max": 3},
              "ActiveControls": ["Keyboard"], "DefaultControl": "Keyboard",
              "AlternativeTutorialControl": "LeftRightSameSide"})");
    EXPECT_EQ((*_config)[ControlType::Accelerometer].Sensitivity().Max(), 0.3f);
    // LeftRight is set once but read here through LeftRightSameSide, which shows that the whole
    // family takes the new range.
    EXPECT_EQ((*_config)[ControlType::LeftRightSameSide].Sensitivity().Default(), 2.0f);
    EXPECT_EQ(_config->ActiveControls(), (std::vector{ControlType::Keyboard}));
    EXPECT_EQ(_config->DefaultControl(), ControlType::Keyboard);
    EXPECT_EQ(_config->AlternativeTutorialControl(), ControlType::LeftRightSameSide);
}

TEST_F(InputConfigOverrideTest, AppliesAgainOnEveryChangeOfTheDocument) {
    Apply(R"({"DefaultControl": "Keyboard"})");
    // Moves the default away first; otherwise Keyboard would still be there from Init and the
    // check would pass without a second update.
    _config->OverrideDefaultControl("Accelerometer");
    _remote->changed.Raise();
    EXPECT_EQ(_config->DefaultControl(), ControlType::Keyboard);
}

TEST_F(InputConfigOverrideTest, OneBadNameIsSkippedAndTheRestStillApplies) {
    Apply(R"({"ActiveControls": ["Keyboard", "Joystick", "accelerometer"],
              "DefaultControl": "Joystick",
              "AlternativeTutorialControl": "Keyboard",
              "LeftRight": {"min": 1, "default": 2, "max": 3}})");
    // The unknown name is dropped from the middle of the list, and the valid ones keep their
    // order.
    EXPECT_EQ(_config->ActiveControls(), (std::vector{ControlType::Keyboard, ControlType::Accelerometer}));
    EXPECT_EQ(_config->DefaultControl(), ControlType::LeftRightOpposingSide);
    EXPECT_EQ(_config->AlternativeTutorialControl(), ControlType::Keyboard);
    EXPECT_EQ((*_config)[ControlType::Keyboard].Sensitivity().Default(), 2.0f);
    // One warning for Joystick in the active list and one for Joystick as the default control.
    EXPECT_EQ(_log.Warnings().size(), 2u);
    EXPECT_TRUE(_log.Contains("Joystick"));
}

TEST_F(InputConfigOverrideTest, ActiveListWithoutAnySchemeKeepsTheConfiguredList) {
    Apply(R"({"ActiveControls": ["Joystick"]})");
    // Dropping the only name would leave an empty list and the player without any control scheme,
    // so the two tuned ones stay.
    EXPECT_EQ(_config->ActiveControls().size(), 2u);
}

TEST_F(InputConfigOverrideTest, UnusableSensitivityRangesAreSkipped) {
    // The first range has its minimum above its default, the second is negative, and the third has
    // a maximum beyond the largest float, about 3.4e38. The config is shared by all passes, so
    // each must leave the tuned maximum of 1.5.
    for (const char* root :
         {R"({"LeftRight": {"min": 2, "default": 1, "max": 3}})", R"({"LeftRight": {"min": -2, "default": -1, "max": 0}})",
          R"({"LeftRight": {"min": 0.5, "default": 1, "max": 1e39}})"}) {
        SCOPED_TRACE(root);
        Apply(root);
        EXPECT_EQ((*_config)[ControlType::LeftRightOpposingSide].Sensitivity().Max(), 1.5f);
    }
}

TEST(InputConfigOverride, UpdateBeforeInitChangesNothing) {
    InputConfigOverride unbound;
    // Gives the update something to apply; with nothing set it could return early without ever
    // reaching the config it does not have yet.
    unbound.DefaultControl = "Keyboard";
    EXPECT_NO_THROW(unbound.Update());
}

TEST_F(InputConfigOverrideTest, SensitivitiesOfBothFamiliesAreReplacedIndependently) {
    // The accelerometer range is valid and the LeftRight one runs backwards from 3 to 1, so only
    // the first is applied and Keyboard keeps its tuned 1.0.
    Apply(R"({"Accelerometer": {"min": 0.1, "default": 0.2, "max": 0.3}, "LeftRight": {"min": 3, "default": 2, "max": 1}})");
    EXPECT_EQ((*_config)[ControlType::Accelerometer].Sensitivity().Default(), 0.2f);
    EXPECT_EQ((*_config)[ControlType::Keyboard].Sensitivity().Default(), 1.0f);
}

}  // namespace
}  // namespace torvane
