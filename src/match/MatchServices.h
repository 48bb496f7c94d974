#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/game/GameMode.h"
#include "config/rewards/ProfileChange.h"
#include "foundation/core/UniqueId.h"
#include "race/ITutorialAnalytics.h"

namespace torvane {

class ConfigDatabase;
class IAssistPreferences;
class IChestInventory;
class IRaceScreens;
class RaceAnalytics;
struct PlayerDeck;

// What the offline match reads and writes of the metagame around it. The metagame's profile,
// providers and analytics implement these; tests and the headless client use small forms.

enum class TutorialStep { Intro = 0, FirstRace = 1, SecondRace = 2, ThirdRace = 3 };

// The rewards of a finished match, applied to the profile when the home screen next opens.
class IPlayerMatchRewards {
public:
    virtual ~IPlayerMatchRewards() = default;
    virtual void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> rewards, std::int32_t position) = 0;
};

class IRaceProfile {
public:
    virtual ~IRaceProfile() = default;
    virtual UniqueId PublicId() const = 0;
    virtual std::string Name() const = 0;
    virtual UniqueId FlagId() const = 0;
    virtual UniqueId ProfileImageId() const = 0;
    virtual std::shared_ptr<const PlayerDeck> SelectedDeck() const = 0;
    // The name of the selected control scheme.
    virtual std::string SelectedControl() const = 0;
    virtual bool IsTutorialStepFinished(TutorialStep step) const = 0;
    virtual std::int32_t GetTutorialSubStep(TutorialStep step) const = 0;
    virtual std::int32_t RaceCount() const = 0;
    // Reaching 1, 2 and 3 finishes the FirstRace, SecondRace and ThirdRace steps.
    virtual void SetRaceCount(std::int32_t count) = 0;
    virtual std::int32_t TourTrophies(const UniqueId& tourId) const = 0;
    // The most trophies the player ever held: what opens tours.
    virtual std::int32_t MaxTrophies() const = 0;
    // 0 when none is kept.
    virtual float GetBestTime(const UniqueId& trackId) const = 0;
    virtual void SetBestTime(const UniqueId& trackId, float time) = 0;
    virtual IChestInventory& Chests() = 0;
    virtual IPlayerMatchRewards& MatchRewards() = 0;
};

// Requests sent without waiting for their answers.
class IMatchProvider {
public:
    virtual ~IMatchProvider() = default;
    virtual void TutorialMatchFinish(std::int32_t position) = 0;
};

class IRankingProvider {
public:
    virtual ~IRankingProvider() = default;
    virtual void PostTime(const UniqueId& trackId, const UniqueId& carId, float time) = 0;
};

// The game's analytics as the offline match and its race controller send to it.
class IMatchAnalytics : public ITutorialAnalytics {
public:
    virtual ~IMatchAnalytics() = default;
    virtual void MatchStart(const PlayerDeck& deck, const std::string& selectedControl, const UniqueId& matchId, GameMode mode,
                            std::int32_t raceCount) = 0;
    virtual void MatchFinish(float averagePing, const UniqueId& matchId, GameMode mode, const std::string& selectedControl,
                             std::int32_t raceCount, const RaceAnalytics& raceAnalytics) = 0;
};

// The application's side of a match: configuration, profile, providers and screens.
struct MatchContext {
    std::shared_ptr<const ConfigDatabase> Config;
    std::shared_ptr<IRaceProfile> Profile;
    std::shared_ptr<IMatchProvider> MatchProvider;
    std::shared_ptr<IRankingProvider> RankingProvider;
    std::shared_ptr<IMatchAnalytics> Analytics;
    std::shared_ptr<IRaceScreens> Screens;
    // None: the device preference store.
    std::shared_ptr<const IAssistPreferences> AssistPreferences;
};

// The running race as the application sees it.
class IMatchClient {
public:
    virtual ~IMatchClient() = default;
    virtual void StartGame(MatchContext context) = 0;
    virtual void StopGame() = 0;
    virtual bool IsRunning() const = 0;
};

}  // namespace torvane
