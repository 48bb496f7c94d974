/*
 * Picks one command from the command line and makes its result the exit code of the process. Run
 * tests the command flags in a fixed order and the first one present wins; without one the client
 * itself starts. Several commands read their arguments again in their own code, so their
 * OptionReader table here only accepts or refuses the line, and the values it fills in are
 * dropped. A table and the command behind it therefore have to agree on the options they take.
 */
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UiSample.h"
#include "app/ClientProgram.h"
#include "app/FirstTutorialRace.h"
#include "cli/HeadlessLogin.h"
#include "cli/HeadlessRace.h"
#include "cli/WindowedRaceOptions.h"
#include "debug/injection/ConfigInjectionSample.h"
#include "foundation/core/OptionReader.h"
#include "foundation/identity/ProgramVersion.h"
#include "presentation/car/CarVisual.h"
#include "presentation/play/WindowedRace.h"
#include "presentation/sandbox/SandboxScene.h"
#include "presentation/testscenes/PhysicsSceneRunner.h"
#include "presentation/vfx/VfxScene.h"
#include "services/CrashReportWrapper.h"

namespace {

using torvane::OptionReader;

int PrintVersion() {
    std::string error;
    const auto version = torvane::ProgramVersion(error);
    if (!version) {
        std::fprintf(stderr, "torvane: %s\n", error.c_str());
        return 1;
    }
    std::printf("torvane %s\n", version->c_str());
    return 0;
}

// The values of the commands whose own code reads its arguments again once they are checked here.
struct FrameValues {
    // Only gives the reader a place for the command's own flag; Run has picked the command before
    // the table is read.
    bool command = false;
    bool offline = false;
    bool console = false;
    std::optional<std::string> metagame;
    std::string scene;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::string> flyPath;
    int frames = 1;
};

// The size is checked for its range and then dropped by the empty callback, since the command
// reads it again. framesHelp differs because the scenes that load a track first document another
// default.
void AddFrameOptions(OptionReader& reader, FrameValues& values, const char* framesHelp = "frames to run before the screenshot (1)") {
    reader.Path("--screenshot", "FILE.png", "draw offscreen (no display needed) and write the last frame", values.screenshot)
        .Whole("--frames", "N", framesHelp, 1, 100000, values.frames)
        .Size("--size", "window or screenshot size in pixels (1280x720)", 1, 8192, [](const OptionReader::Dimensions&) {});
}

// The reader writes through references to the fields of values when it is read later, so values
// has to outlive the returned reader.
OptionReader ClientTable(FrameValues& values) {
    OptionReader reader("torvane", "[options]");
    reader.HostPort("--metagame", "the metagame server (else the address setting)", values.metagame)
        .Flag("--offline", "play against the offline client", values.offline)
        .Flag("--console", "open the debug console with the first frame", values.console);
    AddFrameOptions(reader, values);
    return reader;
}

OptionReader UiSampleTable(FrameValues& values) {
    OptionReader reader("torvane", "--ui-sample [options]");
    reader.Flag("--ui-sample", "the UI framework's sample (S opens an alert, Backspace closes it)", values.command);
    AddFrameOptions(reader, values);
    return reader;
}

OptionReader PhysicsSceneTable(FrameValues& values) {
    OptionReader reader("torvane", "--physics-scene NAME [options]");
    reader.Choice("--physics-scene", "a physics test scene (cars: W, A, S, D and the arrows; car: W, A, S, D with collisions)",
                  {"cube", "pyramid", "polygon", "penetration", "cars", "car"}, values.scene);
    AddFrameOptions(reader, values);
    return reader;
}

// The sandbox and visual-effect scenes: cars on a track with their visuals, no race.
OptionReader SandboxSceneTable(FrameValues& values, int& cars) {
    OptionReader reader("torvane", "--sandbox-scene TRACK [options]");
    reader
        .Text("--sandbox-scene", "TRACK", "bots on a track (id or title) with their visuals, the camera behind the first", values.scene,
              "a track's id or title")
        .Whole("--cars", "N", "cars on the track (4; at most 8)", 1, 8, cars)
        .Text("--fly-path", "NAME", "the camera flies along data/FlyPaths/NAME.json (MenuGarage, TrackPreview)", values.flyPath,
              "a fly path's name");
    AddFrameOptions(reader, values, "frames to run before the screenshot (60: the track loads first)");
    return reader;
}

OptionReader VfxSceneTable(FrameValues& values, int& cars, std::string& effect, int& at) {
    OptionReader reader("torvane", "--vfx-scene TRACK [options]");
    reader
        .Text(
            "--vfx-scene", "TRACK",
            "car and ability effects on a track (keys 1-3: hit effect, with Shift: preparation, with Control: a live use; L: drive car 0 with W, A, S, D; K stops the bots)",
            values.scene, "a track's id or title")
        .Whole("--cars", "N", "cars on the track (4; at most 8)", 1, 8, cars)
        .Choice("--effect", "an effect on the first car for a screenshot",
                {"none", "prepare1", "prepare2", "prepare3", "affect1", "affect2", "affect3", "spawn1", "spawn2", "spawn3"}, effect)
        .Whole("--effect-frame", "N", "the frame the effect starts on (60)", 0, 100000, at);
    AddFrameOptions(reader, values, "frames to run before the screenshot (60, or 30 past the effect's start)");
    return reader;
}

OptionReader ConfigSampleTable(FrameValues& values) {
    OptionReader reader("torvane", "--config-sample");
    reader.Flag("--config-sample", "the configuration-injection sample, headless; prints what each record received", values.command);
    return reader;
}

// Every command's usage, for --help.
std::string Usage() {
    // The tables need targets to bind to, but no arguments are read here, so these values stay as
    // they are.
    FrameValues scratch;
    int cars = 4;
    int at = 60;
    std::string effect;
    std::string usage = torvane::HeadlessRace::Usage() + "\n" + torvane::HeadlessLogin::Usage() + "\n" +
                        torvane::WindowedRaceOptions::Usage() + "\n" + ClientTable(scratch).Usage() + "\n" +
                        UiSampleTable(scratch).Usage() + "\n" + PhysicsSceneTable(scratch).Usage() + "\n" +
                        SandboxSceneTable(scratch, cars).Usage() + "\n" + VfxSceneTable(scratch, cars, effect, at).Usage() + "\n" +
                        ConfigSampleTable(scratch).Usage();
    return usage;
}

// Compares whole arguments at any position: "--race" is found in "--size 800x600 --race", while
// "--race=1" does not match.
bool Has(const std::vector<std::string>& arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

// Checks the command line against the command's table; the exit code when it ends here.
std::optional<int> Check(OptionReader reader, const std::vector<std::string>& arguments) {
    std::string error;
    // Run answers --help, -h and --version before it reads a table, so here an outcome other than
    // Run ends the program with the error and this command's usage.
    if (reader.Read(arguments, error) == OptionReader::Outcome::Run) return std::nullopt;
    std::cerr << "torvane: " << error << "\n" << reader.Usage();
    return 2;
}

// The list is taken by value, so the caller's stays whole. remove moves the kept arguments to the
// front and erase cuts off the rest, which drops a repeated flag too.
std::vector<std::string> Without(std::vector<std::string> arguments, std::string_view flag) {
    arguments.erase(std::remove(arguments.begin(), arguments.end(), flag), arguments.end());
    return arguments;
}

int Run(int argc, char** argv) {
    // argv[0] is the program's name and is left out; the range needs argc to be at least 1.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // Version and help come first, so they are answered whatever else the line holds, and before
    // the car visuals are registered.
    if (Has(arguments, "--version")) return PrintVersion();
    if (Has(arguments, "--help") || Has(arguments, "-h")) {
        std::cout << Usage();
        return 0;
    }
    // Every race of the client has its cars' visuals, the headless ones too: their drift and
    // surface times reach the race analytics from there. A headless race draws nothing, so its
    // visuals build no model, effects or sound.
    torvane::CarVisual::Register(!Has(arguments, "--headless"));
    FrameValues values;
    // Headless is tested before the other commands, so "--headless --race" is a headless race. No
    // table is read for it here; the login and the race get the arguments as they came.
    if (Has(arguments, "--headless")) {
        if (torvane::HeadlessLogin::Wants(arguments)) return torvane::HeadlessLogin::Main(arguments, std::cout, std::cerr);
        return torvane::HeadlessRace::Main(arguments, std::cout, std::cerr);
    }
    if (Has(arguments, "--ui-sample")) {
        if (const auto refused = Check(UiSampleTable(values), arguments)) return *refused;
        // RunUiSample refuses an argument left over after the window options, so the command's own
        // flag has to go first.
        return torvane::client::RunUiSample(Without(arguments, "--ui-sample"), std::cerr);
    }
    if (Has(arguments, "--config-sample")) {
        if (const auto refused = Check(ConfigSampleTable(values), arguments)) return *refused;
        // The table takes only the flag itself, so there is nothing to pass on and the list is
        // empty.
        return torvane::ConfigInjection::Test::RunConfigInjectionSample({}, std::cout, std::cerr);
    }
    if (Has(arguments, "--physics-scene")) {
        if (const auto refused = Check(PhysicsSceneTable(values), arguments)) return *refused;
        // The flag stays in the list here, as it carries the scene's name.
        return torvane::Scripts::Debug::RunPhysicsScene(arguments, std::cout, std::cerr);
    }
    if (Has(arguments, "--sandbox-scene")) {
        // A target for the check only: the scene reads its car count from the arguments itself.
        int cars = 4;
        if (const auto refused = Check(SandboxSceneTable(values, cars), arguments)) return *refused;
        return torvane::RunSandboxScene(arguments, std::cout, std::cerr);
    }
    if (Has(arguments, "--vfx-scene")) {
        int cars = 4;
        int at = 60;
        std::string effect;
        if (const auto refused = Check(VfxSceneTable(values, cars, effect, at), arguments)) return *refused;
        return torvane::RunVfxScene(arguments, std::cout, std::cerr);
    }
    if (Has(arguments, "--race")) {
        std::string error;
        // No table is needed here: Parse both checks the line and gives the options that the race
        // runs with.
        const auto options = torvane::WindowedRaceOptions::Parse(arguments, error);
        if (!options) {
            std::cerr << "torvane: " << error << "\n" << torvane::WindowedRaceOptions::Usage();
            return 2;
        }
        return torvane::app::RunShellRace(*options, std::cout, std::cerr);
    }
    // No command flag was found, so the line has to fit the client's own options; a misspelt
    // command is refused here.
    if (const auto refused = Check(ClientTable(values), arguments)) return *refused;
    return torvane::app::RunClient(arguments, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
    // Content that fails to load is reported, never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        // The message is printed before the crash report is handled, and the exit code is the one
        // a refused command line gives.
        std::cerr << "torvane: " << error.what() << "\n";
        torvane::CrashReportWrapper::HandleUnhandledException(error.what());
        return 2;
    }
}
