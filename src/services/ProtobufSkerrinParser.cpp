/*
 * Turns a protobuf message into text parameters through reflection, so a new message type needs no
 * code here. ToStringMap makes one entry for each top-level field that holds something. ParseField
 * renders a field or one element of it, and hands nested messages to ParseMessage, which calls
 * ParseField again for their fields. MapToJson joins the finished pairs of both maps and messages
 * into an object.
 */
#include "services/ProtobufSkerrinParser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

namespace Oxbel::Modules {

namespace pb = google::protobuf;

namespace {

// Without a precision, to_chars writes the shortest text that reads back as the same value. T must
// stay the field's own type: 0.1f gives "0.1", but widened to double it would give a long tail of
// digits. The buffer is ample, as the shortest form of a double needs at most 24 characters.
template <typename T>
std::string RoundTrip(T value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

std::string Base64(const std::string& bytes) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    std::size_t i = 0;
    // Written as i + 2 because size() is unsigned and size() - 2 would wrap for short input. The
    // casts to unsigned char keep bytes from 0x80 up from being sign-extended into the
    // neighbouring bits.
    for (; i + 2 < bytes.size(); i += 3) {
        const auto n = (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += alphabet[(n >> 6) & 63];
        text += alphabet[n & 63];
    }
    // One or two bytes are left over and are padded to four characters. The single byte "M" (77)
    // gives indexes 19 and 16, so "TQ=="; "Ma" gives "TWE=".
    if (i < bytes.size()) {
        auto n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        text += alphabet[(n >> 18) & 63];
        text += alphabet[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        text += '=';
    }
    return text;
}

// The descriptor lists fields as declared in the .proto file. Sorting by number keeps the output
// order the same when declarations are moved. The pointers belong to the descriptor and are not to
// be freed.
std::vector<const pb::FieldDescriptor*> FieldsByNumber(const pb::Descriptor& descriptor) {
    std::vector<const pb::FieldDescriptor*> fields;
    for (int i = 0; i < descriptor.field_count(); ++i) fields.push_back(descriptor.field(i));
    std::sort(fields.begin(), fields.end(), [](const auto* a, const auto* b) { return a->number() < b->number(); });
    return fields;
}

// Bytes fields count as strings here, so their Base64 text is quoted too. Enums are quoted because
// they are written by name.
bool Quoted(const pb::FieldDescriptor& field) {
    const auto type = field.cpp_type();
    return type == pb::FieldDescriptor::CPPTYPE_STRING || type == pb::FieldDescriptor::CPPTYPE_ENUM;
}

}  // namespace

std::string ProtobufSkerrinParser::GetProtoName(const pb::Message* message) {
    return message ? message->GetDescriptor()->full_name() : std::string();
}

// Fields at their default are left out, and outer values carry no quotes since they are already
// strings. A level of 3 gives "3", a level of 0 gives no entry, and a repeated string with a and b
// gives ["a","b"].
AnalyticsModule::StringMap ProtobufSkerrinParser::ToStringMap(const pb::Message* message) {
    AnalyticsModule::StringMap parameters;
    if (!message) return parameters;
    for (const auto* field : FieldsByNumber(*message->GetDescriptor())) {
        auto text = ParseField(*message, field, -1, true, false, false);
        if (text && !text->empty()) parameters[field->name()] = std::move(*text);
    }
    return parameters;
}

// A negative index means the whole field; otherwise it picks one element of a repeated field. An
// empty optional tells the caller to leave the field out. forceAddQuotes quotes any kind of value,
// addValueQuotes only those for which Quoted is true, and the two never add quotes twice.
std::optional<std::string> ProtobufSkerrinParser::ParseField(const pb::Message& message, const pb::FieldDescriptor* field, int index,
                                                             bool ignoreDefaultValues, bool addValueQuotes, bool forceAddQuotes) {
    const pb::Reflection& reflection = *message.GetReflection();
    const bool repeated = field->is_repeated();
    if (repeated && index < 0) {
        const int count = reflection.FieldSize(message, field);
        if (count == 0 && ignoreDefaultValues) return std::nullopt;
        std::string text;
        // Reflection shows a map as a repeated field of entry messages, each with a key and a
        // value field.
        if (field->is_map()) {
            const auto* entry = field->message_type();
            std::vector<std::pair<std::string, std::string>> pairs;
            for (int i = 0; i < count; ++i) {
                const pb::Message& item = reflection.GetRepeatedMessage(message, field, i);
                // JSON keys must be strings, so the quotes are forced even for numbers: key 5 with
                // value "a" becomes {"5":"a"}. Defaults are kept on both sides, as a key or value
                // of 0 is real data.
                auto key = ParseField(item, entry->map_key(), -1, false, false, true);
                auto value = ParseField(item, entry->map_value(), -1, false, true, false);
                pairs.emplace_back(key.value_or(std::string()), value.value_or(std::string()));
            }
            text = MapToJson(pairs);
        } else {
            text = "[";
            for (int i = 0; i < count; ++i) {
                if (i > 0) text += ',';
                // Elements keep their defaults, or the list would lose positions: 0 and 5 give
                // [0,5].
                text += ParseField(message, field, i, false, true, false).value_or(std::string());
            }
            text += "]";
        }
        if (forceAddQuotes) return "\"" + text + "\"";
        return text;
    }

    std::string text;
    bool isDefault = false;
    const bool element = repeated;
    switch (field->cpp_type()) {
        case pb::FieldDescriptor::CPPTYPE_INT32: {
            const auto v = element ? reflection.GetRepeatedInt32(message, field, index) : reflection.GetInt32(message, field);
            text = std::to_string(v);
            isDefault = v == 0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_INT64: {
            const auto v = element ? reflection.GetRepeatedInt64(message, field, index) : reflection.GetInt64(message, field);
            text = std::to_string(v);
            isDefault = v == 0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT32: {
            const auto v = element ? reflection.GetRepeatedUInt32(message, field, index) : reflection.GetUInt32(message, field);
            text = std::to_string(v);
            isDefault = v == 0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_UINT64: {
            const auto v = element ? reflection.GetRepeatedUInt64(message, field, index) : reflection.GetUInt64(message, field);
            text = std::to_string(v);
            isDefault = v == 0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_DOUBLE: {
            const auto v = element ? reflection.GetRepeatedDouble(message, field, index) : reflection.GetDouble(message, field);
            text = RoundTrip(v);
            isDefault = v == 0.0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_FLOAT: {
            const auto v = element ? reflection.GetRepeatedFloat(message, field, index) : reflection.GetFloat(message, field);
            text = RoundTrip(v);
            isDefault = v == 0.0f;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_BOOL: {
            const bool v = element ? reflection.GetRepeatedBool(message, field, index) : reflection.GetBool(message, field);
            text = v ? "true" : "false";
            isDefault = !v;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_ENUM: {
            const int number = element ? reflection.GetRepeatedEnumValue(message, field, index) : reflection.GetEnumValue(message, field);
            // A number the enum does not define has no descriptor, so the number itself is written
            // in place of a name.
            const auto* value = field->enum_type()->FindValueByNumber(number);
            text = value ? value->name() : std::to_string(number);
            isDefault = number == 0;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_STRING: {
            const std::string v = element ? reflection.GetRepeatedString(message, field, index) : reflection.GetString(message, field);
            isDefault = v.empty();
            text = field->type() == pb::FieldDescriptor::TYPE_BYTES ? Base64(v) : v;
            break;
        }
        case pb::FieldDescriptor::CPPTYPE_MESSAGE: {
            // An unset message field holds no value, which is not a default one.
            if (!element && !reflection.HasField(message, field)) return std::nullopt;
            // isDefault stays false for messages, so one that is set but holds only defaults is
            // kept as "{}".
            text = ParseMessage(element ? reflection.GetRepeatedMessage(message, field, index) : reflection.GetMessage(message, field));
            break;
        }
    }
    // This must come before the quoting, since an empty string in quotes would no longer be empty
    // and would get past the callers' checks.
    if (ignoreDefaultValues && isDefault) return std::nullopt;
    if (forceAddQuotes) return "\"" + text + "\"";
    if (addValueQuotes && Quoted(*field)) return "\"" + text + "\"";
    return text;
}

// Builds the object from the fields that differ from their defaults, in number order. An id of 7
// and a name of "x" give {"id":7,"name":"x"}.
std::string ProtobufSkerrinParser::ParseMessage(const pb::Message& message) {
    const std::string& type = message.GetDescriptor()->full_name();
    // These two have a JSON form of their own in protobuf. Walking a Struct's fields would expose
    // its inner map and value wrappers instead of the plain object.
    if (type == "google.protobuf.Struct" || type == "google.protobuf.Timestamp") {
        std::string json;
        if (!pb::util::MessageToJsonString(message, &json).ok()) return "{}";
        if (type == "google.protobuf.Timestamp") json.erase(std::remove(json.begin(), json.end(), '"'), json.end());
        return json;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto* field : FieldsByNumber(*message.GetDescriptor())) {
        auto text = ParseField(message, field, -1, true, true, false);
        if (text && !text->empty()) pairs.emplace_back("\"" + field->name() + "\"", std::move(*text));
    }
    return MapToJson(pairs);
}

// Keys and values must arrive fully rendered, with any quotes in place. The vector preserves the
// caller's order, and no entries give "{}".
std::string ProtobufSkerrinParser::MapToJson(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string text = "{";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ',';
        text += entries[i].first + ":" + entries[i].second;
    }
    return text + "}";
}

}  // namespace Oxbel::Modules
