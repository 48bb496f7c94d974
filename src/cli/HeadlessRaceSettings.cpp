/*
 * Builds the setup of a headless race from its name, the loaded configuration and the caller's
 * optional track and laps. For picks one branch per kind of race, filling in the match id, track,
 * laps, player slot and bots, then gives every kind its ability settings in a shared last step. A
 * caller's track or laps win over the race's own, and a track given as text is resolved beforehand
 * with FindHeadlessTrack. The seed reaches only the match id of versus and time-trial races;
 * tutorial races have fixed ids.
 */
#include "cli/HeadlessRaceSettings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "config/database/ConfigDatabase.h"
#include "race/PlayerDeck.h"
#include "race/TutorialConstants.h"

namespace torvane {

namespace {

// The number is zero-padded into the last twelve digits, so a seed gives the same id on each run:
// 1 ends in 000000000001. Any 32-bit value has at most ten digits and fits.
UniqueId SeededId(std::uint32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012u", static_cast<unsigned>(n));
    return UniqueId::Parse(text);
}

// A null car means a random one. Bot ids start at 100, so bot 3 has the id ending in 103.
LocalMatchProfile BotProfile(const ConfigDatabase& config, int n, std::shared_ptr<const CarData> car) {
    LocalMatchProfile bot;
    bot.PublicId = SeededId(static_cast<std::uint32_t>(100 + n));
    bot.PlayerName = "Bot " + std::to_string(n);
    if (auto flag = config.RandomFlag()) bot.FlagId = flag->GetUniqueId();
    bot.Deck = PlayerDeck::FirstParts(config, car ? std::move(car) : config.RandomCar(0));
    bot.IsBot = true;
    return bot;
}

// The first track, in the configuration's order, that takes more than one car; if there is none,
// the very first track. At least one track must be configured, as begin() is dereferenced.
std::shared_ptr<const TrackData> DefaultTrack(const ConfigDatabase& config) {
    for (const auto& [id, candidate] : config.Tracks()) {
        if (!candidate->IsSinglePlayer()) return candidate;
    }
    return config.Tracks().begin()->second;
}

int ModeLaps(const OrderedMap<GameMode, GameData::GameModeInfo>& modes, GameMode mode) {
    return modes.Find(mode) ? modes.At(mode).Laps() : 3;
}

}  // namespace

std::vector<std::shared_ptr<const TrackData>> HeadlessTracks(const ConfigDatabase& config) {
    std::vector<std::shared_ptr<const TrackData>> tracks;
    // The tutorial and playground tracks may be absent or already among the configured ones, so
    // nulls and repeated ids are dropped and the first listing stays.
    auto add = [&tracks](std::shared_ptr<const TrackData> track) {
        if (!track) return;
        const bool listed = std::any_of(tracks.begin(), tracks.end(), [&](const auto& other) { return other->Id() == track->Id(); });
        if (!listed) tracks.push_back(std::move(track));
    };
    for (const auto& [id, track] : config.Tracks()) add(track);
    add(config.TutorialTrack());
    add(config.PlaygroundTrack());
    return tracks;
}

// Text that parses as an id but matches no track is still tried as a title.
std::shared_ptr<const TrackData> FindHeadlessTrack(const ConfigDatabase& config, const std::string& idOrName) {
    const auto tracks = HeadlessTracks(config);
    UniqueId id;
    if (UniqueId::TryParse(idOrName, id)) {
        for (const auto& track : tracks) {
            if (track->Id() == id) return track;
        }
    }
    auto sameName = [&idOrName](const std::string& title) {
        // Passing both ends makes titles of different length unequal, so a mere prefix does not
        // match. The casts are needed because tolower is undefined for negative char values.
        return std::equal(title.begin(), title.end(), idOrName.begin(), idOrName.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const auto& track : tracks) {
        if (sameName(track->TrackTitle())) return track;
    }
    return nullptr;
}

std::optional<HeadlessRaceSettings> HeadlessRaceSettings::For(const std::string& race, const ConfigDatabase& config,
                                                              std::shared_ptr<const TrackData> track, std::optional<int> laps,
                                                              std::uint32_t seed, std::string& error) {
    const auto& modes = config.GetGameData()->Config()->Modes();
    const std::shared_ptr<TourData> firstTour = config.Tours().Count() > 0 ? config.Tours().begin()->second : nullptr;
    // Counts the player too: with 8, the bot loops below fill slots 1 to 7 and leave slot 0, the
    // default playerSlot, to the player.
    const int maxPlayers = modes.Find(GameMode::Versus) ? modes.At(GameMode::Versus).MaxPlayers() : 8;
    HeadlessRaceSettings settings;
    if (race == "versus") {
        settings.mode = GameMode::Versus;
        settings.matchId = SeededId(seed);
        settings.tourId = firstTour ? firstTour->GetUniqueId() : UniqueId();
        settings.track = track ? track : DefaultTrack(config);
        // Raced alone, a versus race would pay a win against nobody.
        if (settings.track->IsSinglePlayer()) {
            error = settings.track->TrackTitle() + " is a track for one car; a versus race takes one of the others";
            return std::nullopt;
        }
        settings.laps = laps.value_or(ModeLaps(modes, GameMode::Versus));
        settings.tutorialRacesDone = 1;
        for (int slot = 1; slot < maxPlayers; ++slot) settings.bots.emplace(slot, BotProfile(config, slot, nullptr));
    } else if (race == "timetrial") {
        settings.mode = GameMode::TimeTrial;
        settings.matchId = SeededId(seed);
        settings.track = track ? track : DefaultTrack(config);
        settings.laps = laps.value_or(ModeLaps(modes, GameMode::TimeTrial));
        settings.tutorialRacesDone = 3;
    } else if (race == "tutorial1") {
        settings.mode = GameMode::Tutorial;
        settings.matchId = TutorialConstants::FirstRaceTutorialMatchId();
        settings.track = track ? track : (config.TutorialTrack() ? config.TutorialTrack() : DefaultTrack(config));
        settings.laps = laps.value_or(1);
        // The coach takes slot 0 here, so the player moves to slot 1.
        settings.playerSlot = 1;
        settings.introDone = false;
        settings.tutorialRacesDone = 0;
        LocalMatchProfile coach = BotProfile(config, 0, config.Cars().Find(TutorialConstants::CoachCarId()));
        coach.PlayerName = std::string(TutorialConstants::CoachName);
        settings.bots.emplace(0, std::move(coach));
    } else {
        // Every name not matched above ends up here, and all but "tutorial2" are set up as the
        // third race; callers must pass a known name.
        const bool second = race == "tutorial2";
        settings.mode = GameMode::Tutorial;
        settings.matchId = second ? TutorialConstants::SecondRaceTutorialMatchId() : TutorialConstants::ThirdRaceTutorialMatchId();
        settings.tourId = firstTour ? firstTour->GetUniqueId() : UniqueId();
        const UniqueId tutorialTrack =
            second ? TutorialConstants::SecondRaceTutorialTrackId() : TutorialConstants::FirstRaceTutorialTrackId();
        // Looked up through FindHeadlessTrack, so the separate tutorial and playground tracks
        // count as well. Unlike the first tutorial race, a missing track is an error here and not
        // replaced by the default one.
        settings.track = track ? track : FindHeadlessTrack(config, tutorialTrack.ToString());
        if (!settings.track) {
            error = "the built-in configuration has no tutorial track " + tutorialTrack.ToString();
            return std::nullopt;
        }
        settings.laps = laps.value_or(second ? 1 : 2);
        settings.tutorialRacesDone = second ? 0 : 1;
        for (int slot = 1; slot < maxPlayers; ++slot) settings.bots.emplace(slot, BotProfile(config, slot, nullptr));
    }

    // Tutorial races take the Versus mode's ability settings, the first race with abilities off.
    const GameMode abilityMode = settings.mode == GameMode::Tutorial ? GameMode::Versus : settings.mode;
    // Copied into a new object, because switching abilities off for the first tutorial race must
    // not alter the configuration's own settings. A mode without settings leaves the defaults.
    settings.abilities = std::make_shared<GameData::AbilityConfig>();
    if (const auto* info = modes.Find(abilityMode); info && info->GetAbilityConfig()) *settings.abilities = *info->GetAbilityConfig();
    if (race == "tutorial1") settings.abilities->SetEnabled(false);
    return settings;
}

}  // namespace torvane
