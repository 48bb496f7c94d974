/*
 * Sets up a world in which home and chest screens can run without a real server, sound player or
 * tutorial hand. HomeContext hands the screens its current profile, providers that send to a
 * server the test answers, and doubles that record what they were asked to do. HomeWorld makes the
 * canvas, loader and UI context, then builds the first profile from the login answer. A test that
 * changes the answer has to build a profile again and assign it to the context, because SetUp has
 * already used the answer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "metagame/chests/SettableClock.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ChestProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/RecordingAnalytics.h"
#include "metagame/support/SentRequests.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprite.h"
#include "screens/ScreenContextStub.h"
#include "support/FreshWorld.h"
#include "views/IMenuAudioPlayer.h"
#include "views/IScreenContext.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"
#include "views/tutorial/ITutorialHandController.h"
#include "views/tutorial/TutorialBlockerController.h"

namespace torvane::screens::testing {

// Counts the sounds asked for, which lets a test tell a press that was acted on from one that was
// ignored.
class CountingAudio final : public views::IMenuAudioPlayer {
public:
    void ButtonClick() override { ++clicks; }
    void ButtonBack() override { ++backs; }
    int clicks = 0;
    int backs = 0;
};

// Where the tutorial hand was sent, and whether it is hidden now.
class RecordingHand final : public views::ITutorialHandController {
public:
    void Present(bool) override {}
    void Dismiss() override {}
    void Setup(views::IScreenContext*) override {}
    // Targets add up in call order and are compared by address; the hand does not own them.
    // Assigning a new RecordingHand clears the list and hides the hand again.
    void GoToPosition(platform::ui::RectTransform* target) override {
        targets.push_back(target);
        hidden = false;
    }
    void Hide() override { hidden = true; }
    std::vector<platform::ui::RectTransform*> targets;
    bool hidden = true;
};

// What a home or chest screen is given: a profile built from the test's login answer on the
// shipped configuration, a settable clock, and a server the test answers.
class HomeContext final : public testing::ScreenContextStub {
public:
    // Read on each call, so a screen that asks again after current is replaced gets the new
    // profile.
    std::shared_ptr<PrivateProfile> profile() const override { return current; }
    std::shared_ptr<ProfileProvider> profileProvider() const override { return profiles; }
    std::shared_ptr<ChestProvider> chestProvider() const override { return chests; }
    // The getters are const but hand out pointers that can be written through, which is why audio
    // and hand are mutable.
    views::IMenuAudioPlayer* menuAudio() const override { return &audio; }
    views::ITutorialHandController* tutorialHand() const override { return &hand; }

    // Only makes the profile; the caller assigns it to current. Profiles built here share the
    // clock and the analytics sink, so advancing the clock reaches old and new ones alike.
    std::shared_ptr<PrivateProfile> Build(const torvane::Json& answer) {
        return std::make_shared<PrivateProfile>(torvane::testing::ReadLoginAnswer(answer), analyticsSink, torvane::testing::ShippedConfig(),
                                                clock);
    }

    torvane::testing::PreferenceFile prefs;
    torvane::testing::SettableClock clock;
    std::shared_ptr<torvane::testing::RecordingAnalytics> analyticsSink = std::make_shared<torvane::testing::RecordingAnalytics>();
    // Declared ahead of the two providers, whose initialisers use it; members are initialised in
    // the order they are declared.
    std::shared_ptr<torvane::testing::SentRequests> server = std::make_shared<torvane::testing::SentRequests>();
    std::shared_ptr<ChestProvider> chests = std::make_shared<ChestProvider>(server);
    std::shared_ptr<ProfileProvider> profiles = std::make_shared<ProfileProvider>(server);
    std::shared_ptr<PrivateProfile> current;
    mutable CountingAudio audio;
    mutable RecordingHand hand;
};

// A fresh world with the project's templates, a canvas and a loader to make screens on.
class HomeWorld : public torvane::testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        // The data folder is set before the loader is made, so that screens find their templates;
        // TearDown clears it, as the setting is static.
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        canvas = platform::ui::Canvas::Create(1280, 720);
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
        context.current = context.Build(answer);
    }
    // Pop-ups still showing are closed one at a time while the canvas and world they stand in
    // exist. The sprites and the data folder are static and are cleared so that the next test
    // starts without them.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        platform::ui::Sprites::Clear();
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }
    // Looks up the current profile each time. After a test replaces it, this reaches the new
    // inventory, while a reference kept from before belongs to the old one.
    User::ChestInventory& Chests() { return context.current->ChestInventory(); }
    std::shared_ptr<ChestData::Item> Chest(const char* id, int tour = 0) { return Chests().CreateChestItem(UniqueId::Parse(id), tour); }
    // Null when the pop-up on top is of another kind.
    views::TutorialBlockerController* Blocker() const { return dynamic_cast<views::TutorialBlockerController*>(context.stack.Top()); }
    // A frame is 0.02 s, so 50 make a second and Frames(60) runs 1.2 s. This drives animations and
    // delays; a test that needs chest timers to pass advances the clock itself.
    static void Frames(int count = 1) {
        for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(0.02);
    }

    torvane::Json answer = torvane::testing::LoginAnswerJson();
    HomeContext context;
    platform::ui::Canvas* canvas = nullptr;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    // Declared after the loader and the context it refers to, so it is destroyed before them.
    std::unique_ptr<views::UIContext> ui;
};

}  // namespace torvane::screens::testing
