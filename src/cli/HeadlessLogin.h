#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "cli/HeadlessRace.h"

namespace torvane {

// The client's metagame commands without a window:
//   `--headless --login [--metagame HOST:PORT] [--name NAME] [--buy PACK]... [--race versus ...]`
// logs in (the first login makes the account and keeps its access token in the encrypted save
// file), prints the profile, renames the player, buys store packs as the store screen does,
// and plays the offline race, posting its result as the game does and printing the profile
// once the server has answered; with `--race online [--tour ID] [--json]` it finds a match through
// the metagame server, races it on the dedicated server the server names, and logs in again to
// print the profile once the match's result has reached the metagame server;
//   `--headless --metagame-test [--metagame HOST:PORT] [--token UUID] [CALL]...`
// makes the calls of the metagame client's test screen and prints their answers.
// The address is the settings' metagame address unless --metagame names one.
class HeadlessLogin {
public:
    struct Options {
        bool help = false;
        bool metagameTest = false;
        std::optional<std::string> address;
        std::optional<std::string> name;
        std::vector<std::string> buy;
        // The race after the login; its race is empty when none was asked for.
        HeadlessRace::Options race;
        // `--race online`: the search, the race on the dedicated server and the profile after it.
        bool online = false;
        std::optional<std::string> tour;
        // Not on the command line: a server in the same process steps on the client's frames.
        bool realTime = true;
        std::function<void()> eachFrame;
        // Wall-clock seconds for the found-match push, and for the match's result to reach the
        // metagame server after the race.
        double searchSeconds = 60.0;
        double resultSeconds = 30.0;
        std::optional<std::string> token;
        std::vector<std::string> calls;
    };

    // Whether the command line asks for one of these commands.
    static bool Wants(const std::vector<std::string>& arguments);
    static std::optional<Options> Parse(const std::vector<std::string>& arguments, std::string& error);
    // 0 when every step succeeded, 1 when the server could not be reached, refused or dropped
    // the player, or a step failed, 2 for a bad command line.
    static int Main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    static int Run(const Options& options, std::ostream& out, std::ostream& err);
    // Run's login at that address, in a world already set up (components registered).
    static int RunLogin(const Options& options, const std::string& host, int port, std::ostream& out, std::ostream& err);
    static std::string Usage();
};

}  // namespace torvane
