/*
 * Answers a headless race's questions about its player from a few values in memory. Tutorial
 * progress follows from the race count and the intro flag, and the same count picks the list that
 * chests are drawn from.
 */
#include "race/match/HeadlessProfile.h"

#include "config/database/ConfigDatabase.h"

namespace torvane {

HeadlessProfile::HeadlessProfile(const ConfigDatabase& config, std::shared_ptr<const PlayerDeck> deck, int tutorialRacesDone,
                                 bool introDone)
    : _config(config), _deck(std::move(deck)), _raceCount(tutorialRacesDone), _introDone(introDone) {}

UniqueId HeadlessProfile::PublicId() const { return UniqueId::Parse("00000000-0000-4000-8000-000000000001"); }

bool HeadlessProfile::IsTutorialStepFinished(TutorialStep step) const {
    switch (step) {
        case TutorialStep::Intro: return _introDone;
        case TutorialStep::FirstRace: return _raceCount >= 1;
        case TutorialStep::SecondRace: return _raceCount >= 2;
        case TutorialStep::ThirdRace: return _raceCount >= 3;
    }
    return false;
}

// A track without a stored time gives 0.
float HeadlessProfile::GetBestTime(const UniqueId& trackId) const {
    auto found = _bestTimes.find(trackId);
    return found == _bestTimes.end() ? 0.0f : found->second;
}

std::shared_ptr<const ChestData> HeadlessProfile::AddNextChestFromCycle(std::int32_t) {
    const auto& gameConfig = _config.GetGameData()->Config();
    if (!gameConfig) return nullptr;
    const auto& chest = gameConfig->Chest();
    if (_chestsHeld >= chest.NumberOfSlots()) return nullptr;
    const auto& list = _raceCount < 3 && !chest.TutorialChests().empty() ? chest.TutorialChests() : chest.ChestCycle();
    if (list.empty()) return nullptr;
    // The counter moves on even when the id is not found, so the next call tries the next entry.
    // With 4 entries and 5 already drawn, 5 % 4 picks index 1. Only a chest that was found takes
    // up a slot.
    auto found = _config.Chests().Find(list[static_cast<std::size_t>(_chestsGiven++) % list.size()]);
    if (found) ++_chestsHeld;
    return found;
}

}  // namespace torvane
