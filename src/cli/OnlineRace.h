#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "foundation/core/UniqueId.h"

namespace torvane {

class ConfigDatabase;
class PrivateProfile;

// How the headless client joins one online race on a dedicated server.
struct OnlineRaceSettings {
    // The seat of the local test server's fixed match, which `--race online` takes.
    static constexpr const char* LocalServerMatchId = "8e8b646d-27e6-413d-9015-de6d64c70f67";
    static constexpr const char* LocalServerPersonId = "3a18fc77-7728-4192-a233-50a7d168a480";

    std::string host;
    int port = 0;
    UniqueId matchId = UniqueId::Parse(LocalServerMatchId);
    // The seat's public id, which the server checks at the join.
    UniqueId accessToken = UniqueId::Parse(LocalServerPersonId);
    // The tour of the match joined, whose entry for the server's track gives the laps; none: the
    // first tour of the configuration, as the local test server takes it.
    std::optional<UniqueId> tourId;
    // The signed-in player, whose rewards and profile the race shows; none: a fresh player.
    std::shared_ptr<PrivateProfile> profile;
    bool json = false;
    std::uint32_t seed = 1;
    // None: the built-in configuration, loaded here.
    std::shared_ptr<const ConfigDatabase> config;
    // Frames paced at the wall clock; false steps them back to back, for a server that runs
    // in the same process on the same frames.
    bool realTime = true;
    // Seconds the server has to accept the join.
    double joinTimeout = 10.0;
    // Runs at the start of every frame, after the network pump: a server in the same process
    // takes its frame here.
    std::function<void()> eachFrame;
};

// Joins the match as the seat's person, drives with the autopilot, and prints the lap lines and
// the final table as an offline race does. The engine's world must be set up (components
// registered). 0 when the race came to an end; 1 when the server could not be reached, refused
// the join, raced on a track the match's tour does not list, went away during the race, or the
// race did not end in time.
int RunOnlineRace(const OnlineRaceSettings& settings, std::ostream& out, std::ostream& err);

}  // namespace torvane
