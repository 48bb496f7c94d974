#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/IConfiguredMenuAudioPlayer.h"
#include "app/IMusicController.h"

namespace torvane {
struct LocalMatchResult;
struct WindowedRaceHost;
struct WindowedRaceOptions;
class ITorvaneAnalytics;
class PrivateProfile;
}  // namespace torvane

namespace torvane::app {

// How one run of the client is set up.
struct AppOptions {
    // "host:port" of the metagame server; empty: the address setting of the build.
    std::string metagameAddress;
    // Logs in to the offline client instead of a server.
    bool offline = false;
    // The offline client's canned answers by route; empty: a new player's answers made by the
    // metagame's own rules.
    std::map<std::string, std::string> offlineRoutes;
    // How long the logo shows at least before the login starts.
    double logoSeconds = 0.4;
    // The wait between two login attempts.
    double retryDelaySeconds = 2.0;
    // Login answers in a row from which no profile can be built before the login gives up.
    int unusableAnswersBeforeGivingUp = 3;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Starts the first tutorial race; without it a new player goes to the menu.
    std::function<void()> startTutorialRace;
    // Starts an offline race a screen chose (training), played in the shell's frame, and tells the
    // callback (which may be empty) how it ended once the menu is loading again; without it the
    // race is refused and the player stays where he is.
    std::function<void(const WindowedRaceOptions&, std::function<void(const LocalMatchResult&)>)> startShellRace;
    // Starts a race in the shell's screens (its states through the navigator), offline or the
    // online match the host names; without it the online match runs on the autopilot under the
    // navigator's states and an offline one goes to startShellRace.
    std::function<void(const WindowedRaceOptions&, const WindowedRaceHost&)> startScreensRace;
    // The analytics the client reports to; the game's own when null.
    std::shared_ptr<ITorvaneAnalytics> analytics;
    // The menu music and the configured menu audio player; silent when null (the client
    // program gives the real ones, MusicController and ConfiguredMenuAudioPlayer).
    std::shared_ptr<IMusicController> musicController;
    std::shared_ptr<IConfiguredMenuAudioPlayer> menuAudioPlayer;
};

// The outcome of a login.
struct ConnectionProcessResult {
    enum class Error {
        None = 0,
        UpdateRequired = 1,
        // The server's login answers build no profile; the player is told and can try again.
        ProfileUnusable = 2,
    };
    ConnectionProcessResult(std::shared_ptr<PrivateProfile> profile, Error err, std::string reason = {})
        : profile(std::move(profile)), Err(err), Reason(std::move(reason)) {}

    std::shared_ptr<PrivateProfile> profile;
    Error Err = Error::None;
    std::string Reason;
};

}  // namespace torvane::app
