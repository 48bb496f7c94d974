/*
 * Gives screen tests a context they can derive from, overriding only what their screen reads.
 * Services it doesn't provide come back as null, so a screen that uses one needs an override. The
 * navigator, pop-up stack and resync event are real objects held as public members, so a test can
 * drive and inspect the same ones its screen uses.
 */
#pragma once

#include <memory>

#include "metagame/support/ShippedConfig.h"
#include "platform/engine/core/Event.h"
#include "views/IScreenContext.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"

namespace torvane::screens::testing {

// A screen context with the shipped configuration, a navigator, a pop-up stack and a resync
// event, and nothing else; a test's own context overrides what its screen reads.
class ScreenContextStub : public views::IScreenContext {
public:
    std::shared_ptr<PrivateProfile> profile() const override { return nullptr; }
    std::shared_ptr<Store::Store> store() const override { return nullptr; }
    std::shared_ptr<ConfigDatabase> config() const override { return torvane::testing::ShippedConfig(); }
    std::shared_ptr<MatchProvider> matchProvider() const override { return nullptr; }
    std::shared_ptr<ProfileProvider> profileProvider() const override { return nullptr; }
    std::shared_ptr<RankingProvider> rankingProvider() const override { return nullptr; }
    std::shared_ptr<ChestProvider> chestProvider() const override { return nullptr; }
    std::shared_ptr<StoreProvider> storeProvider() const override { return nullptr; }
    // navigator and popUps are const in the interface yet hand out non-const references, which is
    // why the members behind them are mutable.
    views::Navigator& navigator() const override { return nav; }
    views::PopUpManager& popUps() const override { return stack; }
    Oxbel::Modules::LocalizationManager* localisation() const override { return nullptr; }
    ITorvaneAnalytics* analytics() const override { return nullptr; }
    views::IMenuAudioPlayer* menuAudio() const override { return nullptr; }
    views::ITutorialHandController* tutorialHand() const override { return nullptr; }
    platform::engine::Event<>& onResync() override { return resync; }

    // Must be declared before nav: members are built in this order, and nav is constructed with a
    // reference to it.
    mutable views::NoTransition transition;
    mutable views::Navigator nav{transition};
    mutable views::PopUpManager stack;
    platform::engine::Event<> resync;
};

}  // namespace torvane::screens::testing
