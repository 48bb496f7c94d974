#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/MainLoop.h"
#include "server/match/MatchHost.h"

namespace torvane {

// The gameplay server without room scheduler, cluster or metagame server: the built-in
// configuration only, and test matches of one person and bots that it creates itself, so
// that a client can join and race. Main thread only.
class ServerStartupLocal {
public:
    static constexpr const char* MatchId = "8e8b646d-27e6-413d-9015-de6d64c70f67";
    static constexpr const char* PersonId = "3a18fc77-7728-4192-a233-50a7d168a480";
    static constexpr const char* DefaultTrackId = "884d2660-5c4d-4524-99e0-66cc30f4f0f1";
    // The seven parts of every test deck: car, engine, intake, braking system, gearbox,
    // steering system, suspension.
    static constexpr const char* PartIds[7] = {"1ca082eb-0dfc-d4cf-4b73-f4bb63b5de18", "405a2bda-0b1e-9423-fac9-cb254d1c0965",
                                               "fb035ca7-8261-d4ef-bb42-b2653400f81b", "7a6d84d8-b947-c4d5-4a12-f36e3537e1d3",
                                               "1194943f-1f63-1452-680f-ab25956e93a3", "53e51a67-b644-64b9-daa7-d58f33b53a30",
                                               "683fd94a-840b-840d-dbed-b6d1e8636f56"};
    // Seconds between a test match's end and the next one.
    static constexpr float NextMatchDelay = 1.0f;

    struct Options {
        int port = 7777;
        std::string trackId = DefaultTrackId;
        // None: the versus mode's maximum.
        std::optional<int> players;
        bool autoCreateMatch = true;
    };

    // Options from "-port", "-track" and "-players" (any letter case, the value next); the
    // error text for a value that does not parse.
    static std::optional<Options> Parse(const std::vector<std::string>& arguments, std::string& error);
    // `torvane-server --local [-port P] [-track ID] [-players N]`: serves test matches at 50
    // frames a second until stopRequested answers true; 2 for options that do not parse, 1 when
    // the configuration or the server cannot start, else 0.
    static int Run(const std::vector<std::string>& arguments, const std::function<bool()>& stopRequested);

    ServerStartupLocal(std::shared_ptr<const ConfigDatabase> configDatabase, Options options);
    ~ServerStartupLocal();
    ServerStartupLocal(const ServerStartupLocal&) = delete;
    ServerStartupLocal& operator=(const ServerStartupLocal&) = delete;

    // Listens and creates the first test match; false with the reason when it cannot.
    bool Start(std::string& error);
    // One frame of deltaTime seconds: the engine's frame, whose fixed steps step the matches,
    // then the server's frame.
    void RunFrame(double deltaTime);
    // A test match of the configured players on a track; false when it could not be made.
    bool CreateMatch(const UniqueId& matchId, const UniqueId& trackId);
    void Stop();

    int Port() const { return _host.Port(); }
    int Players() const { return _players; }
    const MatchHost& Host() const { return _host; }

private:
    std::shared_ptr<const ConfigDatabase> _configDatabase;
    Options _options;
    MatchHost _host;
    int _players = 4;
    std::optional<double> _nextMatchIn;
    platform::engine::Event<>::Subscription _physicsStep{};
};

}  // namespace torvane
