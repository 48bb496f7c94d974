#pragma once

#include <memory>

#include "platform/engine/core/Event.h"

namespace torvane {
class ChestProvider;
class ConfigDatabase;
class ITorvaneAnalytics;
class MatchProvider;
class PrivateProfile;
class ProfileProvider;
class RankingProvider;
class StoreProvider;
namespace Store {
class Store;
}
}  // namespace torvane

namespace Oxbel::Modules {
class LocalizationManager;
}

namespace torvane::views {

class IMenuAudioPlayer;
class ITutorialHandController;
class Navigator;
class PopUpManager;

// What a screen's controller is given besides its UI context: the player's profile and store,
// the metagame providers, the configuration, the navigator and the pop-ups, the strings, the
// analytics, the menu sounds and the tutorial hand. The client shell implements it; the views
// library names the services only, so that every layer above may take it and none below links
// them.
//
// The profile, the store, the configuration and the providers are replaced at every login:
// a screen reads them when it builds its model and again after OnResync, never keeps them
// across one. Each may be null before the first login. Main thread only.
class IScreenContext {
public:
    virtual ~IScreenContext() = default;

    virtual std::shared_ptr<PrivateProfile> profile() const = 0;
    virtual std::shared_ptr<Store::Store> store() const = 0;
    virtual std::shared_ptr<ConfigDatabase> config() const = 0;
    virtual std::shared_ptr<MatchProvider> matchProvider() const = 0;
    virtual std::shared_ptr<ProfileProvider> profileProvider() const = 0;
    virtual std::shared_ptr<RankingProvider> rankingProvider() const = 0;
    virtual std::shared_ptr<ChestProvider> chestProvider() const = 0;
    virtual std::shared_ptr<StoreProvider> storeProvider() const = 0;

    virtual Navigator& navigator() const = 0;
    virtual PopUpManager& popUps() const = 0;
    // Null while no strings are loaded.
    virtual Oxbel::Modules::LocalizationManager* localisation() const = 0;
    // Null where the run reports nothing.
    virtual ITorvaneAnalytics* analytics() const = 0;
    virtual IMenuAudioPlayer* menuAudio() const = 0;
    // Made at start-up; null before.
    virtual ITutorialHandController* tutorialHand() const = 0;

    // Raised after every reconnection that built a new profile and store.
    virtual platform::engine::Event<>& onResync() = 0;
};

}  // namespace torvane::views
