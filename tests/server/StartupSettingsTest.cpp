/*
 * These tests feed command-line arguments and environment variables to StartupSettings::Read and
 * check what comes back: either a filled settings object or an error string, held in one variant.
 * The environment is a map wrapped in a reader function, so no test touches the real process
 * environment. They cover the port's range and defaults, how options take their values, and that
 * an error names the option or variable at fault.
 */
#include "server/StartupSettings.h"

#include <gtest/gtest.h>

#include <map>

namespace torvane {
namespace {

// The map is moved into the returned lambda, which owns it, so the reader stays usable after the
// caller's temporary is gone. A name missing from the map yields nullopt.
EnvironmentReader Environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(StartupSettings, PortFromTheCommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        int port;
    };
    const std::vector<Case> cases = {
        {{}, 7777},
        {{"-PORT", "9000"}, 9000},
        {{"-track", "t", "-Port", "9003"}, 9003},
    };
    for (const auto& c : cases) {
        const auto read = StartupSettings::Read(c.arguments, Environment({}));
        // The streamed std::get runs only when the assertion fails, which is when the variant
        // holds the string; on success it would throw.
        ASSERT_TRUE(std::holds_alternative<StartupSettings>(read)) << std::get<std::string>(read);
        EXPECT_EQ(std::get<StartupSettings>(read).port, c.port);
    }
    // An option takes the next argument as its value even if that looks like an option. Here
    // "-players" becomes the track id, so the player count keeps its default of 2.
    const auto track = StartupSettings::Read({"-track", "-players"}, Environment({}));
    EXPECT_EQ(std::get<StartupSettings>(track).trackId, "-players");
    EXPECT_EQ(std::get<StartupSettings>(track).players, 2);
    const auto players = StartupSettings::Read({"-players", "4"}, Environment({}));
    EXPECT_EQ(std::get<StartupSettings>(players).players, 4);
}

TEST(StartupSettings, EnvironmentReplacesOnlyWhenSet) {
    const auto read = StartupSettings::Read({}, Environment({{"NUMBER_OF_MATCHES", ""},
                                                             {"DORVIK_UPDATE_INTERVAL", "3"},
                                                             {"DORVIK_URL", "http://127.0.0.1:9"},
                                                             {"TORVANE_SERVER_REGION", "eu"}}));
    const auto& settings = std::get<StartupSettings>(read);
    EXPECT_EQ(settings.maxNumberOfMatches, 1);
    EXPECT_EQ(settings.dorvikUpdateInterval, 3);
    EXPECT_EQ(settings.dorvikUrl, "http://127.0.0.1:9");
    EXPECT_EQ(settings.region, "eu");
    // No variable is supplied for this setting, so it comes out at its default.
    EXPECT_EQ(settings.percentageUsage, 70);
}

TEST(StartupSettings, UnparsableValuesAreErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        const char* named;
    };
    const std::vector<Case> cases = {
        {{"-port", "abc"}, {}, "-port"},
        {{"-players", "2x"}, {}, "-players"},
        {{"-port", "70000"}, {}, "-port"},
        {{"-port", "-players", "3"}, {}, "-port"},
        {{"-port"}, {}, "-port wants a whole number from 1 to 65535"},
        {{"-port", "9001", "-PORT", "9002"}, {}, "-port is given twice"},
        {{"--port", "25000"}, {}, "unknown option \"--port\""},
        {{"-track", "a", "9003"}, {}, "unknown option \"9003\""},
        {{}, {{"NUMBER_OF_MATCHES", "many"}}, "NUMBER_OF_MATCHES"},
        {{}, {{"DORVIK_UPDATE_INTERVAL", "1.5"}}, "DORVIK_UPDATE_INTERVAL"},
    };
    for (const auto& c : cases) {
        const auto read = StartupSettings::Read(c.arguments, Environment(c.environment));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.named;
        // The expected text is matched as a substring: some rows give only the option's name,
        // others pin the wording as well.
        EXPECT_NE(std::get<std::string>(read).find(c.named), std::string::npos) << std::get<std::string>(read);
    }
}

}  // namespace
}  // namespace torvane
