#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/rewards/CarPartIdentifier.h"
#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "race/MatchConfig.h"

namespace torvane {

// Cars of one race: the race records hold no more.
inline constexpr std::size_t MaxSeatsPerMatch = 8;

// One deck of a seat: the car and its six parts (car, engine, intake, braking system,
// gearbox, steering system, suspension) with their levels, the abilities and the power.
struct MatchSeatDeck {
    static constexpr std::size_t SlotCount = 7;
    std::array<UniqueId, SlotCount> ItemIds;
    std::array<std::map<CarPartIdentifier, std::int32_t>, SlotCount> PartLevels;
    std::vector<UniqueId> Abilities;
    std::int32_t Power = 0;
};

// One seat of a match as the metagame server ordered it.
struct MatchSeat {
    UniqueId PublicId;
    bool IsBot = false;
    std::string PlayerName;
    std::int32_t SelectedDeck = 0;
    UniqueId FlagId;
    UniqueId ProfileImageId;
    std::vector<MatchSeatDeck> Decks;
    std::int32_t Trophies = 0;
    float BotDifficulty = 0.0f;
};

// Raised when every seat is filled and the countdown is about to begin.
struct MatchStartRecord {
    struct Player {
        UniqueId PublicId;
        bool IsBot = false;
    };
    UniqueId MatchId;
    UniqueId TourId;
    std::vector<Player> Players;
};

// Raised once when a match is over, finished or aborted.
struct MatchEndRecord {
    struct Player {
        UniqueId PublicId;
        std::int32_t Position = 0;
        bool IsBot = false;
        std::vector<float> LapTimes;
    };
    UniqueId MatchId;
    UniqueId TourId;
    bool Aborted = false;
    std::vector<Player> Players;
};

// Everything a match is created with; the seats are in seat order (spawn slot 0 first).
struct MatchRequest {
    UniqueId MatchId;
    std::shared_ptr<const TrackData> Track;
    MatchConfig Config;
    std::vector<MatchSeat> Seats;
    std::function<void(const MatchStartRecord&)> MatchWillStart;
    std::function<void(const MatchEndRecord&)> MatchEnded;
};

enum class MatchCreation { Created, DuplicateMatchId, NoRoom };

// What hosts the races of this process: listens for the players' connections, creates and
// steps matches and raises their start and end records. Main thread only.
class IMatchHost {
public:
    virtual ~IMatchHost() = default;
    // Listens on the port; false with the reason when it cannot.
    virtual bool Initialize(int port, std::string& error) = 0;
    virtual MatchCreation CreateMatch(MatchRequest request) = 0;
    // Once a frame, after the other per-frame work.
    virtual void Update() = 0;
    // Once a fixed physics step.
    virtual void FixedStep() = 0;
    virtual std::vector<UniqueId> ActiveMatches() const = 0;
    virtual void Stop() = 0;
};

// Stands in until the cluster is ready: hosts nothing.
class NullMatchHost final : public IMatchHost {
public:
    bool Initialize(int, std::string&) override { return true; }
    MatchCreation CreateMatch(MatchRequest) override { return MatchCreation::NoRoom; }
    void Update() override {}
    void FixedStep() override {}
    std::vector<UniqueId> ActiveMatches() const override { return {}; }
    void Stop() override {}
};

}  // namespace torvane
