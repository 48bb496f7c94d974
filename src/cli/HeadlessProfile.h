#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchServices.h"
#include "metagame/profile/PrivateProfile.h"
#include "race/rewards/IChestInventory.h"

namespace torvane {

class IProfileAnalytics;

// What a headless race shows of the player before and after it.
struct HeadlessProfileState {
    std::int32_t raceCount = 0;
    std::int32_t softCurrency = 0;
    std::int32_t hardCurrency = 0;
    std::int32_t trophies = 0;
    std::int32_t dailyChestPoints = 0;
    // The slots' chests by title, empty slots left out.
    std::vector<std::string> chests;
};

// A fresh player for a headless race: a real profile built from a login answer of its own,
// placed in the tutorial where the race asked for would be played. Its chests come from the
// configured cycle, and the race's rewards apply to it as the home screen would apply them.
// Its progress goes to a preference file of its own, removed with it: a headless race never
// touches the device's saved tutorial, race count or deck. A logged-in player's profile is
// raced as it is, its progress kept where the login keeps it.
class HeadlessProfile final : public IRaceProfile, public IChestInventory, public IPlayerMatchRewards {
public:
    // analytics: where the profile's changes are reported; none reports nothing.
    HeadlessProfile(std::shared_ptr<const ConfigDatabase> config, int tutorialRacesDone, bool introDone,
                    std::shared_ptr<IProfileAnalytics> analytics = nullptr);
    // The profile of a logged-in player.
    HeadlessProfile(std::shared_ptr<PrivateProfile> profile, std::shared_ptr<const ConfigDatabase> config);
    ~HeadlessProfile() override;
    HeadlessProfile(const HeadlessProfile&) = delete;
    HeadlessProfile& operator=(const HeadlessProfile&) = delete;

    UniqueId PublicId() const override { return _profile->PublicId(); }
    std::string Name() const override { return _profile->Name(); }
    UniqueId FlagId() const override { return _profile->FlagId(); }
    UniqueId ProfileImageId() const override { return _profile->ProfileImageId(); }
    // The race's form of the profile's selected deck.
    std::shared_ptr<const PlayerDeck> SelectedDeck() const override;
    std::string SelectedControl() const override { return "Autopilot"; }
    bool IsTutorialStepFinished(TutorialStep step) const override;
    std::int32_t GetTutorialSubStep(TutorialStep step) const override;
    std::int32_t RaceCount() const override { return _profile->RaceCount(); }
    void SetRaceCount(std::int32_t count) override { _profile->SetRaceCount(count); }
    std::int32_t TourTrophies(const UniqueId& tourId) const override { return _profile->GetTourTrophies(tourId); }
    std::int32_t MaxTrophies() const override { return _profile->MaxTrophies(); }
    float GetBestTime(const UniqueId& trackId) const override { return _profile->GetBestTime(trackId); }
    void SetBestTime(const UniqueId& trackId, float time) override { _profile->SetBestTime(trackId, time); }
    IChestInventory& Chests() override { return *this; }
    IPlayerMatchRewards& MatchRewards() override { return *this; }

    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t tour) override;
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> rewards, std::int32_t position) override {
        _profile->MatchRewards().SetRewards(std::move(rewards), position);
    }

    // Moves the player on in the tutorial to where a race that expects that much of it is
    // played, as the races before it would have; never back.
    void PlaceInTutorial(int tutorialRacesDone, bool introDone);
    // The coach's tip has ended.
    void FinishIntro() { _profile->SetTutorialStepTo(PrivateProfile::TutorialStep::Intro, 1); }
    // What the home screen does when the player is back from the race.
    void ApplyMatchRewards() { _profile->MatchRewards().ConsumeRewards(*_profile); }
    HeadlessProfileState State() const;
    PrivateProfile& Profile() { return *_profile; }

private:
    std::filesystem::path _devicePreferences;
    std::filesystem::path _preferences;
    std::shared_ptr<const ConfigDatabase> _config;
    std::shared_ptr<PrivateProfile> _profile;
};

}  // namespace torvane
