/*
 * Describes a server that runs several matches at once, keyed by match id, and supplies an inert
 * version of it. The owner initialises it with a port, creates matches, and then drives it from
 * two separate beats, the frame and the physics step. The inert version accepts the same calls and
 * does nothing, so the owner needs no special case except for the null connection pool and the
 * refused match.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "config/tours/TrackData.h"
#include "net/IMatchServer.h"
#include "net/messages/MatchProfile.h"
#include "net/transport/INetworkConnectionPool.h"
#include "race/MatchConfig.h"

namespace torvane {

// The dedicated server's side of the gameplay protocol.
class IGameplayServer {
public:
    using Matches = std::map<UniqueId, std::shared_ptr<IMatchServer>>;

    virtual ~IGameplayServer() = default;

    // May be null, as it is in NullGamePlayServer, so check the pointer before use.
    virtual const INetworkConnectionPool* ConnectionPool() const = 0;
    virtual void DisconnectAllClients() = 0;
    // Once per frame.
    virtual void Update() = 0;
    // Once per physics step.
    virtual void FixedStep() = 0;
    virtual void Initialize(int port) = 0;
    // The track, the profiles and the configuration database are shared, so a match can keep them
    // after the caller lets go. A false result means that no match was created.
    virtual bool CreateMatch(const UniqueId& matchId, std::shared_ptr<const TrackData> track,
                             std::vector<std::shared_ptr<MatchProfile>> authorizedIds, const MatchConfig& config,
                             std::shared_ptr<const ConfigDatabase> configDatabase,
                             std::function<void(const RaceStartState&)> matchWillStart,
                             std::function<void(const RaceEndState&)> matchEnded) = 0;
    virtual void Send(std::int16_t msgType, const IMessageBase& message, const std::vector<std::int32_t>& connectionIds) = 0;
    virtual const Matches& ActiveMatches() const = 0;
    virtual void Stop() = 0;
};

// The start-up's stand-in until the real server exists.
class NullGamePlayServer final : public IGameplayServer {
public:
    const INetworkConnectionPool* ConnectionPool() const override { return nullptr; }
    void DisconnectAllClients() override {}
    void Update() override {}
    void FixedStep() override {}
    void Initialize(int) override {}
    bool CreateMatch(const UniqueId&, std::shared_ptr<const TrackData>, std::vector<std::shared_ptr<MatchProfile>>, const MatchConfig&,
                     std::shared_ptr<const ConfigDatabase>, std::function<void(const RaceStartState&)>,
                     std::function<void(const RaceEndState&)>) override {
        // Both callbacks are dropped without being called, so the caller learns of the refusal
        // from this result alone.
        return false;
    }
    void Send(std::int16_t, const IMessageBase&, const std::vector<std::int32_t>&) override {}
    const Matches& ActiveMatches() const override { return _matches; }
    void Stop() override {}

private:
    // Stays empty; it exists because ActiveMatches returns a reference, which needs an object that
    // lives as long as the server.
    Matches _matches;
};

}  // namespace torvane
