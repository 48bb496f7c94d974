/*
 * Exercises the controls pop-up against settings kept in memory and an audio double that records
 * its calls, while sensitivities and assist levels go through the real PreferenceStore. Open()
 * hands these to a new controller and shows it on the stack. The tests then call the controller's
 * change handlers directly and compare what reaches the view, the store, the settings and the
 * audio. The saved scheme is read on opening, so a test that needs another one sets
 * settings->control before it calls Open().
 */
#include "screens/ScreenContextStub.h"
#include "screens/settings/ControlsPopUpViewController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/driving/InputConfig.h"
#include "driving/input/SensitivityPreference.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/ShippedConfig.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/ui/RectTransform.h"
#include "screens/rankings/RankingsFixture.h"
#include "screens/settings/ControlsDescriptionData.h"
#include "views/CommonPopUps.h"
#include "views/IScreenContext.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

using platform::engine::PreferenceStore;

// The device settings in memory, the assist levels in the preference store as the shell has them.
class MemorySettings final : public IDeviceSettings {
public:
    ControlType SelectedControl() const override { return control; }
    void CacheSelectedControl(ControlType type) override { control = type; }
    Quality GetQuality() const override { return quality; }
    void SetQuality(Quality value) override { quality = value; }
    int GetMusicVolume() const override { return music; }
    void SetMusicVolume(int volume) override { music = volume; }
    int GetSfxVolume() const override { return sfx; }
    void SetSfxVolume(int volume) override { sfx = volume; }
    // The entry's default level stands in until SetAssistLevelNoSave has written a level under the
    // same id.
    int GetCachedAssistLevel(const AssistEntryConfigData& entry) const override {
        return PreferenceStore::GetInt(entry.AssistId(), entry.DefaultLevel());
    }
    void SetAssistLevelNoSave(std::string_view assistId, int level) override { PreferenceStore::SetInt(assistId, level); }
    // Quality keeps its value, and so do the assist levels, which live in the preference store and
    // not in this object.
    void ResetDeviceSettings() override {
        ++resets;
        control = ControlType::None;
        music = sfx = 100;
    }

    // A left/right scheme to start with: the sensitivity and reset tests look under the left/right
    // family's key without choosing a scheme first.
    ControlType control = ControlType::LeftRightOpposingSide;
    Quality quality = Quality::High;
    int music = 100;
    int sfx = 100;
    int resets = 0;
};

// Keeps each volume call as a pair of volume and mute flag, in the order the calls came.
class RecordingAudio final : public ISettingsAudio {
public:
    void SetMusicVolume(int volume, bool muted) override { music.push_back({volume, muted}); }
    void SetSfxVolume(int volume, bool muted) override { sfx.push_back({volume, muted}); }
    void PlaySfxTest() override { ++tests; }
    std::vector<std::pair<int, bool>> music;
    std::vector<std::pair<int, bool>> sfx;
    int tests = 0;
};

class SettingsContext final : public testing::ScreenContextStub {
public:
};

class ControlsPopUp : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
    }
    // Closes whatever a test left open, including a question on top of the settings, before the
    // base fixture takes its world down.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        RankingsWorld::TearDown();
    }
    std::shared_ptr<ControlsPopUpViewController> Open() {
        auto controller = std::make_shared<ControlsPopUpViewController>(*ui);
        // The audio is passed as a plain pointer to the fixture's member, so the fixture has to
        // outlive the pop-up; the settings are shared.
        controller->Setup(context, nullptr, ControlsDescriptionData::BuiltIn(), nullptr, settings, &audio, "v1");
        context.stack.ShowPopUp(controller);
        return controller;
    }
    const InputConfig& Input() const { return *context.config()->GetInputConfig(); }

    // Declared first and so destroyed last of this fixture's members, after the context and the
    // views.
    torvane::testing::PreferenceFile prefs;
    SettingsContext context;
    std::shared_ptr<MemorySettings> settings = std::make_shared<MemorySettings>();
    RecordingAudio audio;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
};

TEST_F(ControlsPopUp, TheSliderSpansTheFamilysRangeAndLeftRightSchemesShareOneSensitivity) {
    auto popUp = Open();
    const auto& leftRight = *Input().LeftRight();
    const auto& range = leftRight.Sensitivity();
    struct Case {
        int ui;
        float stored;
    };
    // The slider maps 0 to 100 linearly onto the family's range. With a range of 1 to 3, for
    // example, 50 would store 2.
    for (const Case& c : {Case{0, range.Min()}, Case{100, range.Max()}, Case{50, (range.Min() + range.Max()) / 2}}) {
        SCOPED_TRACE(c.ui);
        popUp->OnSensitivityChanged(c.ui);
        EXPECT_FLOAT_EQ(PreferenceStore::GetFloat(leftRight.SensitivityId()), c.stored);
        EXPECT_EQ(popUp->view()->UiSensitivity(), c.ui);
    }
    // The loop ended on 50. Moving to 100 gives a value that is easy to recognise after the switch
    // to the other left/right scheme.
    popUp->OnSensitivityChanged(100);
    popUp->OnSelectedControlChanged(ControlType::LeftRightSameSide);
    EXPECT_EQ(popUp->view()->UiSensitivity(), 100) << "the same family";
    popUp->OnSelectedControlChanged(ControlType::Accelerometer);
    const auto& tilt = Input().Accelerometer()->Sensitivity();
    // Nothing has written a tilt sensitivity in this test, so its default must show and not the
    // 100 set for left/right.
    EXPECT_FLOAT_EQ(popUp->Sensitivity(), tilt.Default()) << "tilt keeps its own";
    EXPECT_EQ(settings->control, ControlType::Accelerometer);
}

// The scheme carousel opens on the saved scheme and glides to a scheme picked in it: the card
// ends in the middle of the strip, the only one lit.
TEST_F(ControlsPopUp, TheSchemeCarouselOpensOnTheSavedSchemeAndGlidesToAPick) {
    settings->control = ControlType::Accelerometer;
    auto popUp = Open();
    popUp->view()->ShowControlsPanel();
    const auto& items = popUp->view()->ControlItems();
    ASSERT_GE(items.size(), 3u);
    const auto strip = [&] { return platform::ui::RectTransform::Of(popUp->view()->instance().Object("_controlsScroll")).WorldRect(); };
    const auto middleOf = [](const platform::ui::Rect& rect) { return rect.x + rect.width * 0.5f; };
    // Runs 120 frames of 0.05 s, six seconds in all, to let the glide finish, then compares the
    // middles of the card and the strip with a tolerance of one unit. The layout is updated before
    // each frame and once more after the last, so the rectangles measured are current.
    const auto settledOn = [&](const ControlItem& item) {
        for (int i = 0; i < 120; ++i) {
            canvas->UpdateLayout();
            platform::engine::MainLoop::RunFrame(0.05);
        }
        canvas->UpdateLayout();
        return std::abs(middleOf(platform::ui::RectTransform::Of(*item.entity()).WorldRect()) - middleOf(strip())) < 1.0f;
    };
    const ControlItem* tilt = nullptr;
    for (const auto* item : items) tilt = item->Type == ControlType::Accelerometer ? item : tilt;
    ASSERT_NE(tilt, nullptr);
    EXPECT_TRUE(settledOn(*tilt)) << "opened on the saved scheme";

    // Takes a card from an end of the strip that is not the tilt card, so the carousel really has
    // to move.
    ControlItem* picked = items.front() == tilt ? items.back() : items.front();
    picked->Select();
    EXPECT_TRUE(settledOn(*picked)) << "glides to the pick";
    for (const auto* item : items) EXPECT_EQ(item->Selected(), item == picked);
    EXPECT_EQ(settings->control, picked->Type);
}

TEST_F(ControlsPopUp, ASchemeWithoutAFamilyShowsTheDefaultsAndAnEmptyRangeShowsTheSliderStart) {
    // A value that belongs to no sensitivity family; the pop-up then reads the sensitivity of the
    // default control.
    settings->control = static_cast<ControlType>(42);
    auto popUp = Open();
    EXPECT_FLOAT_EQ(popUp->Sensitivity(), SensitivityPreference::Read(Input()[Input().DefaultControl()]));
    // With all three values equal the range has no width, and placing the value in it would divide
    // zero by zero. The view shows the slider's start instead.
    popUp->view()->UpdateSensitivity(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(popUp->view()->UiSensitivity(), ControlsPopUpViewController::MinUiSensitivity);
}

TEST_F(ControlsPopUp, AVolumeOfOneOrLessMutes) {
    auto popUp = Open();
    // 1 is the last volume that mutes and 2 the first that is heard. The volume itself is passed
    // on unchanged even when muted.
    for (const int volume : {0, 1, 2, 100}) {
        popUp->OnMusicVolumeChanged(volume);
        popUp->OnSfxVolumeChanged(volume);
    }
    const std::vector<std::pair<int, bool>> heard = {{0, true}, {1, true}, {2, false}, {100, false}};
    EXPECT_EQ(audio.music, heard);
    EXPECT_EQ(audio.sfx, heard);
    EXPECT_EQ(settings->music, 100);
    EXPECT_EQ(audio.tests, 0) << "no test sound in the first 0.7 s";
}

TEST_F(ControlsPopUp, ResetAllAsksFirstAndKeepsWhatIsNotASetting) {
    // Two keys that are not settings; the reset has to leave both in place.
    PreferenceStore::SetString("RemoteConfigCache", "{}");
    PreferenceStore::SetString("LastRunBuildNumber", "7");
    auto popUp = Open();
    // Writes the sensitivity, so that there is a stored key for the reset to clear.
    popUp->OnSensitivityChanged(80);
    const std::string sensitivityKey = Input().LeftRight()->SensitivityId();
    ASSERT_TRUE(PreferenceStore::HasKey(sensitivityKey));

    popUp->OnResetClicked();
    auto* question = dynamic_cast<views::ConfirmationPopUpController*>(context.stack.Top());
    // The cast gives null if anything but the question is on top, for example the settings
    // themselves.
    ASSERT_NE(question, nullptr) << "Reset all asks first";
    EXPECT_TRUE(PreferenceStore::HasKey(sensitivityKey)) << "nothing is cleared before the answer";
    question->view()->NoClicked();
    EXPECT_TRUE(PreferenceStore::HasKey(sensitivityKey));
    EXPECT_EQ(settings->resets, 0);

    // The "no" above must leave the pop-up able to ask again.
    popUp->OnResetClicked();
    dynamic_cast<views::ConfirmationPopUpController*>(context.stack.Top())->view()->YesClicked();
    EXPECT_FALSE(PreferenceStore::HasKey(sensitivityKey));
    EXPECT_EQ(settings->resets, 1);
    EXPECT_EQ(PreferenceStore::GetString("RemoteConfigCache"), "{}");
    EXPECT_EQ(PreferenceStore::GetString("LastRunBuildNumber"), "7");
    // An empty stack means that both the question and the settings under it have closed.
    EXPECT_FALSE(context.stack.IsShowing()) << "the settings close";
}

}  // namespace
}  // namespace torvane::screens
