/*
 * Checks how the server's settings are read from variables. ServerDefines::Read takes a lookup
 * function and returns a variant: the filled settings, or an error text when a value cannot be
 * parsed. The tests hand it a lookup backed by a map, so a test sees just the variables it lists.
 * ParseInt32, the whole-text integer parser, is also checked on its own.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>

#include "server/ServerDefines.h"

namespace torvane {
namespace {

// The closure owns the map, so the reader may outlive the argument it was made from. An absent
// name gives nullopt while a name set to empty text gives that text, so both cases can be tested.
EnvironmentReader Environment(std::map<std::string, std::string> variables) {
    return [variables = std::move(variables)](std::string_view name) -> std::optional<std::string> {
        const auto found = variables.find(std::string(name));
        if (found == variables.end()) return std::nullopt;
        return found->second;
    };
}

TEST(ServerDefines, DefaultsWithoutVariables) {
    const auto read = ServerDefines::Read(Environment({}));
    ASSERT_TRUE(std::holds_alternative<ServerDefines>(read));
    const auto& defines = std::get<ServerDefines>(read);
    EXPECT_FALSE(defines.useGRPC);
    EXPECT_EQ(defines.rpcReqTimeout, 5000);
    EXPECT_EQ(defines.etcdPrefix, "torvane/");
    EXPECT_EQ(defines.stack, "default");
    EXPECT_EQ(defines.etcdAddr, "http://localhost:2379");
    EXPECT_EQ(defines.natsAddr, "http://localhost:4222");
    EXPECT_EQ(defines.etcdHeartbeatTTLSec, 30);
    EXPECT_EQ(defines.grpcPort, "3434");
    EXPECT_EQ(defines.grpcServerMaxNumberOfRpcs, 2147483647);
    EXPECT_EQ(defines.grpcHost, MachineName());
}

TEST(ServerDefines, VariablesReplaceDefaultsOnlyWhenNotEmpty) {
    const auto read = ServerDefines::Read(Environment({{"QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_ENABLED", "TRUE"},
                                                       {"QUILLET_SERVER_STACK", ""},
                                                       {"ETCD_HEARTBEAT_TTL", "7"},
                                                       {"ETCD_LOG_SYNC", "tRuE"},
                                                       {"QUILLET_LUMORA_CLUSTER_SD_ETCD_PREFIX", "blue/"}}));
    ASSERT_TRUE(std::holds_alternative<ServerDefines>(read));
    const auto& defines = std::get<ServerDefines>(read);
    EXPECT_TRUE(defines.useGRPC);
    EXPECT_EQ(defines.stack, "default");
    EXPECT_EQ(defines.etcdHeartbeatTTLSec, 7);
    EXPECT_TRUE(defines.etcdLogServerSync);
    EXPECT_EQ(defines.etcdPrefix, "blue/");

    // std::get throws if Read returned an error, so this also shows that an empty switch counts as
    // unset and not as unparsable.
    const auto empty = ServerDefines::Read(Environment({{"QUILLET_LUMORA_CLUSTER_RPC_SERVER_GRPC_ENABLED", ""}}));
    EXPECT_FALSE(std::get<ServerDefines>(empty).useGRPC);
}

TEST(ServerDefines, UnparsableValueIsAnErrorNamingTheVariable) {
    struct Case {
        const char* variable;
        const char* value;
    };
    // "2 " fails on its trailing space, and 2147483648 is one past the largest signed 32-bit
    // value.
    for (const auto& [variable, value] : {Case{"RPC_REQ_TIMEOUT", "abc"}, Case{"ETCD_RETRIES", "2 "}, Case{"GRPC_MAX_RPCS", "2147483648"},
                                          Case{"ETCD_LOG_HEARTBEAT", "yes"}}) {
        const auto read = ServerDefines::Read(Environment({{variable, value}}));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << variable;
        EXPECT_NE(std::get<std::string>(read).find(variable), std::string::npos) << std::get<std::string>(read);
    }
}

TEST(ServerDefines, IntegerTextParsesWhole) {
    EXPECT_EQ(ParseInt32("9000"), 9000);
    EXPECT_EQ(ParseInt32("-12"), -12);
    EXPECT_EQ(ParseInt32("+5"), 5);
    // The literal is a long long because 2147483648 does not fit an int before the minus is
    // applied.
    EXPECT_EQ(ParseInt32("-2147483648"), -2147483648LL);
    EXPECT_FALSE(ParseInt32(""));
    EXPECT_FALSE(ParseInt32("12a"));
    EXPECT_FALSE(ParseInt32("0x10"));
}

}  // namespace
}  // namespace torvane
