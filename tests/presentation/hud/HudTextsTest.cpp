/*
 * Loads the en-US strings from the data folder and looks up a list of HUD keys, failing when a
 * lookup returns the key itself or an empty text. The keys are the default values of the views'
 * own key structs, so a changed default is picked up here without an edit, while a newly added key
 * has to be put in the list by hand.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/services/Resources.h"
#include "presentation/hud/AssistTipController.h"
#include "presentation/hud/HudCommonView.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/HudTutorialView.h"
#include "presentation/hud/HudVersusView.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

// Every key the HUD looks its texts up by reads as English, not as the key.
TEST(HudTexts, EveryKeyOfTheHudHasAnEnglishText) {
    testing::FoundationSandbox sandbox;
    platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    // Localise() is handed no manager, so this one must be loaded before the first lookup and stay
    // alive through the loop.
    Oxbel::Modules::LocalizationManager strings;
    strings.Initialize("en-US");
    strings.LoadLanguageStrings();

    const HudTutorialView::LocalizationKeys tutorial;
    const AssistTipController::LocalizationKeys assists;
    const HudCommonView::LocalizationKeys common;
    const HudVersusView::LocalizationKeys versus;
    const std::vector<std::string> keys{tutorial.SwipeSimpleCarSpeed,
                                        tutorial.LeftRight,
                                        tutorial.LeftRightSameSide,
                                        tutorial.SwipeCarButton,
                                        tutorial.SwipeCarButtonAccumulate,
                                        tutorial.SwipeDirection,
                                        tutorial.Slider,
                                        tutorial.Accelerometer,
                                        assists.Off,
                                        assists.On,
                                        assists.Low,
                                        assists.High,
                                        common.Go,
                                        common.FinalLap,
                                        common.Lap,
                                        versus.TimeIsUp};
    for (const std::string& key : keys) {
        const std::string text = HudText::Localise(key);
        // A key without a translation comes back unchanged, so equality means the text is missing.
        EXPECT_NE(text, key);
        EXPECT_FALSE(text.empty()) << key;
    }
    // The folder is process-wide state, cleared so that later tests do not inherit it.
    platform::engine::Resources::SetDataFolder({});
}

}  // namespace
}  // namespace torvane
