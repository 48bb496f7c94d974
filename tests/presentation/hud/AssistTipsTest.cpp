/*
 * Builds a race HUD from an assist configuration given as inline JSON and saved levels kept in a
 * map, then reads the assist tip rows back from the entity tree. The base fixture calls
 * Dependencies() while it sets the HUD up, so configuration and levels must be complete by then.
 * One test compares the text of each row, the other follows the tip panel through fold and unfold
 * requests.
 */
#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "config/driving/AssistConfig.h"
#include "config/driving/AssistConfigJson.h"
#include "config/json/JsonMapping.h"
#include "driving/assists/AssistPreferences.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/AssistTipController.h"
#include "presentation/hud/HudCommonView.h"

namespace torvane {
namespace {

// Levels saved by name, whatever the entry's default.
class SavedLevels final : public IAssistPreferences {
public:
    int GetCachedAssistLevel(const AssistEntryConfigData& entry) const override {
        // The lookup goes by name alone, and a name missing from the map reads as level 0, just
        // like one saved at 0.
        const auto found = levels.find(entry.Name());
        return found == levels.end() ? 0 : found->second;
    }
    std::map<std::string, int> levels;
};

// Four assists the player may switch, two levels each; the guide arrows are not switchable.
constexpr const char* Tuning = R"({
    "track": {"name": "track", "featureToggle": true, "levels": [{}, {}, {}]},
    "steering": {"name": "steering", "featureToggle": true, "levels": [{}, {}, {}]},
    "brake": {"name": "brake", "featureToggle": true, "levels": [{}, {}, {}]},
    "hudBrake": {"name": "hudBrake", "featureToggle": true, "levels": [{}, {}]},
    "guideArrow": {"name": "guideArrow", "featureToggle": false, "levels": [{}, {}]}})";

class AssistTips : public testing::HudWorld {
protected:
    RaceHudView::Dependencies Dependencies() override {
        auto config = std::make_shared<AssistConfig>();
        config->ReceiveData(std::make_shared<AssistConfigData>(ReadJsonText<AssistConfigData>(Tuning)));
        // guideArrow has a saved level as well, so its unchanged row comes from featureToggle
        // being false and not from a missing level.
        preferences->levels = {{"track", 0}, {"steering", 1}, {"brake", 2}, {"hudBrake", 1}, {"guideArrow", 1}};
        RaceHudView::Dependencies dependencies;
        dependencies.common.assistConfig = config;
        dependencies.common.preferences = preferences;
        return dependencies;
    }
    std::string Row(std::string_view kind) const {
        // The path starts at the common view, and the result is used unchecked, so kind must name
        // an existing row.
        auto* row = hud->commonView().entity()->transform()->Find(std::string("AssistTips/Panel/") + std::string(kind));
        return row->entity()->GetComponent<platform::ui::Text>()->text();
    }
    // Created with the fixture, because Dependencies() writes its levels during SetUp() and the
    // HUD then shares the object.
    std::shared_ptr<SavedLevels> preferences = std::make_shared<SavedLevels>();
};

TEST_F(AssistTips, RowsReadTheSavedLevelsOfTheSwitchableAssists) {
    EXPECT_EQ(Row("Track"), "hud.assist_off");
    EXPECT_EQ(Row("Steering"), "hud.assist_low") << "level 1 of a steering assist is low";
    EXPECT_EQ(Row("Brake"), "hud.assist_high");
    EXPECT_EQ(Row("HudBrake"), "hud.assist_on") << "level 1 of the brake warning is on";
    EXPECT_EQ(Row("GuideArrow"), "-") << "an assist the player cannot switch keeps its row's text";
}

TEST_F(AssistTips, ThePanelUnfoldsForAVersusCountdownAndFoldsAtTheRaceOnlyAfterThat) {
    AssistTipController& tips = hud->commonView().assistTips();
    controllers.Common->SetRaceHud(false);
    EXPECT_FALSE(tips.WasShown()) << "folding without an unfold does nothing";
    // No frame runs between these calls, so the panel's state has to change within the call
    // itself.
    controllers.Common->StartCountDown(5.0f, true);
    EXPECT_TRUE(tips.Unfolded());
    controllers.Common->SetRaceHud(false);
    EXPECT_FALSE(tips.Unfolded());
}

}  // namespace
}  // namespace torvane
