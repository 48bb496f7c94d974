/*
 * Exercises a table-driven command line reader. The table is built by chained calls that give an
 * option its value kind, its limits and a variable or callback to receive the value; Read then
 * goes through the arguments and reports Run, Help, Version or Error with a message. Table binds
 * options of the various kinds to a Values object, and the tests feed it good lines, bad lines and
 * requests for help. ReadHostPort, which splits HOST:PORT, is also tested directly.
 */
#include "foundation/core/OptionReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvane {
namespace {

// Where one table of every kind puts its values.
struct Values {
    bool json = false;
    // An empty optional tells that the option was left out; the plain fields keep the default set
    // here instead.
    std::optional<int> laps;
    std::uint32_t seed = 1;
    double at = 0.0;
    std::string race;
    std::optional<std::string> server;
    OptionReader::Dimensions size{1280, 720};
    std::optional<std::filesystem::path> screenshot;
    std::string name;
    std::vector<std::string> buy;
    std::vector<std::string> calls;
};

// The reader writes through references into values, so values must outlive it.
OptionReader Table(Values& values) {
    OptionReader reader("torvane", "--race NAME [options]");
    // Repeatable acts on the option just before it, so --buy may come twice while --laps may not.
    // Words takes the arguments that are not options: its first callback decides whether a word is
    // a known call, its second receives it.
    reader.Flag("--json", "JSON lines", values.json)
        .Whole("--laps", "N", "laps of the race", 1, 50, values.laps)
        .Whole("--seed", "S", "random seed", 0, 4294967295LL, values.seed)
        .Decimal("--at", "SECONDS", "race time of the shot", 0.0, 3600.0, "seconds", values.at)
        .Choice("--race", "the race", {"versus", "timetrial"}, values.race)
        .HostPort("--server", "the game server", values.server)
        .Size("--size", "frame size", 16, 8192, [&values](const OptionReader::Dimensions& size) { values.size = size; })
        .Path("--screenshot", "FILE.png", "where the frame goes", values.screenshot)
        .Text("--name", "NAME", "the player's name", values.name)
        .Text("--buy", "PACK", "a store pack", [&values](const std::string& pack) { values.buy.push_back(pack); })
        .Repeatable()
        .Words(
            "CALL", "a call to make", [](const std::string& word) { return word == "connect" || word == "disconnect"; },
            [&values](const std::string& word) { values.calls.push_back(word); });
    return reader;
}

TEST(OptionReaderTest, StoresEachKindOfValue) {
    Values values;
    OptionReader reader = Table(values);
    std::string error;
    // Each element is one argument, so the space in Ann Lee stays part of the name. The seed is
    // the largest uint32, the top of its range.
    const std::vector<std::string> arguments = {"--json",  "--laps",       "7",         "--seed",   "4294967295", "--at",
                                                "2.5",     "--race",       "timetrial", "--server", "host:25000", "--size",
                                                "320x180", "--screenshot", "a.png",     "--name",   "Ann Lee",    "--buy",
                                                "p1",      "--buy",        "p2",        "connect",  "disconnect"};
    ASSERT_EQ(reader.Read(arguments, error), OptionReader::Outcome::Run) << error;
    EXPECT_TRUE(values.json);
    EXPECT_EQ(values.laps, 7);
    EXPECT_EQ(values.seed, 4294967295u);
    EXPECT_DOUBLE_EQ(values.at, 2.5);
    EXPECT_EQ(values.race, "timetrial");
    EXPECT_EQ(values.server, "host:25000");
    EXPECT_EQ(values.size.width, 320);
    EXPECT_EQ(values.size.height, 180);
    EXPECT_EQ(values.screenshot, std::filesystem::path("a.png"));
    EXPECT_EQ(values.name, "Ann Lee");
    EXPECT_EQ(values.buy, (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ(values.calls, (std::vector<std::string>{"connect", "disconnect"}));
    EXPECT_TRUE(reader.Given("--laps"));
    // Asking about a name outside the table, before any Read, answers false.
    EXPECT_FALSE(OptionReader("p", "").Given("--laps"));
}

TEST(OptionReaderTest, RefusesBadCommandLinesWithTheOptionAndWhatItWants) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // The texts are compared as prefixes, so a row may stop before the quoted value. The -1 after
    // --seed is taken as its value despite the dash, which is why the message is about the range.
    // Choices are case-sensitive, so Versus is refused.
    const std::vector<Case> cases = {
        {{"--port", "25000"}, "unknown option \"--port\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"listen"}, "unknown call \"listen\""},
        {{"--json", "--json"}, "--json is given twice"},
        {{"--laps", "3", "--laps", "4"}, "--laps is given twice"},
        {{"--laps"}, "--laps wants a whole number from 1 to 50"},
        {{"--laps", "0"}, "--laps wants a whole number from 1 to 50, not \"0\""},
        {{"--laps", "51"}, "--laps wants a whole number from 1 to 50, not \"51\""},
        {{"--laps", "3x"}, "--laps wants a whole number from 1 to 50, not \"3x\""},
        {{"--laps", ""}, "--laps wants a whole number from 1 to 50, not \"\""},
        {{"--seed", "4294967296"}, "--seed wants a whole number from 0 to 4294967295"},
        {{"--seed", "-1"}, "--seed wants a whole number from 0 to 4294967295"},
        {{"--at", "3600.5"}, "--at wants seconds from 0 to 3600, not \"3600.5\""},
        {{"--at", "nan"}, "--at wants seconds from 0 to 3600"},
        {{"--race", "Versus"}, "--race wants one of versus, timetrial, not \"Versus\""},
        {{"--server", "host"}, "--server wants HOST:PORT with a port from 1 to 65535, not \"host\""},
        {{"--server", "host:0"}, "--server wants HOST:PORT"},
        {{"--server", "host:65536"}, "--server wants HOST:PORT"},
        {{"--server", ":7777"}, "--server wants HOST:PORT"},
        {{"--server", "a b:7777"}, "--server wants HOST:PORT"},
        {{"--size", "320"}, "--size wants WIDTHxHEIGHT in pixels, 16 to 8192 each, not \"320\""},
        {{"--size", "8193x100"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "15x100"}, "--size wants WIDTHxHEIGHT"},
        {{"--screenshot", ""}, "--screenshot wants a file name, not \"\""},
        {{"--name", ""}, "--name wants NAME, not \"\""},
    };
    for (const auto& c : cases) {
        Values values;
        OptionReader reader = Table(values);
        std::string error;
        EXPECT_EQ(reader.Read(c.arguments, error), OptionReader::Outcome::Error) << c.error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

TEST(OptionReaderTest, TakesHostAndPortAndRefusesAnythingElse) {
    struct Case {
        std::string text;
        bool parses;
        std::string host;
        int port;
    };
    // The port must be digits to the end and lie from 1 to 65535, so 77x, 0 and 65536 fail. The
    // host must not be empty or hold a space or a slash.
    const Case cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"localhost:1", true, "localhost", 1},
        {"127.0.0.1", false, "", 0},
        {":7777", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:77x", false, "", 0},
        {"a b:7777", false, "", 0},
        {"a/b:7777", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = ReadHostPort(c.text);
        EXPECT_EQ(address.has_value(), c.parses) << c.text;
        // EXPECT_EQ carries on after a mismatch, so this keeps a wrong refusal from dereferencing
        // an empty optional. In refused rows host and port are just fillers.
        if (address && c.parses) {
            EXPECT_EQ(address->host, c.host);
            EXPECT_EQ(address->port, c.port);
        }
    }
}

TEST(OptionReaderTest, AnswersHelpAndVersionBeforeAnythingElse) {
    struct Case {
        std::vector<std::string> arguments;
        OptionReader::Outcome outcome;
    };
    // --laps 99 and --nonsense would be errors on their own, so help and version have to win over
    // them wherever they stand in the line. No arguments at all is a plain run.
    const std::vector<Case> cases = {
        {{"--help"}, OptionReader::Outcome::Help},
        {{"--laps", "99", "-h"}, OptionReader::Outcome::Help},
        {{"--nonsense", "--version"}, OptionReader::Outcome::Version},
        {{}, OptionReader::Outcome::Run},
    };
    for (const auto& c : cases) {
        Values values;
        std::string error;
        EXPECT_EQ(Table(values).Read(c.arguments, error), c.outcome) << c.arguments.size();
    }
}

TEST(OptionReaderTest, UsageListsEveryOptionOfTheTable) {
    Values values;
    const std::string usage = Table(values).Usage();
    EXPECT_EQ(usage.rfind("usage: torvane --race NAME [options]\n", 0), 0u) << usage;
    // The space after each entry stops a longer name or placeholder from matching. The dots after
    // PACK and CALL mark what may be repeated, and --help and --version appear although Table does
    // not add them.
    for (const char* line : {"  --json ", "  --laps N ", "  --seed S ", "  --at SECONDS ", "  --race versus|timetrial ",
                             "  --server HOST:PORT ", "  --size WIDTHxHEIGHT ", "  --screenshot FILE.png ", "  --name NAME ",
                             "  --buy PACK... ", "  CALL... ", "  --help ", "  --version "}) {
        EXPECT_NE(usage.find(line), std::string::npos) << line << " in\n" << usage;
    }
}

TEST(OptionReaderTest, NamesInAnyLetterCaseWhenAsked) {
    int port = 7777;
    OptionReader reader("torvane-server", "");
    // IgnoreCase comes before any option, so it is a setting of the reader and not of one entry.
    reader.IgnoreCase().Whole("-port", "P", "listen port", 1, 65535, port);
    std::string error;
    ASSERT_EQ(reader.Read({"-PORT", "9000"}, error), OptionReader::Outcome::Run) << error;
    EXPECT_EQ(port, 9000);
    EXPECT_TRUE(reader.Given("-port"));
    EXPECT_EQ(reader.Read({"-port", "1", "-Port", "2"}, error), OptionReader::Outcome::Error);
    // -port and -Port count as the same option, and the message uses the table's spelling, not the
    // one typed.
    EXPECT_EQ(error, "-port is given twice");
}

}  // namespace
}  // namespace torvane
