/*
 * Runs races and the sandbox from the command line by stepping the engine's main loop at a fixed
 * step instead of showing a window. Main parses the arguments and calls Run, which sets up the
 * engine world, the random seed and the configuration, then branches to an online race, the
 * sandbox or a local race. A local race is turned into settings, wired to a profile, a report and
 * analytics, and stepped by RunToEnd until it ends, is abandoned or exceeds its time limit. RunFor
 * joins that path late, with a configuration and player supplied by its caller. The int results
 * serve as exit codes, with 0 for success.
 */
#include "cli/HeadlessRace.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <map>
#include <ostream>

#include "cli/CommandLine.h"
#include "cli/HeadlessHudTutorialController.h"
#include "cli/HeadlessJsonReport.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessRaceSettings.h"
#include "cli/HeadlessScreens.h"
#include "cli/HeadlessTextReport.h"
#include "cli/OnlineRace.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/core/OptionReader.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "match/ClientLocalMatch.h"
#include "match/MatchAnalytics.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "race/ACircuitGameController.h"
#include "race/PlayerDeck.h"
#include "race/RaceState.h"
#include "race/sandbox/SandboxController.h"
#include "race/tutorial/TutorialComponents.h"
#include "services/ProfileAnalytics.h"
#include "simulation/car/ICar.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackController.h"
#include "simulation/track/TrackSurfaceCatalogue.h"

namespace torvane {

namespace {

// Simulated seconds per frame, so 50 frames make one second of race time however long they take to
// compute.
constexpr double kStep = 0.02;
// No lap of ours takes a tenth of this; a race that goes on longer is stuck, and is stopped
// and reported.
constexpr double kRaceTimePerLap = 10.0 * 60.0;

// The reader writes into options and headless when it is read later, so both must outlive it.
// Defaults named in the help texts are only words; the values themselves come from Options.
OptionReader Table(HeadlessRace::Options& options, bool& headless) {
    OptionReader reader("torvane", "--headless --race NAME [options]\n       torvane --headless --sandbox [options]");
    reader.Flag("--headless", "no window: the race's lines on standard output", headless)
        .Choice("--race", "the race (online: a match on the local test server)",
                {"versus", "timetrial", "tutorial1", "tutorial2", "tutorial3", "online"}, options.race)
        .Flag("--sandbox", "cars on a track without a race; prints how far each got", options.sandbox)
        .Text("--track", "ID|NAME", "a track's id or title (else the race's own, or the first)", options.track, "a track's id or name")
        .Whole("--laps", "N", "laps of the race (else the race's own)", 1, 50, options.laps)
        .Whole("--seed", "S", "seed of the race's random rolls (1)", 0, 4294967295LL, options.seed)
        .Flag("--json", "the race's lines as JSON", options.json)
        .HostPort("--server", "the dedicated server of --race online", options.server)
        .Whole("--cars", "N", "cars in the sandbox (8)", 0, SandboxController::MaxCars, options.cars)
        .Whole("--seconds", "T", "seconds the sandbox runs (60)", 1, 3600, options.seconds);
    return reader;
}

// Returns 0 after a full run, 1 when the track never became ready and 2 when the controller
// refused the set-up.
int RunSandbox(const HeadlessRace::Options& options, const ConfigDatabase& config, const std::shared_ptr<const ConfigDatabase>& shared,
               std::shared_ptr<const TrackData> track, std::ostream& out) {
    std::vector<SandboxController::SandboxCar> cars;
    const auto carList = config.Cars().Values();
    for (int i = 0; i < options.cars; ++i) {
        SandboxController::SandboxCar car;
        // Wraps round the configured cars: with 3 in the list, 8 sandbox cars use entries 0, 1, 2,
        // 0, 1, 2, 0, 1. The other parts are the same for all of them, the first of each table.
        car.carData = carList[static_cast<std::size_t>(i) % carList.size()];
        car.carEngineData = config.CarEngines().begin()->second;
        car.carGearboxData = config.CarGearboxes().begin()->second;
        car.carIntakeData = config.CarIntakes().begin()->second;
        car.carSuspensionData = config.CarSuspensions().begin()->second;
        car.carBrakingSystemData = config.CarBrakingSystems().begin()->second;
        cars.push_back(std::move(car));
    }
    auto* sandbox = platform::engine::Entity::Create("Sandbox")->AddComponent<SandboxController>();
    std::string refused;
    if (!sandbox->Configure(shared, track, std::move(cars), refused)) {
        out << "sandbox: " << refused << "\n";
        return 2;
    }
    std::map<std::int16_t, int> laps;
    // Adding 0.5 rounds to the nearest step, as a quotient that lands just under a whole number
    // would otherwise lose one. 60 seconds give 3000 steps, and the loop runs two frames beyond
    // that.
    const int steps = static_cast<int>(options.seconds / kStep + 0.5);
    for (int i = 0; i < steps + 2; ++i) {
        platform::engine::MainLoop::RunFrame(kStep);
        // Frames before the sandbox is ready still use up steps, but have no cars to look at yet.
        if (!sandbox->Ready()) continue;
        for (const auto& [id, car] : sandbox->AllCars()) {
            // A point-to-point line reports its end on every step there: only circuits count laps.
            RaceLineTracker* centre = car->CenterTrack();
            if (centre != nullptr && centre->IsCircuit() && centre->CheckLapped()) ++laps[id];
        }
    }
    if (!sandbox->Ready()) {
        out << "sandbox: the track could not be loaded\n";
        return 1;
    }
    out << "Sandbox on " << track->TrackTitle() << ", " << sandbox->AllCars().Count() << " cars, " << options.seconds << " s\n";
    for (const auto& [id, car] : sandbox->AllCars()) {
        const RaceLineTracker* centre = car->CenterTrack();
        // The first lap counted adds no distance, so a count of 3 means two full laps. On a 1000 m
        // circuit, 3 with a fraction of 0.25 prints 2250 m, and a car not yet counted at all with
        // 0.98 prints -20 m, just short of the line.
        const float lapsDone = centre->IsCircuit() ? static_cast<float>(laps[id] - 1) : 0.0f;
        // The fraction is of the tracker's own length, which on a point-to-point line also
        // counts the closing segment from the finish back to the start.
        const float distance = (lapsDone + centre->Percentage()) * centre->TrackLength();
        char line[96];
        std::snprintf(line, sizeof line, "car %d: %.1f m along the centre line\n", id, static_cast<double>(distance));
        out << line;
    }
    return 0;
}

// Steps the race until it ends, or until the coach's tip ends the first tutorial race: tells
// the race once its track is in (a point-to-point track is raced once, whatever was asked)
// and the player's laps as they are completed; none when it did not end within the limit, or
// when the race was abandoned (its track did not load: the race logged why).
std::optional<HeadlessRaceEnd> RunToEnd(ClientLocalMatch& match, HeadlessProfile& profile, HeadlessRaceStart start,
                                        const bool& raceCoachEnded, HeadlessRaceReport& report, bool& abandoned) {
    // The start is announced once, from whichever of the three calls below comes first. The lambda
    // holds start by reference, so a lap count lowered before the call is the one reported.
    bool started = false;
    auto tellStart = [&] {
        if (started) return;
        started = true;
        report.RaceStarted(start);
    };
    // Fixed before the laps may be lowered: a point-to-point track asked for 3 laps still has the
    // time of 3.
    const double limit = HeadlessRace::RaceTimeLimit(start.laps);
    int reportedLap = 0;
    double simulated = 0.0;
    // raceCoachEnded refers to the caller's flag, which the tutorial's callback can set while a
    // frame runs.
    while (!match.Ended() && !raceCoachEnded && simulated < limit) {
        platform::engine::MainLoop::RunFrame(kStep);
        simulated += kStep;
        AGameController* controller = match.GameController();
        // Checked before anything is reported, so an abandoned race gets no start line from this
        // frame.
        if (controller && controller->CurrentState()->CurrentState() == RaceState::State::Aborted) {
            abandoned = true;
            match.StopGame();
            return std::nullopt;
        }
        // The cast gives null both for a missing controller and for one of another kind. In those
        // cases the start is announced with the first lap or after the loop.
        const auto* circuit = dynamic_cast<ACircuitGameController*>(controller);
        if (!started && circuit && circuit->GetTrackController()) {
            if (!circuit->GetTrackController()->IsCircuit()) start.laps = 1;
            tellStart();
        }
        // The car states can be missing in early frames, and the player's entry may not be there
        // yet.
        if (controller == nullptr || !controller->CurrentState()->carStates) continue;
        const auto* found = controller->CurrentState()->carStates->Find(match.LocalPlayerClientId());
        // Only a rise in the lap number counts as news: with lap 1 reported, further frames at 1
        // are skipped and the first at 2 goes on.
        if (found == nullptr || (*found)->lap <= reportedLap) continue;
        const RaceCarState& record = **found;
        reportedLap = record.lap;
        // A number above the race's laps is remembered but not reported, so lap 4 of 3 does not
        // show up.
        if (reportedLap > start.laps) continue;
        // Keeps the start ahead of the first lap in the report, even if the track controller was
        // never seen.
        tellStart();
        report.PlayerLapped({reportedLap, start.laps, record.lastLapTime, record.rank, record.finished});
    }
    // A race that ended or timed out without a reported lap still gets its start line before the
    // result.
    tellStart();
    HeadlessRaceEnd end;
    // Tested before match.Ended(), so if both happen in the same frame the race counts as ended by
    // the coach.
    if (raceCoachEnded) {
        // As the application does then: the intro is done and it goes back to the menu,
        // which stops the race where it stands.
        profile.FinishIntro();
        end.introEnded = true;
        // Read before StopGame, while the race still stands as the tip left it.
        end.result.Standings = match.CurrentStandings();
        match.StopGame();
    } else if (match.Ended()) {
        // Let the podium's release run.
        for (int i = 0; i < 40; ++i) platform::engine::MainLoop::RunFrame(kStep);
        end.result = *match.Result();
    } else {
        match.StopGame();
        return std::nullopt;
    }
    // Asked after FinishIntro above, so that a tip ending in this race is taken into account.
    end.introFinished = profile.IsTutorialStepFinished(TutorialStep::Intro);
    end.table = HeadlessStanding::Table(end.result.Standings, start.laps);
    return end;
}

// 0 when the race came to an end, 1 when it did not, 2 when it was abandoned.
// player: none for a fresh player of the race's own.
int RunRace(const HeadlessRace::Options& options, const std::shared_ptr<const ConfigDatabase>& config, const HeadlessRaceSettings& settings,
            HeadlessRaceReport& report, std::ostream& err, const HeadlessRace::Player* player) {
    // A player who brings no analytics gets a newly started one, just like a race without a
    // player.
    const auto analytics = player && player->analytics ? player->analytics : MatchAnalytics::Start();
    std::shared_ptr<HeadlessProfile> profile;
    if (player) {
        profile = player->profile;
        // A profile that is passed in is only moved forward, so progress beyond what this race
        // expects stays.
        profile->PlaceInTutorial(settings.tutorialRacesDone, settings.introDone);
    } else {
        profile = std::make_shared<HeadlessProfile>(config, settings.tutorialRacesDone, settings.introDone,
                                                    std::make_shared<ProfileAnalytics>(analytics->Vocabulary()));
    }
    // Taken after the placement in the tutorial, so that the before and after figures differ by
    // the race and not by the set-up.
    const HeadlessProfileState before = profile->State();
    const MatchConfig matchConfig(settings.mode, settings.laps, settings.abilities, settings.matchId, settings.tourId);
    auto match = std::make_unique<ClientLocalMatch>(settings.track, matchConfig, settings.bots, settings.playerSlot);
    HeadlessRaceStart start;
    start.race = options.race;
    start.track = settings.track.get();
    start.tutorial = settings.mode == GameMode::Tutorial;
    start.laps = settings.laps;
    start.seed = options.seed;
    // A single-player track takes no bots, whatever the race asked for.
    start.cars = settings.track->IsSinglePlayer() ? 1 : settings.bots.size() + 1;

    // The tutorial's steps as they happen; the end of the coach's tip ends the first race.
    bool raceCoachEnded = false;
    std::shared_ptr<HeadlessHudTutorialController> tutorialHud;
    if (settings.mode == GameMode::Tutorial) {
        // Without an input configuration both controls are None.
        const auto& input = config->GetInputConfig();
        tutorialHud = std::make_shared<HeadlessHudTutorialController>(input ? input->DefaultControl() : ControlType::None,
                                                                      input ? input->AlternativeTutorialControl() : ControlType::None);
        tutorialHud->OnStep = [&report](const std::string& step) { report.TutorialStep(step); };
        // RunToEnd polls this flag through a reference, so the callback needs no access to the
        // loop to stop it.
        tutorialHud->OnRaceCoachEnded = [&raceCoachEnded] { raceCoachEnded = true; };
    }

    MatchContext context;
    context.Config = config;
    context.Profile = profile;
    // Outside the tutorial tutorialHud is null, and the screens get no tutorial controller.
    context.Screens = std::make_shared<HeadlessScreens>(tutorialHud);
    context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
    context.Analytics = analytics;
    // A race without a player leaves both providers at the context's defaults.
    if (player) {
        context.MatchProvider = player->matchProvider;
        context.RankingProvider = player->rankingProvider;
    }
    match->StartGame(context);

    bool abandoned = false;
    auto end = RunToEnd(*match, *profile, start, raceCoachEnded, report, abandoned);
    // Flushed ahead of the returns below, so that abandoned and timed-out races send their events
    // too.
    MatchAnalytics::Flush();
    // Content that failed to load: the race's own error line said which.
    if (abandoned) return 2;
    if (!end) {
        // RunToEnd took start by value, so this is still the lap count its limit was worked out
        // from, and the minutes printed match it.
        err << "torvane: the race did not end within " << static_cast<int>(HeadlessRace::RaceTimeLimit(start.laps) / 60.0)
            << " minutes of race time\n";
        return 1;
    }
    // Rewards are applied before the second State() call, otherwise the report would show none of
    // them. A race that was abandoned or timed out returns earlier and applies nothing.
    profile->ApplyMatchRewards();
    end->profileBefore = before;
    end->profileAfter = profile->State();
    report.RaceEnded(*end);
    return 0;
}

int RunRaceAsked(const HeadlessRace::Options& options, const std::shared_ptr<const ConfigDatabase>& config,
                 std::shared_ptr<const TrackData> track, const HeadlessRace::Player* player, std::ostream& out, std::ostream& err) {
    std::string error;
    // A null track leaves the choice to the race's own settings. On failure error holds the reason
    // and the result is 1.
    const auto settings = HeadlessRaceSettings::For(options.race, *config, std::move(track), options.laps, options.seed, error);
    if (!settings) {
        err << "torvane: " << error << "\n";
        return 1;
    }
    HeadlessTextReport text(out);
    HeadlessJsonReport json(out);
    // Both reports exist, but only the chosen one is called. The cast gives the two branches a
    // common type, as neither report converts to the other.
    return RunRace(options, config, *settings, options.json ? static_cast<HeadlessRaceReport&>(json) : text, err, player);
}

}  // namespace

std::string HeadlessRace::Usage() {
    // The table needs something to bind to even when only its text is wanted, so these values are
    // thrown away.
    Options scratch;
    bool headless = false;
    return Table(scratch, headless).Usage();
}

// Counts at least one lap: 3 laps allow 1800 seconds, and 0 laps allow the same 600 as 1.
double HeadlessRace::RaceTimeLimit(int laps) { return std::max(laps, 1) * kRaceTimePerLap; }

// Returns no options when the arguments are refused, with the reason in error. The reader checks
// single options, and the rules below check how they combine.
std::optional<HeadlessRace::Options> HeadlessRace::Parse(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool headless = false;
    OptionReader reader = Table(options, headless);
    switch (reader.Read(arguments, error)) {
        // Help returns ahead of the combination rules, so it works without --headless.
        case OptionReader::Outcome::Help: options.help = true; return options;
        case OptionReader::Outcome::Version: error = "--version takes no other option"; return std::nullopt;
        case OptionReader::Outcome::Error: return std::nullopt;
        case OptionReader::Outcome::Run: break;
    }
    // The seed, the cars and the seconds have defaults, so their values cannot show whether the
    // user set them; the reader is asked instead. The laps and the track are optional values and
    // can be tested directly.
    const bool race = reader.Given("--race");
    const bool seedGiven = reader.Given("--seed");
    const bool sandboxOptionGiven = reader.Given("--cars") || reader.Given("--seconds");
    if (!headless) {
        error = "races run with --headless only";
        return std::nullopt;
    }
    // Equal means both or neither was given, and the message tells the two cases apart.
    if (options.sandbox == race) {
        error = options.sandbox ? "--sandbox and --race do not go together" : "--headless needs --race or --sandbox";
        return std::nullopt;
    }
    if (options.sandbox && (options.laps || seedGiven || options.json)) {
        error = "--laps, --seed and --json belong to --race";
        return std::nullopt;
    }
    // The online race and the server address need each other, so the two conditions have to agree;
    // options.server tells which half is missing.
    if ((options.race == "online") != options.server.has_value()) {
        error = options.server ? "--server belongs to --race online" : "--race online needs --server HOST:PORT";
        return std::nullopt;
    }
    // The seed and the JSON form remain allowed online, and Run passes both on.
    if (options.server && (options.track || options.laps)) {
        error = "an online race takes its track and laps from the server";
        return std::nullopt;
    }
    if (race && sandboxOptionGiven) {
        error = "--cars and --seconds belong to --sandbox";
        return std::nullopt;
    }
    return options;
}

int HeadlessRace::Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = Parse(arguments, error);
    if (!options) {
        // The usage text follows the reason on the error stream, while asked-for help goes to
        // standard output with result 0.
        err << "torvane: " << error << "\n" << Usage();
        return 2;
    }
    if (options->help) {
        out << Usage();
        return 0;
    }
    // The race's own progress notes are for its developers; problems still reach the user.
    const ProblemsToStream problems(err);
    // Stays 2 if Run throws before it can give a result.
    int result = 2;
    try {
        result = Run(*options, out, err);
    } catch (const std::exception& failure) {
        // Content that fails to load says which file, record and field; the race cannot run.
        err << "torvane: " << failure.what() << "\n";
        // An exception leaves Run before its own resets, so the world is cleared here.
        platform::engine::World::Reset();
    }
    return result;
}

// The set-up order matters: the world is emptied and the component types are registered before a
// track can be loaded, and the random generator is seeded before anything in the race draws from
// it.
int HeadlessRace::Run(const Options& options, std::ostream& out, std::ostream& err) {
    std::error_code folderError;
    // With an error code, a folder that cannot be examined counts as missing instead of throwing.
    if (const auto folder = platform::engine::Resources::DataFolder(); !std::filesystem::is_directory(folder, folderError)) {
        err << "torvane: no game data at " << folder.string() << " (TORVANE_DATA names the data folder)\n";
        return 1;
    }
    platform::engine::World::Reset();
    MainThreadDispatcher::Attach();
    TrackComponents::Register();
    TutorialComponents::Register();
    platform::engine::Random::InitState(options.seed);
    std::string configError;
    std::shared_ptr<ConfigDatabase> config = ConfigDatabase::LoadBuiltIn(configError);
    if (!config) {
        err << "torvane: the built-in configuration could not be loaded: " << configError << "\n";
        return 1;
    }
    // The check is skipped when there is no built-in surface catalogue.
    if (const TrackSurfaceCatalogue* surfaces = TrackSurfaceCatalogue::BuiltIn()) surfaces->ReportUnknownSurfaces(config->Cars());

    // The track: the one asked for, else the race's own.
    std::shared_ptr<const TrackData> track;
    if (options.track) {
        track = FindHeadlessTrack(*config, *options.track);
        if (!track) {
            err << "torvane: no track \"" << *options.track << "\"; the shipped tracks are:\n";
            const auto shippedTracks = HeadlessTracks(*config);
            // The longest title sets the column width, so the ids line up: beside a title of 10
            // characters, one of 6 is padded with 4 spaces.
            std::size_t width = 0;
            for (const auto& shipped : shippedTracks) width = std::max(width, shipped->TrackTitle().size());
            for (const auto& shipped : shippedTracks) {
                std::string title = shipped->TrackTitle();
                title.resize(width, ' ');
                err << "  " << title << "  " << shipped->Id().ToString() << "\n";
            }
            return 2;
        }
    }

    if (options.server) {
        OnlineRaceSettings online;
        // The option is kept as text, so it is split into host and port here.
        const auto address = ReadHostPort(*options.server);
        if (!address) {
            err << "torvane: the server address \"" << *options.server << "\" is not HOST:PORT\n";
            return 2;
        }
        online.host = address->host;
        online.port = address->port;
        online.json = options.json;
        online.seed = options.seed;
        online.config = config;
        // The result is held so that the world can be reset after the race and before returning,
        // as in the two branches below.
        const int result = RunOnlineRace(online, out, err);
        platform::engine::World::Reset();
        return result;
    }

    if (options.sandbox) {
        // The sandbox has no track of its own and falls back to the first one configured.
        if (!track) track = config->Tracks().begin()->second;
        const int result = RunSandbox(options, *config, config, track, out);
        platform::engine::World::Reset();
        return result;
    }

    // track may still be null here, which means the race's own.
    const int result = RunRaceAsked(options, config, track, nullptr, out, err);
    platform::engine::World::Reset();
    return result;
}

// Does none of Run's set-up or clean-up: the caller must have prepared the world, the component
// types and the random generator, and exceptions reach it unhandled. player.profile must be set,
// as RunRace uses it without a check.
int HeadlessRace::RunFor(const Options& options, std::shared_ptr<const ConfigDatabase> config, const Player& player, std::ostream& out,
                         std::ostream& err) {
    std::shared_ptr<const TrackData> track;
    if (options.track) {
        track = FindHeadlessTrack(*config, *options.track);
        if (!track) {
            err << "torvane: no track \"" << *options.track << "\"\n";
            return 2;
        }
    }
    return RunRaceAsked(options, config, std::move(track), &player, out, err);
}

}  // namespace torvane
