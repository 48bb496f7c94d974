#pragma once

#include <memory>

#include "platform/engine/core/Event.h"
#include "views/IScreenContext.h"
#include "views/NavigatorState.h"

namespace torvane {

class AuthenticationProvider;
class CheatsProvider;
class ChestProvider;
class ConfigDatabase;
class IMatchClient;
class ITorvaneAnalytics;
class MatchProvider;
class PrivateProfile;
class ProfileProvider;
class RankingProvider;
class StoreProvider;
class TorvaneNotifications;

namespace Store {
class Store;
}

namespace views {
class IMenuAudioPlayer;
class ITutorialBlockerController;
class ITutorialHandController;
class Navigator;
class PopUpManager;
}  // namespace views

namespace app {

class TorvaneAppPreferences;
class ViewCacher;
class ViewControllerFactory;

// The client's shared services, handed to every screen and pop-up as their screen context. The
// application object owns it for the whole run and fills it during start-up and every login; it
// holds references and nothing else. A screen that keeps the profile or the store takes them
// anew after OnResync.
class GameContext final : public views::IScreenContext {
public:
    // The navigator's state ids.
    using State = NavigatorState;

    std::shared_ptr<torvane::PrivateProfile> PrivateProfile;
    ViewControllerFactory* Factory = nullptr;
    std::shared_ptr<app::ViewCacher> ViewCacher;
    std::shared_ptr<IMatchClient> ClientMatch;
    std::shared_ptr<ITorvaneAnalytics> Analytics;
    // Keeps the profile it sells to alive.
    std::shared_ptr<torvane::Store::Store> Store;
    std::shared_ptr<torvane::ConfigDatabase> ConfigDatabase;
    std::shared_ptr<torvane::MatchProvider> MatchProvider;
    std::shared_ptr<torvane::ProfileProvider> ProfileProvider;
    std::shared_ptr<torvane::RankingProvider> RankingProvider;
    std::shared_ptr<torvane::ChestProvider> ChestProvider;
    std::shared_ptr<torvane::StoreProvider> StoreProvider;
    // The testers' cheat requests, made anew at every login; only the debug console uses it.
    std::shared_ptr<torvane::CheatsProvider> CheatsProvider;
    TorvaneAppPreferences* Preferences = nullptr;
    // The notification rules, from the first login on.
    std::shared_ptr<TorvaneNotifications> Notifications;
    // Raised after every reconnection that built a new profile.
    platform::engine::Event<> OnResync;
    views::IMenuAudioPlayer* MenuAudioPlayer = nullptr;
    // The one tutorial hand and a tutorial blocker, made at start-up.
    std::shared_ptr<views::ITutorialHandController> TutorialHand;
    std::shared_ptr<views::ITutorialBlockerController> TutorialBlocker;
    views::Navigator* Navigator = nullptr;
    views::PopUpManager* PopUps = nullptr;

    std::shared_ptr<torvane::PrivateProfile> profile() const override { return PrivateProfile; }
    std::shared_ptr<torvane::Store::Store> store() const override { return Store; }
    std::shared_ptr<torvane::ConfigDatabase> config() const override { return ConfigDatabase; }
    std::shared_ptr<torvane::MatchProvider> matchProvider() const override { return MatchProvider; }
    std::shared_ptr<torvane::ProfileProvider> profileProvider() const override { return ProfileProvider; }
    std::shared_ptr<torvane::RankingProvider> rankingProvider() const override { return RankingProvider; }
    std::shared_ptr<torvane::ChestProvider> chestProvider() const override { return ChestProvider; }
    std::shared_ptr<torvane::StoreProvider> storeProvider() const override { return StoreProvider; }
    views::Navigator& navigator() const override { return *Navigator; }
    views::PopUpManager& popUps() const override { return *PopUps; }
    Oxbel::Modules::LocalizationManager* localisation() const override;
    ITorvaneAnalytics* analytics() const override { return Analytics.get(); }
    views::IMenuAudioPlayer* menuAudio() const override { return MenuAudioPlayer; }
    views::ITutorialHandController* tutorialHand() const override { return TutorialHand.get(); }
    platform::engine::Event<>& onResync() override { return OnResync; }
};

}  // namespace app
}  // namespace torvane
