#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvane {

class ConfigDatabase;
class HeadlessProfile;
class IMatchProvider;
class IRankingProvider;
class MatchAnalytics;

// The client's races without a window: `--headless --race versus|timetrial|tutorial1|
// tutorial2|tutorial3 [--track ID|NAME] [--laps N] [--seed S] [--json]` runs the race through the
// offline match client, the arcade autopilot on the player's controls, and prints a line per
// lap of the player, a line per tutorial step, the final table (the first tutorial race's as
// it stood when the coach's tip ended) and the player's rewards; `--race online --server
// HOST:PORT` joins the local test server's match there and prints the same; `--headless --sandbox
// [--track ID|NAME] [--cars N] [--seconds T]` runs the sandbox and prints how far each car got.
class HeadlessRace {
public:
    struct Options {
        bool help = false;
        bool sandbox = false;
        std::string race;
        // A track's id or its title.
        std::optional<std::string> track;
        std::optional<int> laps;
        std::uint32_t seed = 1;
        bool json = false;
        // HOST:PORT of the server an online race joins.
        std::optional<std::string> server;
        int cars = 8;
        float seconds = 60.0f;
    };

    // Options or, in error, why the command line is unusable.
    static std::optional<Options> Parse(const std::vector<std::string>& arguments, std::string& error);
    // 0 when the race ran, 1 when it could not (no data folder, configuration or track
    // unusable, or the race did not end), 2 for a track that is not there.
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
    // The player a race is run for and the metagame it reports to: a race after a login.
    struct Player {
        std::shared_ptr<HeadlessProfile> profile;
        std::shared_ptr<MatchAnalytics> analytics;
        std::shared_ptr<IMatchProvider> matchProvider;
        std::shared_ptr<IRankingProvider> rankingProvider;
    };
    // Runs options.race for that player over a configuration already loaded, in a world whose
    // track and tutorial components are registered; the same results as Run.
    static int RunFor(const Options& options, std::shared_ptr<const ConfigDatabase> config, const Player& player, std::ostream& out,
                      std::ostream& err);
    // Parses and runs; the usage on out with 0 for --help; 2 for a bad command line or content
    // that failed to load.
    static int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    static std::string Usage();
    // Race time after which a race of that many laps is stopped as stuck.
    static double RaceTimeLimit(int laps);
};

}  // namespace torvane
