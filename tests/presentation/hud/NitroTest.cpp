/*
 * Checks the player's energy display: the bar, the ability buttons and the floating reward texts.
 * A test writes the energy into a car record that the abilities share, and the HUD picks it up
 * over the following frames. Button presses come back as slot numbers through the controller's
 * event, and rewards are announced by invoking the calculator's events by hand. The abilities have
 * to be attached before use and detached before they are destroyed.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "driving/abilities/PlayerAbilities.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Text.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/NitroBar.h"
#include "presentation/hud/NitroButton.h"
#include "presentation/hud/NitroFloatingTextElement.h"
#include "presentation/hud/NitroFloatingTextPool.h"
#include "simulation/car/RaceCarState.h"
#include "support/AbilityRig.h"

namespace torvane {
namespace {

using platform::engine::Color32;

// A reward the test starts and ends by hand.
class HandReward final : public IEnergyReward {
public:
    EnteredEvent& EnteredRewardCondition() override { return entered; }
    ExitedEvent& ExitedRewardCondition() override { return exited; }
    float GetTotalEnergyGenerated() const override { return total; }
    const std::string& GetLocalizationKey() const override { return key; }
    // Does nothing, so the total changes only when a test assigns it.
    void Update(float, const RaceCarState&) override {}
    float Collect() override { return 0.0f; }

    EnteredEvent entered;
    ExitedEvent exited;
    float total = 0.0f;
    std::string key = "hud.energy_drift";
};

// The player's two slots, EMP (2 units) and nitro (3 units), on a bar of four units.
class HudNitro : public testing::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The test keeps one reference and the abilities get the other, so writing Energy here is
        // all it takes to change what they see.
        record = std::make_shared<RaceCarState>();
        std::vector<AbilityState> slots;
        slots.emplace_back(AbilityData::Item(testing::MakeAbility("EmpAbility", 1, 2, 1.0f, 4.0f), 1));
        slots.emplace_back(AbilityData::Item(testing::MakeAbility("NitroAbility", 2, 3, 1.0f, 4.0f), 1));
        // The final 4 is the number of units a full bar is divided into; one unit is therefore an
        // energy of 0.25.
        abilities = std::make_unique<PlayerAbilities>(1, record, nullptr, testing::QuietAbilityConfig(), std::move(slots), 4);
        controllers.Versus->SetupAbilities(abilities.get());
        controllers.Versus->SetAbilitiesState(true);
        controllers.Versus->OnAbilitySent().Subscribe([this](int slot) { sent.push_back(slot); });
    }
    void TearDown() override {
        // The HUD was given a plain pointer while this fixture owns the abilities. Members of the
        // derived fixture are destroyed before those of its base, so the HUD has to let go here.
        controllers.Versus->SetupAbilities(nullptr);
        HudWorld::TearDown();
    }
    NitroBar& bar() const { return hud->versusView().energyBar(); }

    std::shared_ptr<RaceCarState> record;
    std::unique_ptr<PlayerAbilities> abilities;
    std::vector<int> sent;
};

TEST_F(HudNitro, TheBarFillsTowardTheEnergyAndCountsAUnitOneHundredthEarly) {
    struct Case {
        float energy;
        int units;
    };
    // With 4 units a fill of 0.245 already shows 1; 0.235 does not.
    for (const Case c : {Case{0.245f, 1}, Case{0.235f, 0}, Case{0.74f, 2}, Case{1.0f, 4}}) {
        record->Energy = c.energy;
        // The shown energy moves toward the record's value over several frames, so the test gives
        // it time to settle before comparing.
        Frames(240);
        EXPECT_NEAR(bar().shownEnergy(), c.energy, 1e-3f);
        // A unit starts at 0.25: 0.245 is 0.005 short and counts, 0.235 is 0.015 short and does
        // not.
        EXPECT_EQ(bar().shownUnits(), c.units) << c.energy;
    }
    EXPECT_TRUE(bar().Glowing()) << "a full bar glows";
    EXPECT_EQ(bar().markCount(), 3) << "one mark between every two of four units";

    record->Energy = 0.5f;
    Frames(240);
    EXPECT_FALSE(bar().Glowing());
    // The bar spans x 430..850 at y 26..56: filled to its middle.
    const auto image = Draw();
    ASSERT_GT(image.width, 0);
    // The bar is 420 wide, so half full ends at x = 640. The samples at 510 and 760 lie well to
    // either side of that edge.
    const Color32 filled = testing::ScreenPixel(image, 430 + 80, 41);
    const Color32 empty = testing::ScreenPixel(image, 430 + 330, 41);
    EXPECT_TRUE(testing::Near(filled, Color32{0x4F, 0xD8, 0xFF, 255}, 6)) << testing::Describe(filled);
    EXPECT_LT(empty.b, 0x40) << "the dark back shows past the fill: " << testing::Describe(empty);
}

TEST_F(HudNitro, SpendingShowsTheReducingEffectForASecond) {
    record->Energy = 0.8f;
    // The higher value has to reach the bar first; only then is 0.3 a drop that counts as
    // spending.
    Frames(10);
    record->Energy = 0.3f;
    Frames(1);
    auto* reducing = bar().entity()->transform()->Find("Reducing")->entity();
    auto* charging = bar().entity()->transform()->Find("Charging")->entity();
    EXPECT_TRUE(reducing->activeSelf());
    EXPECT_FALSE(charging->activeSelf());
    Frames(61);
    EXPECT_FALSE(reducing->activeSelf());
    EXPECT_TRUE(charging->activeSelf());
}

TEST_F(HudNitro, SlotsOutsideThePlayersTableAreIgnored) {
    HudVersusView& view = hud->versusView();
    EXPECT_TRUE(view.abilityButton(0)->entity()->activeSelf());
    EXPECT_TRUE(view.abilityButton(1)->entity()->activeSelf());
    EXPECT_FALSE(view.abilityButton(2)->entity()->activeSelf()) << "the player has two slots";
    // Button 2 exists but is hidden, while an index past the buttons gives a null pointer, so
    // callers must check before using the result.
    EXPECT_EQ(view.abilityButton(7), nullptr);

    view.abilityButton(2)->Setup(5, abilities.get(), true);
    EXPECT_FALSE(view.abilityButton(2)->entity()->activeSelf()) << "a button for a slot the player lacks stays unset";
    // Below the table, the first slot past the player's two, and one far outside.
    for (const int bad : {-1, 2, 9}) view.AbilityPressed(bad);
    bar().AbilityTriggered(9);
    EXPECT_FALSE(bar().Shaking());
    EXPECT_TRUE(sent.empty());
}

TEST_F(HudNitro, AnAffordablePressGoesOutOncePerHalfSecondAndAShortOneShakesTheBar) {
    record->Energy = 0.6f;  // 2 units: EMP yes, nitro no
    Frames(2);
    NitroButton& emp = *hud->versusView().abilityButton(0);
    NitroButton& nitro = *hud->versusView().abilityButton(1);
    emp.Press();
    emp.Press();
    Frames(20);
    // This press falls inside the wait and is dropped without restarting it: the next one comes 20
    // frames later, 40 after the first, and goes out.
    emp.Press();
    EXPECT_EQ(sent, std::vector<int>{0}) << "pressed twice within 0.5 s, counted once";
    Frames(20);
    emp.Press();
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(sent, (std::vector<int>{0, 0}));

    nitro.Press();
    // An energy of 0.6 is 2.4 units, so 2 whole ones against a cost of 3. The refused press sends
    // nothing and shakes the bar instead.
    EXPECT_EQ(sent, (std::vector<int>{0, 0})) << "the energy does not pay for nitro";
    EXPECT_TRUE(bar().Shaking());
    EXPECT_EQ(emp.energyCost(), 2);
    const auto* cost = nitro.entity()->transform()->Find("Cost/Value")->entity()->GetComponent<platform::ui::Text>();
    EXPECT_EQ(cost->text(), "3");
}

TEST_F(HudNitro, FloatingTextsNameTheRewardAndTurnRedWhenItIsLost) {
    // The text reads its amount from this object on later frames, so the reward must outlive the
    // text.
    HandReward drift;
    abilities->Calculator().EnteredRewardCondition.Invoke(drift, false, true);
    Frames(1);
    auto* pool = hud->versusView().entity()->transform()->Find("FloatingTexts")->entity()->GetComponent<NitroFloatingTextPool>();
    // Stops the test here if no text was made, since the next line dereferences the first entry.
    ASSERT_EQ(pool->activeTexts().size(), 1u);
    NitroFloatingTextElement& text = *pool->activeTexts().begin()->second;
    EXPECT_FALSE(text.GreenGlow());
    EXPECT_FALSE(text.RedGlow()) << "a reward paid on exit stays plain until it exits";
    EXPECT_EQ(text.amount()->text(), "+1") << "nothing earned yet still reads one";

    drift.total = 0.01f;  // a hundredth of the bar reads +50
    Frames(1);
    // 0.01 reads as 50, so a full bar corresponds to 5000 points.
    EXPECT_EQ(text.amount()->text(), "+50");
    EXPECT_EQ(text.message()->text(), "hud.energy_drift");
    // The false marks the reward as lost, and the red shows at once, without a frame in between.
    abilities->Calculator().ExitedRewardCondition.Invoke(drift, false);
    EXPECT_TRUE(text.RedGlow());
    Frames(50);
    EXPECT_EQ(pool->activeTexts().size(), 1u);
    Frames(20);
    // The element reference taken above must not be used from here on, because the pool has let
    // the text go.
    EXPECT_TRUE(pool->activeTexts().empty()) << "gone a second after the exit";

    HandReward stranger;
    abilities->Calculator().ExitedRewardCondition.Invoke(stranger, true);
    EXPECT_TRUE(pool->activeTexts().empty()) << "an exit without an entry is ignored";
}

}  // namespace
}  // namespace torvane
