/*
 * Starts the built programs as child processes and checks what a person at a shell would see: exit
 * code, output and error text. RunProgram does the work for all tests, and it can change the
 * child's environment, which is how tests take away the display or point a program at a damaged
 * copy of the data. BrokenData makes that copy. In these tests a refused command line ends with 2,
 * and --version and --help with 0. The fixture skips its tests when one of the three programs has
 * not been built.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempFolder.h"

namespace torvane {
namespace {

using namespace std::chrono_literals;

// A program beside this test program's build folder.
std::filesystem::path Program(const std::string& name) {
    // Goes up twice from the running test program: /build/tests/all_tests gives /build/tests, then
    // /build, and so /build/apps/torvane. Moving either program in the build tree breaks this
    // path.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "apps" / name;
}

// The result of one run. An exit status is 0 to 255 and a signal is reported above 128, so -1
// cannot be confused with either.
struct Finished {
    // -1 when it did not exit in time.
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the program as a person at a shell would, its two streams in files. environment:
// "NAME=VALUE" sets a variable for the program, a bare "NAME" unsets it.
Finished RunProgram(const std::string& name, std::vector<std::string> arguments, const std::vector<std::string>& environment = {}) {
    // Holds the two stream files and has to live until they are read at the end. Files take output
    // of any length, whereas a full pipe would stall a child whose parent only waits for its exit.
    testing::TempFolder folder;
    const auto outPath = folder.Path() / "out";
    const auto errPath = folder.Path() / "err";
    arguments.insert(arguments.begin(), Program(name).string());
    std::vector<char*> argv;
    // These pointers lead into the strings of arguments, so that vector must not change between
    // here and execv. The null added after the loop is how execv finds the end.
    for (auto& word : arguments) argv.push_back(word.data());
    argv.push_back(nullptr);
    // Both files are opened before the fork so that the child inherits the descriptors; the parent
    // closes its own copies afterwards.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = ::fork();
    // Only the child runs this block, so its changes to the environment leave the test program and
    // later runs alone. If execv returns, it has failed, and _exit(127) ends the child without
    // running the test program's exit handlers.
    if (pid == 0) {
        for (const auto& entry : environment) {
            // The split is at the first equals sign: "A=b=c" sets A to "b=c", and "DISPLAY"
            // without one removes the variable.
            const auto equals = entry.find('=');
            if (equals == std::string::npos) {
                ::unsetenv(entry.c_str());
            } else {
                ::setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
            }
        }
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    Finished finished;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // WNOHANG returns at once with 0 while the child is running, so the loop can look every 10
        // ms and still keep to the 30 second limit.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // A child ended by a signal gets the shell's form of code: SIGSEGV, signal 11, becomes
            // 139.
            finished.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    // Still -1 means the time ran out. The child is killed and then waited for, which keeps it
    // from lingering as a zombie and from writing to the files while they are read.
    if (finished.code == -1) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    finished.out = read(outPath);
    finished.err = read(errPath);
    return finished;
}

class ProgramCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"torvane", "torvane-server", "torvane-metagame"}) {
            // A skip during SetUp also keeps the test body from running, so a build without the
            // programs reports skipped tests instead of failures.
            if (!std::filesystem::exists(Program(name))) GTEST_SKIP() << name << " is not built at " << Program(name);
        }
    }
};

TEST_F(ProgramCommandLineTest, BadCommandLinesGiveTheReasonAndTheUsageAndExitTwo) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        const char* reason;
        const char* usage;
    };
    // Covers values out of range, repeated options, missing values and options that belong to
    // another mode: --laps is known to a race but not to --ui-sample. The -players line shows that
    // the server's options are matched without regard to case, since -PLAYERS counts as the second
    // one.
    const std::vector<Case> cases = {
        {"torvane",
         {"--headless", "--race", "versus", "--laps", "99"},
         "torvane: --laps wants a whole number from 1 to 50, not \"99\"",
         "usage: torvane --headless --race NAME"},
        {"torvane",
         {"--headless", "--sandbox", "--cars", "2", "--cars", "3"},
         "torvane: --cars is given twice",
         "usage: torvane --headless"},
        {"torvane",
         {"--headless", "--login", "--metagame", "localhost"},
         "torvane: --metagame wants HOST:PORT with a port from 1 to 65535",
         "usage: torvane --headless --login"},
        {"torvane",
         {"--race", "versus", "--size", "2x2"},
         "torvane: --size wants WIDTHxHEIGHT in pixels, 16 to 8192 each, not \"2x2\"",
         "usage: torvane --race NAME"},
        {"torvane", {"--physics-scene"}, "torvane: --physics-scene wants one of cube, pyramid", "usage: torvane --physics-scene NAME"},
        {"torvane", {"--ui-sample", "--laps", "3"}, "torvane: unknown option \"--laps\"", "usage: torvane --ui-sample"},
        {"torvane", {"--offline", "--frames"}, "torvane: --frames wants a whole number from 1 to 100000", "usage: torvane [options]"},
        {"torvane-server", {"--local", "--port", "25000"}, "torvane-server: unknown option \"--port\"", "usage: torvane-server --local"},
        {"torvane-server", {"-players", "2", "-PLAYERS", "3"}, "torvane-server: -players is given twice", "usage: torvane-server"},
        {"torvane-metagame", {"--port", "3250", "--verbose"}, "torvane-metagame: unknown option \"--verbose\"", "usage: torvane-metagame"},
        {"torvane-metagame", {"--seed"}, "torvane-metagame: --seed wants a whole number from 0 to 4294967295", "usage: torvane-metagame"},
    };
    for (const auto& c : cases) {
        const Finished run = RunProgram(c.program, c.arguments);
        EXPECT_EQ(run.code, 2) << c.reason;
        // One line of reason, then the usage.
        const auto lineEnd = run.err.find('\n');
        // Searching backwards from position 0 can only match at the start, so this tests a prefix.
        EXPECT_EQ(run.err.rfind(c.reason, 0), 0u) << run.err;
        // The usage has to begin right after the first line break. "torvane: --cars is given
        // twice" is 30 characters long, so the break is at 30 and the usage at 31.
        EXPECT_EQ(run.err.find(c.usage), lineEnd + 1) << run.err;
        EXPECT_EQ(run.out, "") << c.reason;
    }
}

TEST_F(ProgramCommandLineTest, AScreenshotThatCannotBeWrittenFailsWithoutClaimingItWasWritten) {
    testing::TempFolder folder;
    // The folder "missing" is not created, so the picture has no place to be written to.
    const auto file = folder.Path() / "missing" / "shot.png";
    const Finished run = RunProgram("torvane", {"--offline", "--screenshot", file.string(), "--frames", "3"});
    EXPECT_EQ(run.code, 1) << run.err;
    EXPECT_NE(run.err.find("torvane: Cannot write " + file.string()), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("wrote"), std::string::npos) << run.out;
}

// On a machine without a display a window mode says so at once instead of running unseen.
TEST_F(ProgramCommandLineTest, AWindowModeWithoutADisplaySaysSoAndExitsOne) {
    // Bare names tell RunProgram to unset them. SDL_VIDEODRIVER goes too, because it could select
    // a driver that needs no display.
    const std::vector<std::string> noDisplay = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--offline"}, {"--race", "versus"}, {"--ui-sample"}, {"--physics-scene", "cube"}}) {
        const Finished run = RunProgram("torvane", arguments, noDisplay);
        EXPECT_EQ(run.code, 1) << arguments.front() << ": " << run.err;
        EXPECT_NE(run.err.find("torvane: there is no display to open a window on"), std::string::npos)
            << arguments.front() << ": " << run.err;
    }
}

// A copy of the game's data to break one file of.
class BrokenData {
public:
    // Copies the whole data folder for each object, so the source tree stays untouched and one
    // case's damage does not reach the next.
    BrokenData() { std::filesystem::copy(TORVANE_SOURCE_DIR "/data", Folder(), std::filesystem::copy_options::recursive); }
    std::filesystem::path Folder() const { return folder.Path() / "data"; }
    void Replace(const std::string& file, const std::string& text, const std::string& with) const {
        std::stringstream read;
        read << std::ifstream(Folder() / file).rdbuf();
        std::string content = read.str();
        // Only the first occurrence is replaced. The check that follows catches a text that is no
        // longer in the file, which would otherwise leave the data whole and the case testing
        // nothing.
        const auto at = content.find(text);
        ASSERT_NE(at, std::string::npos) << text << " in " << file;
        content.replace(at, text.size(), with);
        // Opening with trunc empties the file, so this has to come after its content has been
        // read.
        std::ofstream(Folder() / file, std::ios::trunc) << content;
    }
    std::vector<std::string> Environment() const { return {"TORVANE_DATA=" + Folder().string()}; }

private:
    testing::TempFolder folder;
};

// Broken content ends the race at once with the file and what is wrong with it.
TEST_F(ProgramCommandLineTest, BrokenContentNamesTheFileAndEndsAtOnce) {
    // breakIt damages a fresh copy, and says is the exact end expected of the error text. The
    // arguments default to a one-lap headless race on the track whose scene gets removed; a case
    // may bring its own.
    struct Case {
        const char* name;
        std::function<void(const BrokenData&)> breakIt;
        int code;
        std::string says;
        std::vector<std::string> arguments = {"--headless", "--race", "versus", "--track", "Canyon Run", "--laps", "1"};
    };
    // Shared by the headless and the offscreen case, which must give the same message and code 2.
    // Configuration errors give 1.
    const auto removeScene = [](const BrokenData& data) { std::filesystem::remove_all(data.Folder() / "TrackScenes" / "CanyonRun"); };
    const testing::TempFolder shots;
    const Case cases[] = {
        {"a configuration file outside the data folder",
         [](const BrokenData& data) { data.Replace("MetagameConfig.json", "\"Metagame/CarConfig.json\"", "\"../CarConfig.json\""); }, 1,
         "torvane: the built-in configuration could not be loaded: ../CarConfig.json: the built-in file for the type CarConfig lies "
         "outside the data folder\n"},
        {"a missing configuration file",
         [](const BrokenData& data) { std::filesystem::remove(data.Folder() / "Metagame" / "CarEngineConfig.json"); }, 1,
         "torvane: the built-in configuration could not be loaded: Metagame/CarEngineConfig.json: the built-in file for the type "
         "CarEngineConfig is missing or cannot be read\n"},
        {"a missing track scene", removeScene, 2, "no track template \"TrackScenes/CanyonRun/TrackController\"; the race is abandoned\n"},
        {"a missing track scene, drawn offscreen",
         removeScene,
         2,
         "no track template \"TrackScenes/CanyonRun/TrackController\"; the race is abandoned\n",
         {"--race", "versus", "--track", "Canyon Run", "--screenshot", (shots.Path() / "shot.png").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BrokenData data;
        c.breakIt(data);
        const Finished run = RunProgram("torvane", c.arguments, data.Environment());
        EXPECT_EQ(run.code, c.code) << run.err;
        // The reason is the last line.
        ASSERT_GE(run.err.size(), c.says.size()) << run.err;
        // Compares the end of the text, as earlier log lines may come before it. The size check
        // above keeps the subtraction from wrapping around and substr from throwing.
        EXPECT_EQ(run.err.substr(run.err.size() - c.says.size()), c.says) << run.err;
    }
}

TEST_F(ProgramCommandLineTest, EveryProgramAnswersVersionAndHelp) {
    for (const char* program : {"torvane", "torvane-server", "torvane-metagame"}) {
        const Finished version = RunProgram(program, {"--version"});
        EXPECT_EQ(version.code, 0) << program << ": " << version.err;
        // The name must be followed by a space, so "torvane-server" would not pass for "torvane".
        EXPECT_EQ(version.out.rfind(std::string(program) + " ", 0), 0u) << version.out;
        const Finished help = RunProgram(program, {"--help"});
        EXPECT_EQ(help.code, 0) << program;
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + program, 0), 0u) << help.out;
    }
    // The client's help covers every command, the physics scenes too.
    const std::string help = RunProgram("torvane", {"--help"}).out;
    for (const char* command : {"--headless --race NAME", "--headless --sandbox", "--headless --login", "--headless --metagame-test",
                                "torvane --race NAME", "--ui-sample", "--physics-scene", "--config-sample", "--metagame HOST:PORT"}) {
        EXPECT_NE(help.find(command), std::string::npos) << command;
    }
}

}  // namespace
}  // namespace torvane
