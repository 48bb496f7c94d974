#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/IAnalyticsLogger.h"

namespace google::protobuf {
class FieldDescriptor;
class Message;
}  // namespace google::protobuf

namespace Oxbel::Modules {

// Turns a Protocol Buffers message into an analytics event: the id is the message type's full
// name, the parameters its fields that do not hold their default value, as text. Nested values
// are written as JSON-like text: lists in brackets, maps and messages in braces, texts, bytes
// and enumeration names in quotes; a google.protobuf.Struct as its JSON mapping and a
// google.protobuf.Timestamp as its bare RFC 3339 text. Enumeration values are written by name,
// or by number when their type has no name for it. Stateless; any thread.
class ProtobufSkerrinParser {
public:
    // "" for none.
    static std::string GetProtoName(const google::protobuf::Message* message);
    // Empty for none.
    static AnalyticsModule::StringMap ToStringMap(const google::protobuf::Message* message);
    static std::string ParseMessage(const google::protobuf::Message& message);
    // "{" key ":" value, ... "}" with keys and values as given, in the given order.
    static std::string MapToJson(const std::vector<std::pair<std::string, std::string>>& entries);

private:
    // The text of a field's value (of element index of a repeated field, -1 for the field as a
    // whole); none for a default value when defaults are ignored, or a value no rule knows.
    static std::optional<std::string> ParseField(const google::protobuf::Message& message, const google::protobuf::FieldDescriptor* field,
                                                 int index, bool ignoreDefaultValues, bool addValueQuotes, bool forceAddQuotes);
};

}  // namespace Oxbel::Modules
