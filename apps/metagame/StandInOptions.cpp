/*
 * Fills StandInOptions from the command line and then from the environment, and checks that the
 * result is consistent. Table ties each option to a field, and both parsing and the usage text are
 * built from it. ParseStandInOptions reads the arguments first, lets ReadEnvironment fill in
 * cluster settings that were not given, and only then tests the rules that span several options.
 * Errors travel as text, with an empty string meaning success.
 */
#include "StandInOptions.h"

#include <cstdlib>
#include <limits>
#include <vector>

#include "foundation/core/OptionReader.h"

namespace torvane::standin {

namespace {

// The upper limit for values that end up in an int, so the narrowing cast in ReadEnvironment loses
// nothing.
constexpr long long kLargestInt = std::numeric_limits<int>::max();

// Appended to the generated usage. The variable names are written out again in ReadEnvironment, so
// a change has to be made in both places.
constexpr const char* kClusterHelp =
    "\n"
    "With --etcd and --nats the stand-in joins the server cluster as a metagame server and creates\n"
    "every found match on a discovered game server of its stack (clients are sent to ADDRESS, or\n"
    "to the server's own host name). The same settings as the game server's are read from the\n"
    "environment when the options are absent:\n"
    "  QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS, QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT,\n"
    "  QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX, QUILLET_SERVER_STACK, ETCD_HEARTBEAT_TTL, RPC_REQ_TIMEOUT\n";

// The reader writes into options when it is read, so options has to outlive it. A field whose
// option is absent keeps the value it had.
OptionReader Table(StandInOptions& options) {
    OptionReader reader("torvane-metagame", "[options]");
    reader.Whole("--port", "P", "listen port (3250; 0 picks a free one, printed once listening)", 0, 65535, options.port)
        .Path("--players", "FILE", "file the players are kept in", options.playersFile)
        .Text("--host", "ADDRESS", "listen address (127.0.0.1)", options.host)
        .Decimal("--heartbeat", "SECONDS", "seconds between heartbeats (5)", 0.0, 86400.0, "seconds", options.heartbeatSeconds)
        .Whole("--seed", "N", "seed of the stand-in's random rolls (1)", 0, 4294967295LL, options.seed)
        .HostPort("--game-server", "the dedicated game server that takes every found match",
                  [&options](const OptionReader::Address& address) {
                      options.gameServer = std::pair{address.host, address.port};
                  })
        .Path("--tls-cert", "FILE", "TLS certificate (PEM), with --tls-key", options.tlsCertificate)
        .Path("--tls-key", "FILE", "TLS private key (PEM), with --tls-cert", options.tlsKey)
        .Flag("--cheats", "serve the cheat routes (currency, cards, simulated races) to every player: local play only", options.cheats)
        .Text("--etcd", "URL", "etcd endpoints of the server cluster, with --nats", options.etcd)
        .Text("--nats", "URL", "NATS address of the server cluster, with --etcd", options.nats)
        .Text("--cluster-prefix", "PREFIX", "etcd key prefix (torvane/)", options.clusterPrefix)
        .Text("--stack", "NAME", "stack of game servers to use (default)", options.stack)
        .Text("--server-id", "ID", "this server's id in the cluster (metagame-HOST:PORT)", options.serverId)
        .Text("--game-host", "ADDRESS", "address clients are sent to (the game server's host name)", options.gameHost)
        .Whole("--etcd-ttl", "SECONDS", "heartbeat time-to-live in etcd (30)", 1, kLargestInt, options.etcdTtlSeconds)
        .Whole("--rpc-timeout", "MS", "outbound call time-out (5000)", 1, kLargestInt, options.rpcTimeoutMs);
    return reader;
}

// The cluster settings the command line did not give, from the game server's variables.
std::string ReadEnvironment(const OptionReader& reader, StandInOptions& options, const Environment& environment) {
    // The command line wins, and an empty variable counts as absent: with QUILLET_SERVER_STACK set
    // to nothing, the stack keeps its earlier value.
    const auto text = [&](const char* name, const char* option, std::string& out) {
        if (reader.Given(option)) return;
        if (const auto value = environment(name); value && !value->empty()) out = *value;
    };
    text("QUILLET_LUMORA_CLUSTER_SD_ETCD_ENDPOINTS", "--etcd", options.etcd);
    text("QUILLET_LUMORA_CLUSTER_RPC_SERVER_NATS_CONNECT", "--nats", options.nats);
    text("QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX", "--cluster-prefix", options.clusterPrefix);
    text("QUILLET_SERVER_STACK", "--stack", options.stack);
    // Returns the error text, empty when the variable is absent, skipped or valid. "30" is stored
    // as 30, while "0" is below the range and is refused with the variable's name. A variable is
    // not even checked when its option was given.
    const auto number = [&](const char* name, const char* option, int& out) -> std::string {
        if (reader.Given(option)) return {};
        const auto value = environment(name);
        if (!value || value->empty()) return {};
        const auto parsed = ReadWholeNumber(*value, 1, kLargestInt);
        if (!parsed) return std::string(name) + " takes a whole number above 0, not \"" + *value + "\"";
        out = static_cast<int>(*parsed);
        return {};
    };
    // The first bad number ends the reading, so one error is reported at a time.
    if (auto error = number("ETCD_HEARTBEAT_TTL", "--etcd-ttl", options.etcdTtlSeconds); !error.empty()) return error;
    return number("RPC_REQ_TIMEOUT", "--rpc-timeout", options.rpcTimeoutMs);
}

}  // namespace

// The value is copied into a string because the pointer from getenv may not stay valid once the
// environment changes. A caller can pass another lookup to ParseStandInOptions instead.
Environment ProcessEnvironment() {
    return [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        return std::string(value);
    };
}

std::string StandInUsage() {
    // Only gives the table fields to refer to; nothing is read into it.
    StandInOptions scratch;
    return Table(scratch).Usage() + kClusterHelp;
}

ParseOutcome ParseStandInOptions(int argc, const char* const* argv, StandInOptions& options, std::string& error,
                                 const Environment& environment) {
    OptionReader reader = Table(options);
    // Help, version and a bad argument return before the environment is looked at, so a bad
    // variable cannot hide them.
    switch (reader.Read(std::vector<std::string>(argv + 1, argv + argc), error)) {
        case OptionReader::Outcome::Help: return ParseOutcome::Help;
        case OptionReader::Outcome::Version: return ParseOutcome::Version;
        case OptionReader::Outcome::Error: return ParseOutcome::Error;
        case OptionReader::Outcome::Run: break;
    }
    // The two differ in being empty exactly when one of them is given. No variable supplies these
    // files, so the test can come before the environment is read.
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return ParseOutcome::Error;
    }
    error = ReadEnvironment(reader, options, environment);
    // Tested after the environment is merged in, so --etcd on the command line and the NATS
    // address from its variable make a valid pair.
    if (error.empty() && options.etcd.empty() != options.nats.empty()) error = "--etcd and --nats go together";
    // The cluster settings may come from the environment alone, so --game-server can be refused
    // although no cluster option was typed.
    if (error.empty() && options.JoinsCluster() && options.gameServer) error = "--game-server is for a stand-in outside a cluster";
    return error.empty() ? ParseOutcome::Run : ParseOutcome::Error;
}

}  // namespace torvane::standin
