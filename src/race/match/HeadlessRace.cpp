/*
 * Runs a race or a sandbox from command-line arguments and prints the outcome as text or, for a
 * race, as JSON. Main gets its Options from Parse and passes them to Run. Run prepares the world,
 * the random seed and the configuration, then either calls RunSandbox or fills a RaceSettings and
 * builds a match from it. The match advances in fixed steps until it ends, the coach's tip ends or
 * the time limit is reached; then the standings are sorted and printed with the rewards. Exit
 * codes are 0 for success, 1 for a failed run and 2 for unusable arguments.
 */
#include "race/match/HeadlessRace.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "config/database/ConfigDatabase.h"
#include "foundation/Utils.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "race/ACircuitGameController.h"
#include "race/PlayerDeck.h"
#include "race/TutorialConstants.h"
#include "race/match/ClientLocalMatch.h"
#include "race/match/HeadlessControls.h"
#include "race/match/HeadlessHudTutorialController.h"
#include "race/rewards/IChestInventory.h"
#include "race/sandbox/SandboxController.h"
#include "race/tutorial/TutorialComponents.h"
#include "simulation/car/ICar.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackController.h"
#include "simulation/track/TrackSurfaceCatalogue.h"

namespace torvane {

namespace {

// Seconds of simulated time per frame, so 50 frames make one second. The loops below never wait
// for the clock, and a race takes as long as its frames take to compute.
constexpr double kStep = 0.02;
// No offline race of ours lasts this long; one that does is stopped and reported.
constexpr double kRaceTimeLimit = 30.0 * 60.0;

// A fresh player for the race asked for: where in the tutorial the race would be played.
class HeadlessProfile final : public IRaceProfile, public IChestInventory, public IPlayerMatchRewards {
public:
    HeadlessProfile(const ConfigDatabase& config, std::shared_ptr<const PlayerDeck> deck, int tutorialRacesDone, bool introDone)
        : _config(config), _deck(std::move(deck)), _raceCount(tutorialRacesDone), _introDone(introDone) {}

    // Ends in 1, while the bots' ids start at 100, so the player and the bots of one race never
    // share an id.
    UniqueId PublicId() const override { return UniqueId::Parse("00000000-0000-4000-8000-000000000001"); }
    std::string Name() const override { return "Player"; }
    UniqueId FlagId() const override { return UniqueId(); }
    UniqueId ProfileImageId() const override { return UniqueId(); }
    std::shared_ptr<const PlayerDeck> SelectedDeck() const override { return _deck; }
    std::string SelectedControl() const override { return "Autopilot"; }
    // The three race steps are thresholds on one counter: with a race count of 1, FirstRace is
    // finished and the other two are not. The intro has its own flag, because it ends with the
    // coach's tip and not with a race count.
    bool IsTutorialStepFinished(TutorialStep step) const override {
        switch (step) {
            case TutorialStep::Intro: return _introDone;
            case TutorialStep::FirstRace: return _raceCount >= 1;
            case TutorialStep::SecondRace: return _raceCount >= 2;
            case TutorialStep::ThirdRace: return _raceCount >= 3;
        }
        return false;
    }
    // There is no finer progress than finished or not, given here as 1 or 0.
    std::int32_t GetTutorialSubStep(TutorialStep step) const override { return IsTutorialStepFinished(step) ? 1 : 0; }
    std::int32_t RaceCount() const override { return _raceCount; }
    void SetRaceCount(std::int32_t count) override { _raceCount = count; }
    std::int32_t TourTrophies(const UniqueId&) const override { return 0; }
    // A track without a stored time gives 0, so callers have to read 0 as no time yet.
    float GetBestTime(const UniqueId& trackId) const override {
        auto found = _bestTimes.find(trackId);
        return found == _bestTimes.end() ? 0.0f : found->second;
    }
    void SetBestTime(const UniqueId& trackId, float time) override { _bestTimes[trackId] = time; }
    // The profile is its own chest inventory and rewards store, so the references returned here
    // and by MatchRewards are valid as long as the profile is.
    IChestInventory& Chests() override { return *this; }
    IPlayerMatchRewards& MatchRewards() override { return *this; }

    // Returns null when there is no game configuration, when the slots are full, when the chosen
    // list is empty or when the id is not found. The argument is ignored. Nothing in this class
    // lowers _chestsHeld, so once the slots are full they stay full.
    std::shared_ptr<const ChestData> AddNextChestFromCycle(std::int32_t) override {
        const auto& gameConfig = _config.GetGameData()->Config();
        if (!gameConfig) return nullptr;
        const auto& chest = gameConfig->Chest();
        if (_chestsHeld >= chest.NumberOfSlots()) return nullptr;
        // Below three races the tutorial list is used, unless it is empty; from three races on it
        // is the normal cycle. The count is read at each call, so a SetRaceCount made before the
        // chest is given can change the list.
        const auto& list = _raceCount < 3 && !chest.TutorialChests().empty() ? chest.TutorialChests() : chest.ChestCycle();
        if (list.empty()) return nullptr;
        // Walks the list and wraps round: with 4 entries the fifth draw has _chestsGiven at 4, and
        // 4 % 4 starts again at index 0. The counter moves on even when the id is not found, so
        // one unknown entry does not block the entries after it.
        auto found = _config.Chests().Find(list[static_cast<std::size_t>(_chestsGiven++) % list.size()]);
        if (found) ++_chestsHeld;
        return found;
    }
    // Replaces the rewards set before; they do not add up.
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> rewards, std::int32_t) override { _rewards = std::move(rewards); }
    // The coach's tip has ended.
    void FinishIntro() { _introDone = true; }

private:
    // A reference, not a share of ownership: the database has to outlive the profile. Run keeps
    // both and creates the database first.
    const ConfigDatabase& _config;
    std::shared_ptr<const PlayerDeck> _deck;
    std::int32_t _raceCount;
    bool _introDone;
    std::map<UniqueId, float> _bestTimes;
    int _chestsHeld = 0;
    int _chestsGiven = 0;
    std::vector<std::shared_ptr<const ProfileChange>> _rewards;
};

// Accepts text only if all of it is one whole number within the two limits, both included. Reading
// "12x" stops at the x, so ptr is not the end and the text is refused; empty text and numbers too
// large for long long give an error code. The value may already be overwritten when the result is
// false.
bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && value >= low && value <= high;
}

std::string Time(double seconds) { return Utils::FormatTimeForRacing(seconds); }

// Turns a number into a repeatable id by writing it in decimal into the last group, padded to 12
// digits: 103 gives 00000000-0000-4000-8000-000000000103. The largest 32-bit number has 10 digits,
// so the text is always 36 characters long and fits the buffer with its terminator.
UniqueId SeededId(std::uint32_t n) {
    char text[40];
    std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012u", static_cast<unsigned>(n));
    return UniqueId::Parse(text);
}

// What the chosen race comes down to, filled by one branch of Run and then used to build the
// profile and the match. The keys of bots are grid slots; playerSlot must not be among them, so
// the branches give the player slot 0 with bots from 1, or slot 1 with the coach in 0.
struct RaceSettings {
    GameMode mode = GameMode::Versus;
    UniqueId matchId;
    UniqueId tourId;
    std::shared_ptr<const TrackData> track;
    int laps = 3;
    int playerSlot = 0;
    int tutorialRacesDone = 2;
    bool introDone = true;
    std::map<int, LocalMatchProfile> bots;
};

// Looks beyond the track list, because the tutorial and playground tracks are held separately in
// the configuration. Returns null for an id that none of the three places knows.
std::shared_ptr<const TrackData> FindTrack(const ConfigDatabase& config, const UniqueId& id) {
    if (auto track = config.Tracks().Find(id)) return track;
    if (config.TutorialTrack() && config.TutorialTrack()->Id() == id) return config.TutorialTrack();
    if (config.PlaygroundTrack() && config.PlaygroundTrack()->Id() == id) return config.PlaygroundTrack();
    return nullptr;
}

// Builds the opponent for slot n. Passing a null car asks for a random one. The id is 100 + n, so
// bot 3 ends in 103, and the flag id stays at its default when the configuration offers no flag.
LocalMatchProfile BotProfile(const ConfigDatabase& config, int n, std::shared_ptr<const CarData> car) {
    LocalMatchProfile bot;
    bot.PublicId = SeededId(static_cast<std::uint32_t>(100 + n));
    bot.PlayerName = "Bot " + std::to_string(n);
    if (auto flag = config.RandomFlag()) bot.FlagId = flag->GetUniqueId();
    bot.Deck = PlayerDeck::FirstParts(config, car ? std::move(car) : config.RandomCar(0));
    bot.IsBot = true;
    return bot;
}

// Puts the cars on the track, runs the requested time and prints how far each one came. Needs at
// least one car and one of each kind of part in the configuration; Run checks the cars before it
// calls this.
int RunSandbox(const HeadlessRace::Options& options, const ConfigDatabase& config, const std::shared_ptr<const ConfigDatabase>& shared,
               std::shared_ptr<const TrackData> track, std::ostream& out) {
    std::vector<SandboxController::SandboxCar> cars;
    const auto carList = config.Cars().Values();
    for (int i = 0; i < options.cars; ++i) {
        SandboxController::SandboxCar car;
        // Goes round the list when more cars are asked for than are configured: with 3 models, the
        // fourth car is the first model again.
        car.carData = carList[static_cast<std::size_t>(i) % carList.size()];
        car.carEngineData = config.CarEngines().begin()->second;
        car.carGearboxData = config.CarGearboxes().begin()->second;
        car.carIntakeData = config.CarIntakes().begin()->second;
        car.carSuspensionData = config.CarSuspensions().begin()->second;
        car.carBrakingSystemData = config.CarBrakingSystems().begin()->second;
        cars.push_back(std::move(car));
    }
    auto* sandbox = platform::engine::GameObject::Create("Sandbox")->AddComponent<SandboxController>();
    sandbox->Configure(shared, track, std::move(cars));
    std::map<std::int16_t, int> laps;
    // Adding 0.5 rounds to the nearest whole step, since the division may land just below it. Ten
    // seconds give 500 steps, and the loop runs two frames more than that.
    const int steps = static_cast<int>(options.seconds / kStep + 0.5);
    for (int i = 0; i < steps + 2; ++i) {
        platform::engine::MainLoop::RunFrame(kStep);
        // Until the sandbox is ready there are no cars to look at, but the frame has still been
        // run and counted.
        if (!sandbox->Ready()) continue;
        for (const auto& [id, car] : sandbox->AllCars()) {
            // A point-to-point line reports its end on every step there: only circuits count laps.
            RaceLineTracker* centre = car->CenterTrack();
            // The circuit test comes before CheckLapped on purpose: && stops there, so an open
            // track is never asked about laps.
            if (centre != nullptr && centre->IsCircuit() && centre->CheckLapped()) ++laps[id];
        }
    }
    // Still not ready after the last frame means the track never loaded, so the lines below, which
    // need the track controller, must not run.
    if (!sandbox->Ready()) {
        out << "sandbox: the track could not be loaded\n";
        return 1;
    }
    const float length = sandbox->GetTrackController()->TrackLength();
    out << "Sandbox on " << track->TrackTitle() << ", " << sandbox->AllCars().Count() << " cars, " << options.seconds << " s\n";
    for (const auto& [id, car] : sandbox->AllCars()) {
        const RaceLineTracker* centre = car->CenterTrack();
        // The first crossing counts as the start and not as a lap. On a 1000 m circuit, two
        // crossings and a quarter of the way round give (2 - 1 + 0.25) * 1000 = 1250 m. A car that
        // has not crossed yet has -1 here, so at 0.95 it shows as -50 m, behind the line.
        const float laps_ = centre->IsCircuit() ? static_cast<float>(laps[id] - 1) : 0.0f;
        const float distance = (laps_ + centre->Percentage()) * length;
        char line[96];
        std::snprintf(line, sizeof line, "car %d: %.1f m along the centre line\n", id, static_cast<double>(distance));
        out << line;
    }
    return 0;
}

}  // namespace

// Shown by Main after an argument error. The flags and race names are written out again in Parse,
// so a change to one has to be made in the other.
const char* HeadlessRace::Usage() {
    return "usage: torvane --version\n"
           "       torvane --headless --race versus|timetrial|tutorial1|tutorial2|tutorial3 [--track ID] [--laps N] [--seed S] [--json]\n"
           "       torvane --headless --sandbox [--track ID] [--cars N] [--seconds T]\n";
}

// Returns the options, or nothing with the reason in error. Stops at the first argument it cannot
// use; checks on combinations wait until the loop is over, so the order of the flags does not
// matter. A flag given twice keeps its last value.
std::optional<HeadlessRace::Options> HeadlessRace::Parse(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool headless = false;
    bool race = false;
    // Takes the argument after a flag and moves i onto it, so the loop does not read the value as
    // a flag of its own. Whatever follows is taken, even text that begins with dashes; the check
    // of each flag then accepts or refuses it.
    auto value = [&](std::size_t& i, const std::string& flag) -> std::optional<std::string> {
        if (i + 1 >= arguments.size()) {
            error = flag + " needs a value";
            return std::nullopt;
        }
        return arguments[++i];
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        long long number = 0;
        if (argument == "--headless") {
            headless = true;
        } else if (argument == "--sandbox") {
            options.sandbox = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--race") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            static const char* kRaces[] = {"versus", "timetrial", "tutorial1", "tutorial2", "tutorial3"};
            if (std::find(std::begin(kRaces), std::end(kRaces), *text) == std::end(kRaces)) {
                error = "unknown race \"" + *text + "\" (versus, timetrial, tutorial1, tutorial2 or tutorial3)";
                return std::nullopt;
            }
            options.race = *text;
            race = true;
        } else if (argument == "--track") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            UniqueId id;
            // Parsed here only to refuse a malformed id early. The text itself is stored, and
            // whether such a track exists is known only once Run has loaded the configuration.
            if (!UniqueId::TryParse(*text, id)) {
                error = "--track needs a track id, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.trackId = *text;
        } else if (argument == "--laps") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            if (!ParseInt(*text, 1, 50, number)) {
                error = "--laps needs a whole number from 1 to 50, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.laps = static_cast<int>(number);
        } else if (argument == "--seed") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            // The upper limit is the largest 32-bit unsigned number, so the cast below loses
            // nothing.
            if (!ParseInt(*text, 0, 4294967295LL, number)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint32_t>(number);
        } else if (argument == "--cars") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            if (!ParseInt(*text, 0, SandboxController::MaxCars, number)) {
                error = "--cars needs a whole number from 0 to 8, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.cars = static_cast<int>(number);
        } else if (argument == "--seconds") {
            auto text = value(i, argument);
            if (!text) return std::nullopt;
            if (!ParseInt(*text, 1, 3600, number)) {
                error = "--seconds needs a whole number from 1 to 3600, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.seconds = static_cast<float>(number);
        } else {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
    }
    if (!headless) {
        error = "races run with --headless only";
        return std::nullopt;
    }
    // Equal means both or neither were given, and exactly one is required. The message then
    // depends on which of the two cases it is.
    if (options.sandbox == race) {
        error = options.sandbox ? "--sandbox and --race do not go together" : "--headless needs --race or --sandbox";
        return std::nullopt;
    }
    // laps is optional, so this tells whether --laps was given at all, not whether its value is
    // other than zero.
    if (options.sandbox && (options.laps || options.json)) {
        error = "--laps and --json belong to --race";
        return std::nullopt;
    }
    return options;
}

// An argument error prints the reason and the usage to err and returns 2 before anything is
// loaded. Otherwise the result of Run becomes the exit code.
int HeadlessRace::Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = Parse(arguments, error);
    if (!options) {
        err << "torvane: " << error << "\n" << Usage();
        return 2;
    }
    // The race's own progress notes are for its developers; problems still reach the user.
    auto previous = platform::engine::Debug::SetSink([&err](platform::engine::LogType type, std::string_view message) {
        if (type == platform::engine::LogType::Log) return;
        err << (type == platform::engine::LogType::Warning ? "[warning] " : "[error] ") << message << "\n";
    });
    const int result = Run(*options, out, err);
    // The sink put in above refers to err, which belongs to the caller, so the earlier sink goes
    // back before this returns.
    platform::engine::Debug::SetSink(std::move(previous));
    return result;
}

// The order at the start matters: the world is emptied and the components are registered before
// anything is created in it, and the seed is set before bots and cars are chosen.
int HeadlessRace::Run(const Options& options, std::ostream& out, std::ostream& err) {
    platform::engine::World::Reset();
    TrackComponents::Register();
    TutorialComponents::Register();
    platform::engine::Random::InitState(options.seed);
    std::shared_ptr<ConfigDatabase> config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    // Each test relies on the ones before it. The car count belongs here because later code takes
    // the first car, and divides by the number of cars, without asking again.
    if (!config || !config->LoadLocal().IsCompletedSuccessfully() || !config->GetGameData()->Config() || config->Cars().Count() == 0) {
        err << "torvane: the built-in configuration could not be loaded\n";
        return 1;
    }
    if (const TrackSurfaceCatalogue* surfaces = TrackSurfaceCatalogue::BuiltIn()) surfaces->ReportUnknownSurfaces(config->Cars());
    const auto& modes = config->GetGameData()->Config()->Modes();

    // The track: the one asked for, else the race's own.
    std::shared_ptr<const TrackData> track;
    // The text has already passed TryParse, so what can fail here is the lookup. An unknown track
    // counts as a bad argument and returns 2, not 1.
    if (options.trackId) {
        track = FindTrack(*config, UniqueId::Parse(*options.trackId));
        if (!track) {
            err << "torvane: no track " << *options.trackId << " in the configuration\n";
            return 2;
        }
    }

    // Leaves before any race settings, profile or match are made, since a sandbox uses none of
    // them. Without --track it takes the first track of the list.
    if (options.sandbox) {
        if (!track) track = config->Tracks().begin()->second;
        const int result = RunSandbox(options, *config, config, track, out);
        platform::engine::World::Reset();
        return result;
    }

    RaceSettings settings;
    const std::shared_ptr<TourData> firstTour = config->Tours().Count() > 0 ? config->Tours().begin()->second : nullptr;
    // Prefers the first track that accepts opponents, since a single-player track would leave the
    // bots out. If every track is single-player, the first one is used.
    auto defaultTrack = [&]() -> std::shared_ptr<const TrackData> {
        for (const auto& [id, candidate] : config->Tracks()) {
            if (!candidate->IsSinglePlayer()) return candidate;
        }
        return config->Tracks().begin()->second;
    };
    // Without a Versus mode in the configuration the field is 8 cars: the player in slot 0 and
    // bots in 1 to 7.
    const int maxPlayers = modes.Find(GameMode::Versus) ? modes.At(GameMode::Versus).MaxPlayers() : 8;
    const auto playerCar = config->Cars().begin()->second;
    if (options.race == "versus") {
        settings.mode = GameMode::Versus;
        settings.matchId = SeededId(options.seed);
        settings.tourId = firstTour ? firstTour->GetUniqueId() : UniqueId();
        settings.track = track ? track : defaultTrack();
        // The lap count asked for wins, then the mode's own, then 3.
        settings.laps = options.laps.value_or(modes.Find(GameMode::Versus) ? modes.At(GameMode::Versus).Laps() : 3);
        settings.tutorialRacesDone = 1;
        for (int slot = 1; slot < maxPlayers; ++slot) settings.bots.emplace(slot, BotProfile(*config, slot, nullptr));
    } else if (options.race == "timetrial") {
        settings.mode = GameMode::TimeTrial;
        settings.matchId = SeededId(options.seed);
        settings.track = track ? track : defaultTrack();
        settings.laps = options.laps.value_or(modes.Find(GameMode::TimeTrial) ? modes.At(GameMode::TimeTrial).Laps() : 3);
        // With three races done every race step reads as finished, and chests would come from the
        // normal cycle. No bots are added, so the player drives alone.
        settings.tutorialRacesDone = 3;
    } else if (options.race == "tutorial1") {
        settings.mode = GameMode::Tutorial;
        settings.matchId = TutorialConstants::FirstRaceTutorialMatchId();
        settings.track = track ? track : (config->TutorialTrack() ? config->TutorialTrack() : defaultTrack());
        settings.laps = options.laps.value_or(1);
        settings.playerSlot = 1;
        // The intro is still open in this race; the end of the coach's tip closes it further down.
        // The coach takes slot 0 and the player slot 1.
        settings.introDone = false;
        settings.tutorialRacesDone = 0;
        LocalMatchProfile coach = BotProfile(*config, 0, config->Cars().Find(TutorialConstants::CoachCarId()));
        // Replaces the name "Bot 0" that BotProfile gave for slot 0.
        coach.PlayerName = std::string(TutorialConstants::CoachName);
        settings.bots.emplace(0, std::move(coach));
    } else {
        // Parse lets five race names through and three are handled above, so this branch serves
        // tutorial2 and tutorial3.
        const bool second = options.race == "tutorial2";
        settings.mode = GameMode::Tutorial;
        settings.matchId = second ? TutorialConstants::SecondRaceTutorialMatchId() : TutorialConstants::ThirdRaceTutorialMatchId();
        settings.tourId = firstTour ? firstTour->GetUniqueId() : UniqueId();
        const UniqueId tutorialTrack = second ? TutorialConstants::SecondRaceTutorialTrackId() : TutorialConstants::FirstRaceTutorialTrackId();
        settings.track = track ? track : FindTrack(*config, tutorialTrack);
        // Can only happen without --track, because a track asked for was already found. These two
        // races name a fixed track and have no other to fall back on.
        if (!settings.track) {
            err << "torvane: the built-in configuration has no tutorial track " << tutorialTrack.ToString() << "\n";
            return 1;
        }
        settings.laps = options.laps.value_or(second ? 1 : 2);
        settings.tutorialRacesDone = second ? 0 : 1;
        for (int slot = 1; slot < maxPlayers; ++slot) settings.bots.emplace(slot, BotProfile(*config, slot, nullptr));
    }

    // Tutorial races take the Versus mode's ability settings, the first race with abilities off.
    const GameMode abilityMode = settings.mode == GameMode::Tutorial ? GameMode::Versus : settings.mode;
    // A copy of the mode's settings, so switching abilities off for the first race does not alter
    // the loaded configuration. If the mode has none, the defaults are used.
    auto abilities = std::make_shared<GameData::AbilityConfig>();
    if (const auto* info = modes.Find(abilityMode); info && info->GetAbilityConfig()) *abilities = *info->GetAbilityConfig();
    if (options.race == "tutorial1") abilities->SetEnabled(false);

    // Shared, because the match reaches the profile through its context while this function still
    // needs it afterwards to finish the intro and to report it.
    auto profile = std::make_shared<HeadlessProfile>(*config, PlayerDeck::FirstParts(*config, playerCar), settings.tutorialRacesDone,
                                                     settings.introDone);
    const MatchConfig matchConfig(settings.mode, settings.laps, abilities, settings.matchId, settings.tourId);
    auto match = std::make_unique<ClientLocalMatch>(settings.track, matchConfig, settings.bots, settings.playerSlot);
    // A single-player track takes no bots, whatever the race asked for.
    const std::size_t cars = settings.track->IsSinglePlayer() ? 1 : settings.bots.size() + 1;
    const bool text = !options.json;
    if (text) {
        out << settings.track->TrackTitle() << ": " << options.race << ", " << settings.laps << (settings.laps == 1 ? " lap" : " laps")
            << ", " << cars << (cars == 1 ? " car" : " cars") << ", seed " << options.seed << "\n";
    }

    // The tutorial's steps as they happen; the end of the coach's tip ends the first race.
    nlohmann::ordered_json tutorialSteps = nlohmann::ordered_json::array();
    bool raceCoachEnded = false;
    std::shared_ptr<HeadlessHudTutorialController> tutorialHud;
    if (settings.mode == GameMode::Tutorial) {
        // Without an input configuration both schemes offered by the tutorial HUD are None.
        const auto& input = config->GetInputConfig();
        tutorialHud = std::make_shared<HeadlessHudTutorialController>(input ? input->DefaultControl() : ControlType::None,
                                                                      input ? input->AlternativeTutorialControl() : ControlType::None);
        // Steps are recorded in either output form, but printed at once only as text: JSON output
        // has to stay a single document.
        tutorialHud->OnStep = [&](const std::string& step) {
            if (text) out << "Tutorial: " << step << "\n";
            tutorialSteps.push_back(step);
        };
        // Only raises a flag. The race is stopped after the loop below has seen it, not from
        // inside the HUD's callback, which runs in the middle of a frame.
        tutorialHud->OnRaceCoachEnded = [&] { raceCoachEnded = true; };
    }

    MatchContext context;
    context.Config = config;
    context.Profile = profile;
    // For races outside the tutorial tutorialHud is still null here.
    context.Screens = std::make_shared<HeadlessScreens>(tutorialHud);
    context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
    match->StartGame(context);

    nlohmann::ordered_json playerLaps = nlohmann::ordered_json::array();
    int reportedLap = 0;
    double simulated = 0.0;
    // Three ways out: the match ends by itself, the coach's tip ends, or 1800 s of simulated time
    // pass, which is 90000 frames. The code after the loop tells them apart.
    while (!match->Ended() && !raceCoachEnded && simulated < kRaceTimeLimit) {
        platform::engine::MainLoop::RunFrame(kStep);
        simulated += kStep;
        AGameController* controller = match->GameController();
        // In the first frames there may be no controller or no car states yet; the frame has run
        // and there is simply nothing to report.
        if (controller == nullptr || !controller->CurrentState()->carStates) continue;
        const auto* found = controller->CurrentState()->carStates->Find(match->LocalPlayerClientId());
        // A lap is reported once, in the frame in which the player's lap count goes past the last
        // one reported.
        if (found == nullptr || (*found)->lap <= reportedLap) continue;
        const RaceCarState& record = **found;
        reportedLap = record.lap;
        const auto* circuit = dynamic_cast<ACircuitGameController*>(controller);
        // An open track is driven once from end to end, so it counts as one lap whatever --laps
        // says. A controller of another type makes the cast null and leaves the lap count as set.
        const int lapsToRace = circuit && circuit->GetTrackController() && !circuit->GetTrackController()->IsCircuit() ? 1 : settings.laps;
        // Laps beyond the race distance are noted as seen but neither printed nor recorded, for
        // instance lap 4 of 3.
        if (reportedLap > lapsToRace) continue;
        if (text) {
            // A time trial ranks no one.
            out << "Lap " << reportedLap << "/" << lapsToRace << "  " << Time(record.lastLapTime)
                << (record.rank > 0 ? "  position " + std::to_string(record.rank) : std::string()) << (record.finished ? "  finished" : "")
                << "\n";
        }
        playerLaps.push_back({{"lap", reportedLap},
                              {"time", record.lastLapTime},
                              {"position", record.rank > 0 ? nlohmann::ordered_json(record.rank) : nlohmann::ordered_json(nullptr)}});
    }
    LocalMatchResult result;
    if (raceCoachEnded) {
        // As the application does then: the intro is done and it goes back to the menu,
        // which stops the race where it stands.
        profile->FinishIntro();
        // Taken before StopGame, while the race still stands. The other fields keep their
        // defaults, so this result carries no finish or rewards of its own.
        result.Standings = match->CurrentStandings();
        match->StopGame();
    } else if (match->Ended()) {
        // Let the podium's release run.
        for (int i = 0; i < 40; ++i) platform::engine::MainLoop::RunFrame(kStep);
        result = *match->Result();
    } else {
        match->StopGame();
        err << "torvane: the race did not end within " << static_cast<int>(kRaceTimeLimit / 60.0) << " minutes of race time\n";
        platform::engine::World::Reset();
        return 1;
    }
    std::vector<LocalMatchStanding> table = result.Standings;
    // Finishers come first, then the rest, each group by rank: a car that finished second stands
    // above an unfinished car ranked first. The sort is stable, so cars with equal rank keep the
    // order they came in.
    std::stable_sort(table.begin(), table.end(), [](const LocalMatchStanding& a, const LocalMatchStanding& b) {
        if (a.Finished != b.Finished) return a.Finished;
        return a.Rank < b.Rank;
    });

    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (text) {
        out << (result.Finished ? "Final table\n" : raceCoachEnded ? "The intro is finished; the race as it stood\n" : "The race was abandoned\n");
    }
    int place = 0;
    for (const LocalMatchStanding& standing : table) {
        // Counts rows of the sorted table from 1, so places have no gaps even where ranks are
        // equal or missing.
        ++place;
        double total = 0.0;
        // A total makes sense only if the car finished and every lap has a time. Laps of 61.5 and
        // 0 make the row incomplete: the second shows as dashes, the total as "did not finish",
        // and in JSON totalTime is null. The sum is kept in double to limit rounding over many
        // laps.
        bool complete = standing.Finished && !standing.LapTimes.empty();
        for (float lap : standing.LapTimes) {
            total += lap;
            if (lap <= 0.0f) complete = false;
        }
        nlohmann::ordered_json laps = nlohmann::ordered_json::array();
        for (float lap : standing.LapTimes) laps.push_back(lap);
        nlohmann::ordered_json row{{"place", place},
                                   {"name", standing.Name},
                                   {"bot", standing.IsBot},
                                   {"player", standing.IsLocalPlayer},
                                   {"finished", complete},
                                   {"lapTimes", laps}};
        row["totalTime"] = complete ? nlohmann::ordered_json(total) : nlohmann::ordered_json(nullptr);
        rows.push_back(row);
        if (text) {
            char head[64];
            // The widths pad short names so the columns line up, but do not cut long ones;
            // snprintf limits the whole head to 63 characters.
            std::snprintf(head, sizeof head, "%2d  %-10s %-6s", place, standing.Name.c_str(), standing.IsBot ? "bot" : "player");
            out << head;
            for (float lap : standing.LapTimes) out << "  " << (lap > 0.0f ? Time(lap) : std::string("--:--.---"));
            out << "  " << (complete ? Time(total) : std::string("did not finish")) << "\n";
        }
    }

    std::string chest = "none";
    // Text output says "none" without a chest, while the JSON below tests result.Chest again and
    // writes null, so that no reader takes "none" for an id.
    if (result.Chest) chest = result.Chest->GetUniqueId().ToString();
    if (text) {
        if (result.Rewarded) {
            // A gain gets a plus sign; a loss already carries its minus, and zero has no sign.
            out << "Rewards: trophies " << (result.Trophies > 0 ? "+" : "") << result.Trophies << ", soft currency " << result.Prize
                << ", chest " << chest << ", daily-chest points " << result.DailyChestPoints << "\n";
        } else {
            out << "Rewards: none for this race\n";
        }
    } else {
        // Keys come out in the order written here, since ordered_json does not sort them. Unlike
        // the text, the rewards are written even when none were given, with rewarded telling the
        // two apart.
        nlohmann::ordered_json document{{"race", options.race},
                                        {"track", {{"id", settings.track->Id().ToString()}, {"title", settings.track->TrackTitle()}}},
                                        {"laps", settings.laps},
                                        {"seed", options.seed},
                                        {"finished", result.Finished},
                                        {"playerLaps", playerLaps},
                                        {"table", rows}};
        if (settings.mode == GameMode::Tutorial) {
            document["tutorial"] = tutorialSteps;
            // Asked of the profile and not of raceCoachEnded: tutorial2 and tutorial3 start with
            // the intro done and so report true without a coach's tip.
            document["introFinished"] = profile->IsTutorialStepFinished(TutorialStep::Intro);
        }
        document["rewards"] = {{"rewarded", result.Rewarded},
                               {"trophies", result.Trophies},
                               {"softCurrency", result.Prize},
                               {"chest", result.Chest ? nlohmann::ordered_json(chest) : nlohmann::ordered_json(nullptr)},
                               {"dailyChestPoints", result.DailyChestPoints}};
        out << document.dump() << "\n";
    }
    // The match is released while the world still stands and while the variables its HUD callbacks
    // refer to still exist. The reset then leaves an empty world for whatever runs next in the
    // process.
    match.reset();
    platform::engine::World::Reset();
    return 0;
}

}  // namespace torvane
