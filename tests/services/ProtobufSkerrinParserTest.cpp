/*
 * Checks how a protobuf message becomes analytics text: an event name, a flat map of strings, and
 * one JSON-like string. The fixture parses a schema held as text, builds it into its own
 * descriptor pool, and makes messages from text format through a dynamic factory, so no generated
 * Event or Player class is needed. Each test feeds such a message to the static parser methods and
 * compares the exact output. The schema has to be built before a message can be made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/struct.pb.h>
#include <google/protobuf/text_format.h>
#include <google/protobuf/timestamp.pb.h>

#include "services/ProtobufSkerrinParser.h"

namespace Oxbel::Modules {
namespace {

namespace pb = google::protobuf;

// The event schema as protoc would describe it; Player declares its fields out of number order.
constexpr const char* kSchema = R"pb(
    name: "events.proto"
    package: "torvane.test"
    syntax: "proto3"
    dependency: "google/protobuf/timestamp.proto"
    dependency: "google/protobuf/struct.proto"
    enum_type {
      name: "Kind"
      value { name: "KIND_NONE" number: 0 }
      value { name: "KIND_CHEST" number: 1 }
    }
    message_type {
      name: "Player"
      field { name: "tags" number: 3 label: LABEL_REPEATED type: TYPE_STRING }
      field { name: "name" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
      field { name: "level" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
    }
    message_type {
      name: "Event"
      field { name: "kind" number: 1 label: LABEL_OPTIONAL type: TYPE_ENUM type_name: ".torvane.test.Kind" }
      field { name: "player" number: 2 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".torvane.test.Player" }
      field { name: "at" number: 3 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".google.protobuf.Timestamp" }
      field { name: "ratio" number: 4 label: LABEL_OPTIONAL type: TYPE_DOUBLE }
      field { name: "ok" number: 5 label: LABEL_OPTIONAL type: TYPE_BOOL }
      field { name: "blob" number: 6 label: LABEL_OPTIONAL type: TYPE_BYTES }
      field { name: "counts" number: 7 label: LABEL_REPEATED type: TYPE_MESSAGE type_name: ".torvane.test.Event.CountsEntry" }
      field { name: "extra" number: 8 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".google.protobuf.Struct" }
      field { name: "empty" number: 9 label: LABEL_OPTIONAL type: TYPE_MESSAGE type_name: ".torvane.test.Player" }
      field { name: "kinds" number: 10 label: LABEL_REPEATED type: TYPE_ENUM type_name: ".torvane.test.Kind" }
      nested_type {
        name: "CountsEntry"
        field { name: "key" number: 1 label: LABEL_OPTIONAL type: TYPE_STRING }
        field { name: "value" number: 2 label: LABEL_OPTIONAL type: TYPE_INT32 }
        options { map_entry: true }
      }
    }
)pb";

class ProtobufSkerrinParserTest : public ::testing::Test {
protected:
    // Builds the schema for each test. A fatal assertion here makes gtest skip the test body, so
    // Make never runs against a pool that lacks the schema.
    void SetUp() override {
        // The well-known types come from the run time's own pool.
        pb::Timestamp::descriptor();
        // Referring to both descriptors keeps their generated code linked in. BuildFile returns
        // null if a dependency listed in the schema can't be found.
        pb::Struct::descriptor();
        pb::FileDescriptorProto file;
        ASSERT_TRUE(pb::TextFormat::ParseFromString(kSchema, &file));
        ASSERT_NE(pool.BuildFile(file), nullptr);
        // Types found in the generated pool, here Timestamp and Struct, then get their compiled
        // classes, while Event and Player stay dynamic.
        factory.SetDelegateToGeneratedFactory(true);
    }

    // Takes a full type name that the pool must know, since the lookup result goes to the factory
    // unchecked. Text that fails to parse marks the test as failed but still returns the message.
    // The message must not outlive the factory that supplied its prototype.
    std::unique_ptr<pb::Message> Make(const std::string& type, const std::string& text) {
        const pb::Descriptor* descriptor = pool.FindMessageTypeByName(type);
        std::unique_ptr<pb::Message> message(factory.GetPrototype(descriptor)->New());
        EXPECT_TRUE(pb::TextFormat::ParseFromString(text, message.get())) << text;
        return message;
    }

    // Names missing here are looked up in the generated pool beneath. The pool is declared before
    // the factory so that it is destroyed after it, as the factory's prototypes use its
    // descriptors.
    pb::DescriptorPool pool{pb::DescriptorPool::generated_pool()};
    pb::DynamicMessageFactory factory{&pool};
};

TEST_F(ProtobufSkerrinParserTest, NamesTheEventAfterTheTypeAndWritesTopLevelValuesBare) {
    const auto player = Make("torvane.test.Player", R"(name: "abc" level: 3 tags: "x" tags: "y")");
    EXPECT_EQ(ProtobufSkerrinParser::GetProtoName(player.get()), "torvane.test.Player");
    // A top-level string stands without quotes, but the same kind of value inside a list is
    // quoted.
    EXPECT_EQ(ProtobufSkerrinParser::ToStringMap(player.get()),
              (AnalyticsModule::StringMap{{"name", "abc"}, {"level", "3"}, {"tags", R"(["x","y"])"}}));
    EXPECT_EQ(ProtobufSkerrinParser::GetProtoName(nullptr), "");
    EXPECT_TRUE(ProtobufSkerrinParser::ToStringMap(nullptr).empty());
}

TEST_F(ProtobufSkerrinParserTest, WritesNestedValuesAsJsonLikeTextAndLeavesDefaultsOut) {
    const auto event = Make("torvane.test.Event", R"(
        kind: KIND_CHEST
        player { name: "abc" level: 3 tags: "x" tags: "y" }
        at { seconds: 1767225600 }
        ratio: 0.1
        ok: true
        blob: "hi"
        counts { key: "a" value: 1 }
        extra { fields { key: "k" value { string_value: "v" } } }
        empty {}
        kinds: KIND_NONE kinds: KIND_CHEST
    )");
    // Nested fields come out in number order, so name precedes tags. The bytes "hi" become base64
    // "aGk=", and 1767225600 seconds are 20454 whole days after 1970-01-01. A submessage that is
    // set but empty still yields "{}", and a zero enum value is kept inside a list. The counts
    // field prints as an object because its entry type sets map_entry.
    EXPECT_EQ(ProtobufSkerrinParser::ToStringMap(event.get()), (AnalyticsModule::StringMap{
                                                                   {"kind", "KIND_CHEST"},
                                                                   {"player", R"({"name":"abc","level":3,"tags":["x","y"]})"},
                                                                   {"at", "2026-01-01T00:00:00Z"},
                                                                   {"ratio", "0.1"},
                                                                   {"ok", "true"},
                                                                   {"blob", "aGk="},
                                                                   {"counts", R"({"a":1})"},
                                                                   {"extra", R"({"k":"v"})"},
                                                                   {"empty", "{}"},
                                                                   {"kinds", R"(["KIND_NONE","KIND_CHEST"])"},
                                                               }));
    // Nested, a timestamp stands bare and zero values are left out.
    const auto outer = Make("torvane.test.Event", R"(player { name: "" level: 0 } at { seconds: 1767225600 })");
    // The player was set, so its key stays even though both of its fields are dropped.
    EXPECT_EQ(ProtobufSkerrinParser::ParseMessage(*outer), R"({"player":{},"at":2026-01-01T00:00:00Z})");
}

TEST_F(ProtobufSkerrinParserTest, AMessageOfDefaultsGivesNoParameters) {
    // These proto3 scalars have no presence, so writing the default value explicitly is the same
    // as not setting the field.
    const auto event = Make("torvane.test.Event", R"(kind: KIND_NONE ratio: 0 ok: false blob: "")");
    EXPECT_TRUE(ProtobufSkerrinParser::ToStringMap(event.get()).empty());
}

}  // namespace
}  // namespace Oxbel::Modules
