/*
 * Joins a dedicated server's match, steps the race until it ends, and reports it as text or JSON.
 * RunOnlineRace first connects and waits for the server to name the track, then derives the laps
 * from the tour, starts the match, and polls the server's game state for the player's laps. One
 * Frames object steps the join, the race and the closing frames, so its simulated time runs on
 * through all of them and serves as the clock for the time limits. The final table fills in laps
 * that the polling did not see.
 */
#include "cli/OnlineRace.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include "cli/HeadlessControls.h"
#include "cli/HeadlessJsonReport.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessRace.h"
#include "cli/HeadlessRaceSettings.h"
#include "cli/HeadlessScreens.h"
#include "cli/HeadlessTextReport.h"
#include "config/database/ConfigDatabase.h"
#include "config/tours/TourData.h"
#include "match/ClientOnlineMatch.h"
#include "match/MatchAnalytics.h"
#include "net/ClientApiFactory.h"
#include "net/GameplayClient.h"
#include "net/clock/NetTime.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/netlib/NetLibRuntime.h"
#include "race/ACircuitGameController.h"
#include "services/ProfileAnalytics.h"
#include "simulation/track/TrackController.h"

namespace torvane {

namespace {

constexpr double kFrame = 0.02;
// Clock sync, track preview, the server's wait for its seats and the countdown come before the
// first lap, and the server's finish wait after the last.
constexpr double kRaceOverhead = 120.0;
// Frames run after the end, so that the last messages (the disconnect) go out.
constexpr int kClosingFrames = 10;

std::string Address(const OnlineRaceSettings& settings) { return settings.host + ":" + std::to_string(settings.port); }

// A versus race of the match's tour, whose entry for the track gives the laps, as the server takes
// them; none when the tour does not list the track.
std::optional<MatchConfig> OnlineMatchConfig(const ConfigDatabase& config, const TrackData& track, const UniqueId& matchId,
                                             const std::optional<UniqueId>& tourId) {
    const GameData::GameModeInfo* versus = config.GetGameData()->Config()->Modes().Find(GameMode::Versus);
    std::shared_ptr<const TourData> tour;
    // The fallback to the first tour applies only when no id is given. An id the configuration
    // does not know leaves tour null and ends in nullopt, rather than quietly taking another
    // tour's laps.
    if (tourId) {
        tour = config.Tours().Find(*tourId);
    } else if (config.Tours().Count() > 0) {
        tour = config.Tours().begin()->second;
    }
    if (!tour || !tour->Config()) return std::nullopt;
    const auto& entries = tour->Config()->Tracks();
    const auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.TrackId() == track.Id(); });
    if (entry == entries.end()) return std::nullopt;
    // A missing versus mode does not fail the lookup; the match then gets a null ability
    // configuration.
    return MatchConfig(GameMode::Versus, entry->Laps(), versus ? versus->GetAbilityConfig() : nullptr, matchId, tour->GetUniqueId());
}

// Steps the client frame by frame and counts the time stepped. It keeps a reference to the
// settings, which must outlive it.
class Frames {
public:
    explicit Frames(const OnlineRaceSettings& settings) : _settings(settings), _next(std::chrono::steady_clock::now()) {}

    // The network is pumped before the hook and the engine step, so both see the packets that came
    // in. Simulated time is added before the unpaced return, so the time limits also work when
    // nothing sleeps.
    void Run() {
        platform::netlib::NetLibRuntime::Pump();
        if (_settings.eachFrame) _settings.eachFrame();
        platform::engine::MainLoop::RunFrame(kFrame);
        NetTime::UpdateClient();
        simulated += kFrame;
        if (!_settings.realTime) return;
        // The next target is counted from the previous one, not from now, so lateness is caught
        // up: after a frame of 25 ms there is no sleep, and the next target is only 15 ms away.
        _next += std::chrono::microseconds(static_cast<long long>(kFrame * 1e6));
        std::this_thread::sleep_until(_next);
    }

    // Seconds of engine time stepped so far, not wall-clock time; a join timeout of 10 s is about
    // 500 frames.
    double simulated = 0.0;

private:
    const OnlineRaceSettings& _settings;
    std::chrono::steady_clock::time_point _next;
};

}  // namespace

int RunOnlineRace(const OnlineRaceSettings& settings, std::ostream& out, std::ostream& err) {
    std::shared_ptr<const ConfigDatabase> config = settings.config;
    if (!config) {
        std::shared_ptr<ConfigDatabase> loaded = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
        // The order matters: the pointer is tested before use, and LoadLocal runs before the game
        // data and cars it should provide are looked at. A load that has not completed by the time
        // the call returns counts as failed.
        if (!loaded || !loaded->LoadLocal().IsCompletedSuccessfully() || !loaded->GetGameData()->Config() || loaded->Cars().Count() == 0) {
            err << "torvane: the built-in configuration could not be loaded\n";
            return 1;
        }
        config = std::move(loaded);
    }
    const std::string address = Address(settings);
    Frames frames(settings);

    // The join: the server accepts the seat and names the track, or refuses.
    auto gameplayClient = std::make_shared<GameplayClient>(settings.matchId, settings.host, settings.port,
                                                           ClientApiFactory::CreateClient(ConnectionAPI::NetLib));
    // The callbacks below fill one of these while frames run, and the wait stops at whichever
    // comes first. Both stay empty when the server is silent, which is the timeout case.
    std::optional<PrepareMatchMessage> accepted;
    std::optional<ConnectionErrorMessage> refused;
    gameplayClient->Connect(
        settings.accessToken, nullptr, [&accepted](const PrepareMatchMessage& message) { accepted = message; },
        [&refused](const ConnectionErrorMessage& message) { refused = message; });
    while (!accepted && !refused && frames.simulated < settings.joinTimeout) frames.Run();
    if (!accepted) {
        gameplayClient->Disconnect();
        // Codes 400 to 499 are worded as the server's refusal and the rest as a failure to reach
        // it: 403 reads "refused the join", 500 "could not reach".
        if (refused && refused->Code >= 400 && refused->Code < 500) {
            err << "torvane: the server at " << address << " refused the join: " << refused->Message << " (" << refused->Code << ")\n";
        } else if (refused) {
            err << "torvane: could not reach the server at " << address << ": " << refused->Message << " (" << refused->Code << ")\n";
        } else {
            err << "torvane: the server at " << address << " did not answer within " << settings.joinTimeout << " s\n";
        }
        return 1;
    }
    // The server picks the track, so the client has to find the same id in its own configuration
    // before it can build the race.
    const auto track = FindHeadlessTrack(*config, accepted->trackId.ToString());
    if (!track) {
        err << "torvane: the server at " << address << " races on track " << accepted->trackId.ToString()
            << ", which this client does not have\n";
        gameplayClient->Disconnect();
        return 1;
    }

    const auto found = OnlineMatchConfig(*config, *track, settings.matchId, settings.tourId);
    if (!found) {
        // Without a tour id, OnlineMatchConfig took the first tour, hence the "1".
        err << "torvane: the server at " << address << " races on track " << track->TrackTitle() << ", which tour "
            << (settings.tourId ? settings.tourId->ToString() : std::string("1")) << " does not list\n";
        gameplayClient->Disconnect();
        return 1;
    }
    const MatchConfig& matchConfig = *found;
    // Started before the profile, because a fresh profile's analytics are built on this
    // vocabulary.
    const auto analytics = MatchAnalytics::Start();
    auto profile = settings.profile
                       ? std::make_shared<HeadlessProfile>(settings.profile, config)
                       : std::make_shared<HeadlessProfile>(config, 3, true, std::make_shared<ProfileAnalytics>(analytics->Vocabulary()));
    // Copied before the race, so that the final report can set it against the state after the
    // rewards.
    const HeadlessProfileState before = profile->State();
    ClientOnlineMatch match(settings.accessToken, track, matchConfig, gameplayClient);
    // This pointer leads to the wallet but shares ownership of the whole profile, so the wallet
    // cannot be left dangling while the match holds it.
    match.SetWallet(std::shared_ptr<Store::IWallet>(profile, &profile->Profile().Wallet()));
    match.SetGameAnalytics(analytics->Vocabulary());
    bool serverGone = false;
    // The handler only raises a flag; the race loop sees it and the match is stopped after the
    // loop, not from inside its own callback.
    match.OnShowTimeoutPopUp([&serverGone](const ClientOnlineMatch::TimeoutPopUp&) { serverGone = true; });

    HeadlessTextReport text(out);
    HeadlessJsonReport json(out);
    // The cast gives both branches the common base type, which the conditional needs in order to
    // yield one reference.
    HeadlessRaceReport& report = settings.json ? static_cast<HeadlessRaceReport&>(json) : text;
    HeadlessRaceStart start;
    start.race = "online";
    start.track = track.get();
    start.laps = matchConfig.NumberOfLaps;
    start.seed = settings.seed;

    MatchContext context;
    context.Config = config;
    context.Profile = profile;
    context.Screens = std::make_shared<HeadlessScreens>();
    context.AssistPreferences = std::make_shared<DefaultAssistLevels>();
    context.Analytics = analytics;
    match.StartGame(context);

    // Told once the countdown starts, when every car has joined.
    bool started = false;
    // Called at the countdown, before a lap report and after the loop. The flag keeps it to one
    // report, and the later calls make sure the start is told before any lap even if no countdown
    // frame was seen.
    auto tellStart = [&] {
        if (started) return;
        started = true;
        AGameController* controller = match.GameController();
        start.cars = controller && controller->AllCars() ? controller->AllCars()->Count() : 0;
        // An open track is driven once from end to end, so its race is reported as one lap
        // whatever number the tour lists.
        if (const auto* circuit = dynamic_cast<const ACircuitGameController*>(controller);
            circuit && circuit->GetTrackController() && !circuit->GetTrackController()->IsCircuit()) {
            start.laps = 1;
        }
        report.RaceStarted(start);
    };
    // The join timeout is part of the sum because simulated time has been counting since before
    // the join.
    const double limit = settings.joinTimeout + HeadlessRace::RaceTimeLimit(matchConfig.NumberOfLaps) + kRaceOverhead;
    int reportedLap = 0;
    while (!match.Ended() && !serverGone && frames.simulated < limit) {
        frames.Run();
        AGameController* controller = match.GameController();
        // Relies on the order of the states: the countdown and everything after it count as under
        // way.
        const bool counting = controller != nullptr && controller->CurrentState() &&
                              controller->CurrentState()->CurrentState() >= RaceState::State::Countdown;
        // Frames faster than real time still wait in real time for the server to start the
        // race: its packets and its wait for the racers take what they take, and a busy
        // machine must not run the race's whole time limit before then.
        if (!counting && !settings.realTime) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (controller == nullptr || !controller->CurrentState()) continue;
        if (counting) tellStart();
        // The server's word on the laps, the same as its final table's.
        const RaceState& server = match.ServerGameState();
        if (!server.carStates) continue;
        const auto* mine = server.carStates->Find(match.LocalPlayerClientId());
        // Successive game states repeat the same lap number, so only a number above the last one
        // reported leads to a new line.
        if (mine == nullptr || (*mine)->lap <= reportedLap) continue;
        const RaceCarState& record = **mine;
        reportedLap = record.lap;
        // A lap count beyond the race's length is remembered but not printed, such as lap 2 on an
        // open track.
        if (reportedLap > start.laps) continue;
        tellStart();
        report.PlayerLapped({reportedLap, start.laps, record.lastLapTime, record.rank, record.finished});
    }
    // Asked before serverGone, so a race that ended counts as finished even if the server vanished
    // in the same frame.
    if (!match.Ended()) {
        // As closing the time-out pop-up does: back to the menu, which stops the race.
        match.StopGame();
        for (int i = 0; i < kClosingFrames; ++i) frames.Run();
        MatchAnalytics::Flush();
        if (serverGone) {
            err << "torvane: the server at " << address << " went away during the race\n";
        } else {
            // The cast cuts off the fraction: a limit of 330 s is told as 5 minutes.
            err << "torvane: the online race did not end within " << static_cast<int>(limit / 60.0) << " minutes\n";
        }
        return 1;
    }
    for (int i = 0; i < kClosingFrames; ++i) frames.Run();
    MatchAnalytics::Flush();
    tellStart();
    // Must come before the second State() call below, or the report would show the profile without
    // its rewards.
    profile->ApplyMatchRewards();
    HeadlessRaceEnd end;
    // Dereferenced without a test, which relies on the match having ended; the other case has
    // returned above.
    end.result = *match.Result();
    end.introFinished = true;
    end.table = HeadlessStanding::Table(end.result.Standings);
    // The race's end can come before a game state that shows the last lap; the table holds the
    // same times.
    for (const HeadlessStanding& row : end.table) {
        if (!row.player) continue;
        const int driven = std::min(start.laps, static_cast<int>(row.lapTimes.size()));
        // Laps count from 1 and the times from index 0. With two laps reported and times of 41, 40
        // and 39 s, only lap 3 is added, with 39 s. A time of zero or less ends the loop.
        for (int lap = reportedLap + 1; lap <= driven && row.lapTimes[lap - 1] > 0.0f; ++lap) {
            const bool last = lap == start.laps;
            // The table gives only the final place, so earlier laps carry 0 as their rank, and
            // only a completed last lap is marked finished.
            report.PlayerLapped({lap, start.laps, row.lapTimes[lap - 1], last ? row.place : 0, last && row.complete});
        }
    }
    end.profileBefore = before;
    end.profileAfter = profile->State();
    report.RaceEnded(end);
    return 0;
}

}  // namespace torvane
