#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "race/match/MatchServices.h"
#include "race/rewards/IChestInventory.h"

namespace torvane {

// A fresh player for a headless race, placed in the tutorial where the race asked for would be
// played; its chests come from the configured cycle and its rewards and best times are kept
// only for the race.
class HeadlessProfile final : public IRaceProfile, public IChestInventory, public IPlayerMatchRewards {
public:
    HeadlessProfile(const ConfigDatabase& config, std::shared_ptr<const PlayerDeck> deck, int tutorialRacesDone, bool introDone);

    UniqueId PublicId() const override;
    std::string Name() const override { return "Player"; }
    UniqueId FlagId() const override { return UniqueId(); }
    UniqueId ProfileImageId() const override { return UniqueId(); }
    std::shared_ptr<const PlayerDeck> SelectedDeck() const override { return _deck; }
    std::string SelectedControl() const override { return "Autopilot"; }
    bool IsTutorialStepFinished(TutorialStep step) const override;
    std::int32_t GetTutorialSubStep(TutorialStep step) const override { return IsTutorialStepFinished(step) ? 1 : 0; }
    std::int32_t RaceCount() const override { return _raceCount; }
    void SetRaceCount(std::int32_t count) override { _raceCount = count; }
    std::int32_t TourTrophies(const UniqueId&) const override { return 0; }
    float GetBestTime(const UniqueId& trackId) const override;
    void SetBestTime(const UniqueId& trackId, float time) override { _bestTimes[trackId] = time; }
    IChestInventory& Chests() override { return *this; }
    IPlayerMatchRewards& MatchRewards() override { return *this; }

    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t) override;
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> rewards, std::int32_t) override { _rewards = std::move(rewards); }
    // The coach's tip has ended.
    void FinishIntro() { _introDone = true; }

private:
    const ConfigDatabase& _config;
    std::shared_ptr<const PlayerDeck> _deck;
    std::int32_t _raceCount;
    bool _introDone;
    std::map<UniqueId, float> _bestTimes;
    int _chestsHeld = 0;
    int _chestsGiven = 0;
    std::vector<std::shared_ptr<const ProfileChange>> _rewards;
};

}  // namespace torvane
