#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "net/GameplayServer.h"
#include "server/IMatchHost.h"
#include "server/match/RaceMatchServer.h"

namespace torvane {

// The races of this process on the gameplay server: each match request becomes a per-match
// server, and its start and end records are handed back in the cluster's terms. Main thread only.
class MatchHost final : public IMatchHost {
public:
    // As many matches as there are physics layer pairs.
    static constexpr std::size_t MaxMatches = 12;
    static constexpr std::size_t SeatsPerMatch = MaxSeatsPerMatch;

    explicit MatchHost(std::shared_ptr<const ConfigDatabase> configDatabase, GameplayServerSettings settings = {});
    ~MatchHost() override;

    bool Initialize(int port, std::string& error) override;
    MatchCreation CreateMatch(MatchRequest request) override;
    void Update() override;
    void FixedStep() override;
    void FixedStep(float deltaTime);
    std::vector<UniqueId> ActiveMatches() const override;
    void Stop() override;

    int Port() const { return _server->Port(); }
    GameplayServer& Server() { return *_server; }

    static std::shared_ptr<MatchProfile> ProfileOf(const MatchSeat& seat);

private:
    std::shared_ptr<const ConfigDatabase> _configDatabase;
    std::unique_ptr<GameplayServer> _server;
    // The live per-match servers, to read how each race ended.
    std::map<UniqueId, std::weak_ptr<RaceMatchServer>> _matches;
    bool _stopped = false;
};

}  // namespace torvane
