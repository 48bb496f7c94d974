/*
 * Checks how command-line words and environment variables turn into StandInOptions, and which
 * outcome and error text a bad combination gives. With supplies the variables from a map and Parse
 * builds the argument list, so the process's own environment and arguments play no part. Most
 * tests run a table of cases through these two helpers, starting each case with fresh options.
 */
#include "StandInOptions.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace torvane::standin {
namespace {

// The lambda keeps its own copy of the map, so it stays valid after the argument is gone. A name
// that is missing gives nullopt, while one mapped to an empty text gives that text, which lets the
// tests tell unset from empty.
Environment With(std::map<std::string, std::string> variables) {
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

// Puts a program name in front, as the first argument of a C program is by convention not an
// option. The words are taken by value, so the caller's table stays unchanged.
ParseOutcome Parse(std::vector<const char*> words, const Environment& environment, StandInOptions& options, std::string& error) {
    words.insert(words.begin(), "torvane-metagame");
    return ParseStandInOptions(static_cast<int>(words.size()), words.data(), options, error, environment);
}

TEST(StandInOptionsTest, JoinsTheClusterFromItsOptionsOrTheGameServersVariables) {
    struct Case {
        std::vector<const char*> words;
        std::map<std::string, std::string> environment;
        std::string etcd;
        std::string nats;
        std::string stack;
        int rpcTimeoutMs;
    };
    // The last case guards against telling "given" by comparing with the default: the option says
    // 5000, which is the default, and the variable says 9. A parser that compared values would end
    // up with 9.
    const Case cases[] = {
        {{}, {}, "", "", "default", 5000},
        {{"--etcd", "http://127.0.0.1:2379", "--nats", "nats://127.0.0.1:4222", "--stack", "blue", "--rpc-timeout", "800"},
         {},
         "http://127.0.0.1:2379",
         "nats://127.0.0.1:4222",
         "blue",
         800},
        {{},
         {{"QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", "http://e:2379"},
          {"QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", "nats://n:4222"},
          {"QUILLET_SERVER_STACK", "green"},
          {"RPC_REQ_TIMEOUT", "1200"}},
         "http://e:2379",
         "nats://n:4222",
         "green",
         1200},
        // An option wins over its variable; an empty variable counts as unset.
        {{"--etcd", "http://mine:2379", "--nats", "nats://mine:4222"},
         {{"QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", "http://e:2379"}, {"QUILLET_SERVER_STACK", ""}},
         "http://mine:2379",
         "nats://mine:4222",
         "default",
         5000},
        // Given, even at its default value, an option still wins.
        {{"--stack", "default", "--rpc-timeout", "5000"},
         {{"QUILLET_SERVER_STACK", "green"}, {"RPC_REQ_TIMEOUT", "9"}},
         "",
         "",
         "default",
         5000},
    };
    for (const auto& c : cases) {
        StandInOptions options;
        std::string error;
        ASSERT_EQ(Parse(c.words, With(c.environment), options, error), ParseOutcome::Run) << error;
        EXPECT_EQ(options.etcd, c.etcd);
        EXPECT_EQ(options.nats, c.nats);
        // Holds because each of these cases sets both addresses or neither; one without the other
        // is an error, tested further down.
        EXPECT_EQ(options.JoinsCluster(), !c.etcd.empty());
        EXPECT_EQ(options.stack, c.stack);
        EXPECT_EQ(options.rpcTimeoutMs, c.rpcTimeoutMs);
    }
}

TEST(StandInOptionsTest, ServesCheatsOnlyWhenAskedTo) {
    for (const bool asked : {false, true}) {
        StandInOptions options;
        std::string error;
        std::vector<const char*> words{"--port", "0"};
        // The option takes no value. Placed in front, it would swallow "--port" if the parser
        // expected one, and the port check below would fail. Port 0 is the lowest accepted value.
        if (asked) words.insert(words.begin(), "--cheats");
        ASSERT_EQ(Parse(words, With({}), options, error), ParseOutcome::Run) << error;
        EXPECT_EQ(options.cheats, asked);
        EXPECT_EQ(options.port, 0);
    }
}

TEST(StandInOptionsTest, RefusesClusterSettingsThatDoNotFit) {
    struct Case {
        std::vector<const char*> words;
        std::map<std::string, std::string> environment;
        const char* error;
    };
    // Each case breaks one rule: addresses or TLS files without their partner, a fixed game server
    // next to a cluster, a misspelt or repeated option, a missing value, or a value out of range,
    // such as 65536, one above the highest port.
    const Case cases[] = {
        {{"--etcd", "http://127.0.0.1:2379"}, {}, "--etcd and --nats go together"},
        {{"--etcd", "http://e", "--nats", "nats://n", "--rpc-timeout", "0"}, {}, "--rpc-timeout"},
        {{"--etcd", "http://e", "--nats", "nats://n"}, {{"RPC_REQ_TIMEOUT", "soon"}}, "RPC_REQ_TIMEOUT"},
        {{"--etcd", "http://e", "--nats", "nats://n", "--game-server", "127.0.0.1:7777"}, {}, "--game-server"},
        {{"--prot", "3250"}, {}, "unknown option \"--prot\""},
        {{"--port", "1", "--port", "2"}, {}, "--port is given twice"},
        {{"--port", "65536"}, {}, "--port wants a whole number from 0 to 65535, not \"65536\""},
        {{"--port"}, {}, "--port wants a whole number from 0 to 65535"},
        {{"--game-server", "host"}, {}, "--game-server wants HOST:PORT"},
        {{"--heartbeat", "-1"}, {}, "--heartbeat wants seconds"},
        {{"--tls-cert", "a.pem"}, {}, "--tls-cert and --tls-key go together"},
    };
    for (const auto& c : cases) {
        StandInOptions options;
        std::string error;
        EXPECT_EQ(Parse(c.words, With(c.environment), options, error), ParseOutcome::Error) << c.error;
        // Looks for a part of the message only, so the wording around it may change as long as the
        // option or variable at fault is named.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(StandInOptionsTest, AnswersHelpAndVersionAndListsEveryOption) {
    StandInOptions options;
    std::string error;
    // Help wins even though the invalid port comes before it, so someone with a wrong command line
    // can still get the usage text.
    EXPECT_EQ(Parse({"--port", "x", "--help"}, With({}), options, error), ParseOutcome::Help);
    EXPECT_EQ(Parse({"--version"}, With({}), options, error), ParseOutcome::Version);
    const std::string usage = StandInUsage();
    // Each value-taking option is looked up together with its placeholder, so renaming a
    // placeholder in the usage text has to be matched here.
    for (const char* option : {"--port P", "--players FILE", "--host ADDRESS", "--heartbeat SECONDS", "--seed N", "--game-server HOST:PORT",
                               "--tls-cert FILE", "--tls-key FILE", "--etcd URL", "--nats URL", "--cluster-prefix PREFIX", "--stack NAME",
                               "--server-id ID", "--game-host ADDRESS", "--etcd-ttl SECONDS", "--rpc-timeout MS", "--version"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace torvane::standin
