#pragma once

#include <memory>

#include "match/MatchServices.h"
#include "services/TorvaneAnalytics.h"

namespace torvane {

// The match's analytics calls handed on to the game's analytics vocabulary.
class MatchAnalytics final : public IMatchAnalytics {
public:
    explicit MatchAnalytics(std::shared_ptr<ITorvaneAnalytics> analytics) : _analytics(std::move(analytics)) {}

    // Starts the analytics module (its start-up runs on the next frame) and attribution, once a
    // run, and returns the match's analytics over a new TorvaneAnalytics.
    static std::shared_ptr<MatchAnalytics> Start();
    // Returns once the device library has written every event handed to it.
    static void Flush();

    const std::shared_ptr<ITorvaneAnalytics>& Vocabulary() const { return _analytics; }

    void TutorialStart() override { _analytics->TutorialStart(); }
    void TutorialCrashed(int curveCount) override { _analytics->TutorialCrashed(curveCount); }
    void MatchStart(const PlayerDeck& deck, const std::string& selectedControl, const UniqueId& matchId, GameMode mode,
                    std::int32_t raceCount) override {
        _analytics->MatchStart(deck, selectedControl, matchId, mode, raceCount);
    }
    void MatchFinish(float averagePing, const UniqueId& matchId, GameMode mode, const std::string& selectedControl, std::int32_t raceCount,
                     const RaceAnalytics& raceAnalytics) override {
        _analytics->MatchFinish(averagePing, matchId, mode, selectedControl, raceCount, raceAnalytics);
    }

private:
    std::shared_ptr<ITorvaneAnalytics> _analytics;
};

}  // namespace torvane
