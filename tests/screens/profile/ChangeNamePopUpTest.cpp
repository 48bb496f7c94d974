/*
 * Drives the change-name pop-up through its controller and view and checks what reaches the
 * profile and the server. The fixture puts a player built from a login answer into a stub context,
 * then builds the loader and UI context that the controller needs. Open sets the controller up and
 * shows it on the stack. Actions on the view then change the player or record a request in the
 * context's server, where the tests read them back.
 */
#include "screens/ScreenContextStub.h"
#include "screens/profile/ChangeNamePopUpController.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "config/database/ConfigDatabase.h"
#include "metagame/chests/ChestItem.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/RecordingAnalytics.h"
#include "metagame/support/SentRequests.h"
#include "metagame/support/ShippedConfig.h"
#include "metagame/time/UtcClock.h"
#include "platform/ui/InputField.h"
#include "screens/rankings/RankingsFixture.h"
#include "views/IScreenContext.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

const UniqueId kFrance = UniqueId::Parse("6dc56605-55cf-5023-bfe7-e1b0afd506a6");

// Serves the pop-up a player and a provider that the test can also reach directly. The player is
// null until the fixture's SetUp assigns it.
class ProfileContext final : public testing::ScreenContextStub {
public:
    std::shared_ptr<PrivateProfile> profile() const override { return player; }
    std::shared_ptr<ProfileProvider> profileProvider() const override { return provider; }

    std::shared_ptr<PrivateProfile> player;
    std::shared_ptr<torvane::testing::SentRequests> server = std::make_shared<torvane::testing::SentRequests>();
    // Must stay declared below server: members initialise in declaration order, and the provider
    // takes that pointer.
    std::shared_ptr<ProfileProvider> provider = std::make_shared<ProfileProvider>(server);
};

class ChangeNamePopUp : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        context.player = std::make_shared<PrivateProfile>(torvane::testing::ReadLoginAnswer(torvane::testing::LoginAnswerJson()),
                                                          std::make_shared<torvane::testing::RecordingAnalytics>(),
                                                          torvane::testing::ShippedConfig(), TrustedClock::Instance());
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
    }
    // Empties the stack first, so a test that stops at a failed ASSERT leaves no pop-up behind.
    // The player is released by hand because context outlives this method, and would otherwise
    // keep it past the world's tear-down.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        context.player.reset();
        RankingsWorld::TearDown();
    }
    // Setup comes before ShowPopUp, so the controller has its context and flag picker when it is
    // shown. The returned pointer keeps it usable after the stack has closed it.
    std::shared_ptr<ChangeNamePopUpController> Open(bool tutorial, OpenPicker flags = {}) {
        auto controller = std::make_shared<ChangeNamePopUpController>(*ui);
        controller->Setup(context, tutorial, std::move(flags), {});
        context.stack.ShowPopUp(controller);
        return controller;
    }

    torvane::testing::PreferenceFile prefs;
    ProfileContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
};

TEST_F(ChangeNamePopUp, SavingSendsTheNameWithThePendingFlagAndImageAndCloses) {
    // This picker answers at once, inside OnFlagClicked, so the choice is already pending when
    // that call returns.
    auto card = Open(false, [](std::function<void(UniqueId)> picked) { picked(kFrance); });
    const UniqueId image = context.player->ProfileImageId();
    card->OnFlagClicked();
    EXPECT_NE(context.player->FlagId(), kFrance) << "a pick waits for the save";
    card->view()->NameField().SetText("Marta");
    card->view()->SaveNewName();
    EXPECT_EQ(context.player->Name(), "Marta");
    EXPECT_EQ(context.player->FlagId(), kFrance);
    // An ASSERT, because the checks below index request 0.
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.playerHandler.changeName");
    EXPECT_EQ(context.server->Parameters(0)["Name"], "Marta");
    EXPECT_EQ(context.server->Parameters(0)["FlagID"], kFrance.ToString());
    EXPECT_EQ(context.server->Parameters(0)["ProfileImageId"], image.ToString());
    EXPECT_FALSE(context.stack.IsShowing());
}

TEST_F(ChangeNamePopUp, TheTutorialProposesANumberedNameAndClosingCompletesTheStep) {
    auto card = Open(true);
    const std::string proposed = card->view()->NameField().text();
    // The pattern must match the whole text and takes 100000 to 999999. The next check excludes
    // the top number, so Player999998 passes and Player999999 does not.
    EXPECT_TRUE(std::regex_match(proposed, std::regex("Player[1-9][0-9]{5}"))) << proposed;
    EXPECT_NE(proposed, "Player999999");
    EXPECT_FALSE(card->view()->instance().Object("_closeButton").activeSelf());
    // With the close button hidden, the test calls the view's Closed directly. The sub step must
    // move to 1 without a save.
    card->view()->Closed();
    EXPECT_EQ(context.player->GetTutorialSubStep(TutorialProfile::TutorialStep::SetNameAndFlag), 1);
    EXPECT_EQ(context.server->Count(), 0u) << "closing sends nothing";
}

}  // namespace
}  // namespace torvane::screens
