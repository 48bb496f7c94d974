#pragma once

#include <string>
#include <vector>

#include "server/IMatchHost.h"

namespace torvane::testing {

// A match host that keeps what it was asked: the created matches (refusing a second one with
// the same id), the frames and steps, and lets a test raise a match's start and end.
class RecordingMatchHost final : public IMatchHost {
public:
    struct Counters {
        int initializedPort = 0;
        int frames = 0;
        int fixedSteps = 0;
        bool stopped = false;
        std::vector<MatchRequest> created;
    };

    explicit RecordingMatchHost(Counters& counters) : _counters(counters) {}

    bool Initialize(int port, std::string&) override {
        _counters.initializedPort = port;
        return true;
    }
    MatchCreation CreateMatch(MatchRequest request) override {
        for (const auto& running : _running) {
            if (running.MatchId == request.MatchId) return MatchCreation::DuplicateMatchId;
        }
        _running.push_back(request);
        _counters.created.push_back(std::move(request));
        return MatchCreation::Created;
    }
    void Update() override { ++_counters.frames; }
    void FixedStep() override { ++_counters.fixedSteps; }
    std::vector<UniqueId> ActiveMatches() const override {
        std::vector<UniqueId> ids;
        for (const auto& match : _running) ids.push_back(match.MatchId);
        return ids;
    }
    void Stop() override { _counters.stopped = true; }

    void RaiseStart(const UniqueId& matchId) {
        for (const auto& match : _running) {
            if (match.MatchId != matchId) continue;
            MatchStartRecord record{match.MatchId, match.Config.TourId, {}};
            for (const auto& seat : match.Seats) record.Players.push_back({seat.PublicId, seat.IsBot});
            match.MatchWillStart(record);
        }
    }
    // Ends the match the way the gameplay server does: gone from the active list first.
    void RaiseEnd(const UniqueId& matchId, std::vector<std::vector<float>> lapTimes) {
        for (auto it = _running.begin(); it != _running.end(); ++it) {
            if (it->MatchId != matchId) continue;
            const MatchRequest match = *it;
            _running.erase(it);
            MatchEndRecord record{match.MatchId, match.Config.TourId, false, {}};
            for (std::size_t i = 0; i < match.Seats.size(); ++i) {
                record.Players.push_back({match.Seats[i].PublicId, static_cast<std::int32_t>(i + 1), match.Seats[i].IsBot,
                                          i < lapTimes.size() ? lapTimes[i] : std::vector<float>{}});
            }
            match.MatchEnded(record);
            return;
        }
    }

private:
    Counters& _counters;
    std::vector<MatchRequest> _running;
};

}  // namespace torvane::testing
