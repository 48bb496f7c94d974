#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/LoginFixture.h"
#include "app/ViewControllerFactory.h"
#include "config/rewards/ProfileChange.h"
#include "debug/CheatsProvider.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/standin/StandInPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/garage/CarSelectionController.h"
#include "screens/garage/CardPopUpViewController.h"
#include "screens/garage/CardsViewController.h"
#include "screens/garage/DecksViewController.h"
#include "screens/garage/PartCard.h"
#include "views/PopUpManager.h"

namespace torvane::app {
namespace {

// Coins for the client's own wallet only: the server hears nothing of them.
class LocalCoins final : public CurrencyChange {
public:
    explicit LocalCoins(std::int32_t soft) : _soft(soft) {}
    std::int32_t Soft() const override { return _soft; }
    std::int32_t Hard() const override { return 0; }
    // Hands itself to the applyer, so that ApplyReward can take these coins like any other change.
    // Hard is zero, so only the soft currency moves.
    void Apply(ChangeApplyer& applyer) const override { applyer.Apply(*this); }

private:
    std::int32_t _soft;
};

// The garage against the real stand-in on loopback: part upgrades from the card pop-up, what the client
// changes at once, and what it keeps or gives back once the server has answered.
class GarageOnLoopback : public testing::Login {
protected:
    void SetUp() override {
        Login::SetUp();
        FinishTutorials();
        // Set before the server and the client start; the paid upgrade below gets its cards and
        // coins through the cheats.
        settings.cheats = true;
        StartServer();
        StartApp(Options());
        ASSERT_TRUE(RunUntil([&] { return AtHome(); })) << "the client reaches the home screen";
        // Read only after home is reached, since the login has to have produced the profile first.
        profile = app->gameContext().profile();
        ASSERT_TRUE(profile);
        engine = profile->SelectedDeck().GetEngine();
    }
    void TearDown() override {
        // The pop-up is closed while the client still exists, and the handles to the profile and
        // engine are dropped before the base teardown. A test that closed its own pop-up has reset
        // the pointer, so nothing is closed twice.
        if (popUp) app->gameContext().popUps().Close(*popUp);
        popUp.reset();
        profile.reset();
        engine.reset();
        Login::TearDown();
    }

    // The pop-up goes on the client's real stack. Callers keep the result in popUp, because that
    // is what TearDown closes.
    std::shared_ptr<screens::CardPopUpViewController> OpenEngine() {
        auto controller = std::dynamic_pointer_cast<screens::CardPopUpViewController>(
            app->gameContext().Factory->CreateCardPopUp(engine->GetUniqueId(), profile->SelectedDeckIndex()));
        app->gameContext().popUps().ShowPopUp(controller);
        return controller;
    }

    // Cards, coins and level of the deck's engine.
    struct State {
        int cards;
        int soft;
        int level;
        // Compares all three values, so one expectation covers cards, coins and level together.
        bool operator==(const State&) const = default;
    };
    // Copies the numbers out of the live profile, so a snapshot taken before an action does not
    // change with it.
    State Now() const { return {engine->Amount(), profile->SoftCurrency(), engine->GetCurrentLevel()}; }

    std::shared_ptr<PrivateProfile> profile;
    std::shared_ptr<CarEngineData::PartItem> engine;
    std::shared_ptr<screens::CardPopUpViewController> popUp;
};

TEST_F(GarageOnLoopback, APressWithTooFewCardsChangesNothingAndNeverDrivesTheCardsNegative) {
    const auto card = screens::ReadPartCard(*engine);
    ASSERT_TRUE(card && card->NextLevel && card->CardPrice > 0);
    // The coins cover the price, which leaves the missing cards as the only reason for the upgrade
    // to be turned down.
    profile->ApplyReward(LocalCoins(card->SoftPrice));
    ASSERT_LT(engine->Amount(), card->CardPrice);
    popUp = OpenEngine();
    EXPECT_FALSE(popUp->view()->UpgradeButton().interactable);

    const State before = Now();
    // Calls the controller directly, past the disabled button, so it is the controller's own check
    // that has to hold. The second call would show a first one that had taken cards after all.
    popUp->Upgrade(engine->GetUniqueId());
    popUp->Upgrade(engine->GetUniqueId());
    Frame();
    EXPECT_FALSE(popUp->Upgrading());
    EXPECT_EQ(Now(), before);
}

TEST_F(GarageOnLoopback, AnUpgradeTheServerPaysStaysAndOneTheServerRefusesIsGivenBack) {
    struct Case {
        const char* what;
        bool serverHasThePrice;
        bool kept;
    };
    const Case cases[] = {{"the server holds no cards for it", false, false}, {"the server holds the cards", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal may have the client sign in again: the case reads the profile of now.
        ASSERT_TRUE(RunUntil([&] { return AtHome() && !app->LoginRunning() && !app->popUpManager().IsShowing(); }));
        profile = app->gameContext().profile();
        engine = profile->SelectedDeck().GetEngine();
        // The coroutine gets the flag and the provider as parameters, not captures: the lambda is
        // a temporary that is gone after this statement, while parameters live in the coroutine's
        // frame. The flag is a reference, so the wait below has to stay in the same block.
        if (c.serverHasThePrice) {
            bool answered = false;
            static_cast<void>([](bool& done, std::shared_ptr<CheatsProvider> cheats) -> Task<void> {
                co_await cheats->GetItems();
                co_await cheats->GetCurrency();
                done = true;
            }(answered, app->gameContext().CheatsProvider));
            ASSERT_TRUE(RunUntil([&] { return answered; })) << "the stand-in hands out cards and coins";
        }
        // The client's own counts: the server holds the price only in the second case.
        const auto card = screens::ReadPartCard(*engine);
        ASSERT_TRUE(card && card->NextLevel);
        profile->Inventory().Add(engine->GetUniqueId(), card->CardPrice);
        profile->ApplyReward(LocalCoins(card->SoftPrice));
        const State before = Now();
        // Read again after the top-up, and the expected costs come from this reading. For example,
        // with 5 cards in hand and a card price of 4, the upgrade leaves 1 card and raises the
        // level by one; a second purchase would take the count below zero.
        const auto next = screens::ReadPartCard(*engine);
        ASSERT_TRUE(next && next->NextLevel);

        popUp = OpenEngine();
        ASSERT_TRUE(popUp->view()->UpgradeButton().interactable);
        popUp->Upgrade(engine->GetUniqueId());
        // A double press while the first is in flight buys once.
        popUp->Upgrade(engine->GetUniqueId());
        EXPECT_EQ(Now(), (State{before.cards - next->CardPrice, before.soft - next->SoftPrice, before.level + 1})) << "shown at once";
        ASSERT_TRUE(RunUntil([&] { return !popUp->Upgrading(); })) << "the server answers";
        if (c.kept) {
            EXPECT_EQ(Now(), (State{before.cards - next->CardPrice, before.soft - next->SoftPrice, before.level + 1}));
        } else {
            // A refusal has to restore all three values; giving back the cards but not the level
            // would fail here.
            EXPECT_EQ(Now(), before);
        }
        // The card is read afresh, so the label must show the price for the level the engine has
        // now: the next one after a paid upgrade, the earlier one after a refusal.
        EXPECT_EQ(popUp->view()->UpgradeCost().text(), std::to_string(screens::ReadPartCard(*engine)->SoftPrice));
        app->gameContext().popUps().Close(*popUp);
        popUp.reset();
        Frame();
    }
}

// An equip the client allows and the stand-in refuses (it holds the engine as not owned) is shown
// at once and undone when the answer comes: the deck, the pop-up's mark and the cards screen's.
TEST_F(GarageOnLoopback, AnEquipTheServerRefusesPutsTheEarlierPartBack) {
    std::shared_ptr<ItemData::BaseItem> other;
    // Picks the first engine that is not owned: once other is set, the condition is false and
    // later items leave it alone.
    for (const auto& item : profile->Inventory().GetAllEngines()) other = !other && !item->Owned() ? item : other;
    ASSERT_TRUE(other) << "the player starts without every engine";
    // Marks the engine as owned in the client's inventory only, which gets the equip past the
    // client and leaves the refusal to the server.
    other->SetOwned(true);
    const auto deck = profile->SelectedDeckIndex();
    auto cards = std::dynamic_pointer_cast<screens::CardsViewController>(
        app->gameContext().Factory->CreateCardsController(engine->GetUniqueId(), deck));
    cards->Present(false);
    popUp = std::dynamic_pointer_cast<screens::CardPopUpViewController>(
        app->gameContext().Factory->CreateCardPopUp(other->GetUniqueId(), deck));
    app->gameContext().popUps().ShowPopUp(popUp);
    // Taken before the equip, so a higher count later proves that a request reached the server and
    // the part was not put back by the client alone.
    const auto requests = server->StandIn().RequestCount();

    popUp->Equip(other->GetUniqueId());
    EXPECT_EQ(profile->SelectedDeck().GetEngine(), other) << "shown at once";
    EXPECT_TRUE(popUp->view()->EquippedMark().activeSelf());
    EXPECT_EQ(cards->SelectedItemId(), other->GetUniqueId());

    ASSERT_TRUE(RunUntil([&] { return server->StandIn().RequestCount() > requests && profile->SelectedDeck().GetEngine() == engine; }))
        << "the refusal puts the deck's engine back";
    EXPECT_FALSE(popUp->view()->EquippedMark().activeSelf());
    EXPECT_EQ(cards->SelectedItemId(), engine->GetUniqueId());
    // Looks up the server's own record of this player by access token. The deck's engine slot must
    // still hold the earlier part's id, so the refused equip left no trace there.
    const auto kept = server->StandIn().Player(profile->AccessToken().ToString());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->decks[static_cast<std::size_t>(deck)][static_cast<std::size_t>(standin::ItemKind::Engine)],
              engine->GetUniqueId().ToString());
    // This screen was presented by hand and is not on the pop-up stack, so the test has to dismiss
    // it; TearDown closes the pop-up.
    cards->Dismiss();
}

// A reconnection hands the screens a resync: each builds its model again and holds as many
// handles to the profile as before, so that no inventory or deck event reaches it twice.
TEST_F(GarageOnLoopback, TheGarageScreensHoldNoMoreHandlesAfterResyncs) {
    auto& factory = *app->gameContext().Factory;
    const auto deck = profile->SelectedDeckIndex();
    const std::vector<std::pair<const char*, std::shared_ptr<views::IViewController>>> screens = {
        {"decks", factory.CreateDecksController(deck)},
        {"cards", factory.CreateCardsController(engine->GetUniqueId(), deck)},
        {"card pop-up", factory.CreateCardPopUp(engine->GetUniqueId(), deck)},
        {"car selection", factory.CreateCarSelection(UniqueId::Empty, deck)},
    };
    // The common interface has no subscription count, so each concrete type is tried in turn. A
    // type not named here counts as zero, so a screen added to the list above needs a branch of
    // its own.
    const auto handles = [](const views::IViewController& screen) -> std::size_t {
        if (const auto* decks = dynamic_cast<const screens::DecksViewController*>(&screen)) return decks->modelSubscriptions();
        if (const auto* cards = dynamic_cast<const screens::CardsViewController*>(&screen)) return cards->modelSubscriptions();
        if (const auto* card = dynamic_cast<const screens::CardPopUpViewController*>(&screen)) return card->modelSubscriptions();
        if (const auto* cars = dynamic_cast<const screens::CarSelectionController*>(&screen)) return cars->modelSubscriptions();
        return 0;
    };
    for (const auto& [what, screen] : screens) {
        SCOPED_TRACE(what);
        screen->Present(false);
        const std::size_t before = handles(*screen);
        // A screen that subscribed again without dropping its old handles would grow with each
        // resync: from 4 to 8 and then to 12, where 4 is expected.
        app->gameContext().OnResync.Invoke();
        app->gameContext().OnResync.Invoke();
        EXPECT_EQ(handles(*screen), before);
        screen->Dismiss();
        EXPECT_EQ(handles(*screen), 0u) << "a dismissed screen holds none";
    }
}

}  // namespace
}  // namespace torvane::app
