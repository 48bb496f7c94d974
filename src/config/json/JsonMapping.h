#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/OrderedMap.h"
#include "config/json/DateTimeText.h"
#include "config/json/EnumText.h"
#include "foundation/core/UniqueId.h"

namespace torvane {

// The game's JSON mapping. Every record that is read or written has one field table, a
// specialisation of JsonMap<T> with a static Fields() that lists (JSON name, member) pairs in
// member order: the name is the member's own name with one leading underscore removed.
// Reading fills only the members whose names the object holds (absent members keep the
// record's defaults, unknown names are ignored); writing emits every listed member in table
// order. Enumerations travel by member name, dates as ISO 8601 UTC text, ids as their
// lower-case text.
using Json = nlohmann::ordered_json;

template <typename T>
struct JsonMap;

// A value that cannot be read as its member. Path() says where it is, from the document's
// root: member names and array positions ("cars", "[2]", "id"); what() is the path and the
// problem, "cars[2].id: Unrecognized format". Original() is the error the value's reader
// threw (none for a document nested too deeply).
class JsonReadError : public std::exception {
public:
    JsonReadError(std::vector<std::string> path, std::string problem, std::exception_ptr original = nullptr);

    const std::vector<std::string>& Path() const { return _path; }
    const std::string& Problem() const { return _problem; }
    const std::exception_ptr& Original() const { return _original; }
    const char* what() const noexcept override { return _message.c_str(); }

    // The same error seen from one level further out.
    void Prepend(std::string segment);

    // "cars[2].id" for ("cars", "[2]", "id").
    static std::string JoinPath(const std::vector<std::string>& path, std::size_t first = 0, std::size_t count = std::string::npos);

private:
    std::vector<std::string> _path;
    std::string _problem;
    std::exception_ptr _original;
    std::string _message;
};

// Deeper nesting than any configuration needs is refused before parsing, so that no reader
// recurses without bound.
inline constexpr int MaxJsonDepth = 64;

// Throws a JsonReadError when the text nests arrays and objects deeper than MaxJsonDepth.
void CheckJsonDepth(std::string_view text);

template <typename T>
concept JsonRecord = requires { JsonMap<T>::Fields(); };

template <typename Owner, typename Member>
struct JsonField {
    std::string_view name;
    Member Owner::*member;
};

template <typename Owner, typename Member>
constexpr JsonField<Owner, Member> Field(std::string_view name, Member Owner::*member) {
    return {name, member};
}

// How one kind of value is read from and written to JSON.
template <typename T>
struct JsonCodec;

// How one kind of map key is read from and written to a JSON member name.
template <typename K>
struct JsonKeyCodec;

template <typename T>
void ReadJsonValue(const Json& json, T& out) {
    JsonCodec<T>::Read(json, out);
}

template <typename T>
Json WriteJsonValue(const T& value) {
    return JsonCodec<T>::Write(value);
}

// Parses the text into an existing object; a value that cannot be read throws a
// JsonReadError that says where it is. Parse errors propagate as they are.
template <typename T>
void ReadJsonTextWithPath(std::string_view text, T& out) {
    CheckJsonDepth(text);
    const Json json = Json::parse(text.begin(), text.end());
    ReadJsonValue(json, out);
}

// Parses the text into an existing object (records that cannot be copied); parse and mapping
// errors propagate with the type their reader gave them.
template <typename T>
void ReadJsonText(std::string_view text, T& out) {
    try {
        ReadJsonTextWithPath(text, out);
    } catch (const JsonReadError& error) {
        if (error.Original()) std::rethrow_exception(error.Original());
        throw;
    }
}

// Parses the text and reads it as a new T; parse and mapping errors propagate.
template <typename T>
T ReadJsonText(std::string_view text) {
    T value{};
    ReadJsonText(text, value);
    return value;
}

template <typename T>
std::string WriteJsonText(const T& value) {
    return WriteJsonValue(value).dump();
}

namespace json_detail {

[[noreturn]] inline void TypeMismatch(std::string_view expected, const Json& json) {
    throw std::invalid_argument("JSON value of type " + std::string(json.type_name()) + " cannot be read as " + std::string(expected));
}

// Runs read; an error inside it is reported one path segment further out.
template <typename Read>
void Within(std::string segment, Read&& read) {
    try {
        read();
    } catch (JsonReadError& error) {
        error.Prepend(std::move(segment));
        throw;
    } catch (const std::exception& error) {
        throw JsonReadError({std::move(segment)}, error.what(), std::current_exception());
    }
}

inline std::string Position(std::size_t index) { return "[" + std::to_string(index) + "]"; }

}  // namespace json_detail

template <>
struct JsonCodec<bool> {
    static void Read(const Json& json, bool& out) {
        if (!json.is_boolean()) json_detail::TypeMismatch("a boolean", json);
        out = json.get<bool>();
    }
    static Json Write(bool value) { return value; }
};

template <typename T>
    requires(std::integral<T> && !std::same_as<T, bool>)
struct JsonCodec<T> {
    static void Read(const Json& json, T& out) {
        if (json.is_number_integer()) {
            if (json.is_number_unsigned()) {
                const auto value = json.get<std::uint64_t>();
                if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) OutOfRange();
                out = static_cast<T>(value);
                return;
            }
            const auto value = json.get<std::int64_t>();
            if (!InRange(static_cast<long double>(value))) OutOfRange();
            out = static_cast<T>(value);
            return;
        }
        if (json.is_number_float()) {
            // A fractional number goes to the nearest integer, a half to the even one.
            const double rounded = std::nearbyint(json.get<double>());
            if (!std::isfinite(rounded) || !InRange(static_cast<long double>(rounded))) OutOfRange();
            out = static_cast<T>(rounded);
            return;
        }
        json_detail::TypeMismatch("an integer", json);
    }
    static Json Write(T value) { return value; }

private:
    static bool InRange(long double value) {
        return value >= static_cast<long double>(std::numeric_limits<T>::min()) &&
               value <= static_cast<long double>(std::numeric_limits<T>::max());
    }
    [[noreturn]] static void OutOfRange() { throw std::out_of_range("Value was either too large or too small for the integer type."); }
};

template <std::floating_point T>
struct JsonCodec<T> {
    static void Read(const Json& json, T& out) {
        if (!json.is_number()) json_detail::TypeMismatch("a number", json);
        const double value = json.get<double>();
        // Beyond the type's range a number reads as an infinity, which the readers of such
        // values refuse.
        if (std::abs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            out = value > 0.0 ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
            return;
        }
        out = static_cast<T>(value);
    }
    static Json Write(T value) { return value; }
};

template <>
struct JsonCodec<std::string> {
    static void Read(const Json& json, std::string& out) {
        if (json.is_null()) {
            out.clear();
            return;
        }
        if (!json.is_string()) json_detail::TypeMismatch("a text", json);
        out = json.get<std::string>();
    }
    static Json Write(const std::string& value) { return value; }
};

template <NamedEnum E>
struct JsonCodec<E> {
    static void Read(const Json& json, E& out) {
        if (json.is_string()) {
            out = ParseEnum<E>(json.get_ref<const std::string&>());
            return;
        }
        if (json.is_number_integer()) {
            out = EnumFromNumber<E>(json.get<std::int64_t>());
            return;
        }
        json_detail::TypeMismatch("an enumeration member", json);
    }
    static Json Write(E value) { return EnumName(value); }
};

template <>
struct JsonCodec<DateTime> {
    static void Read(const Json& json, DateTime& out) {
        if (!json.is_string()) json_detail::TypeMismatch("a date text", json);
        out = ParseIso8601Utc(json.get_ref<const std::string&>());
    }
    static Json Write(DateTime value) { return FormatIso8601Utc(value); }
};

template <typename T>
struct JsonCodec<std::optional<T>> {
    static void Read(const Json& json, std::optional<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        T value{};
        ReadJsonValue(json, value);
        out = std::move(value);
    }
    static Json Write(const std::optional<T>& value) { return value ? WriteJsonValue(*value) : Json(); }
};

// An absent record: null reads as none; anything else is read into a new object.
template <typename T>
struct JsonCodec<std::shared_ptr<T>> {
    static void Read(const Json& json, std::shared_ptr<T>& out) {
        if (json.is_null()) {
            out.reset();
            return;
        }
        auto value = std::make_shared<std::remove_const_t<T>>();
        ReadJsonValue(json, *value);
        out = std::move(value);
    }
    static Json Write(const std::shared_ptr<T>& value) { return value ? WriteJsonValue(*value) : Json(); }
};

template <typename T>
struct JsonCodec<std::vector<T>> {
    static void Read(const Json& json, std::vector<T>& out) {
        out.clear();
        if (json.is_null()) return;
        if (!json.is_array()) json_detail::TypeMismatch("an array", json);
        out.reserve(json.size());
        for (const auto& element : json) {
            T value{};
            json_detail::Within(json_detail::Position(out.size()), [&] { ReadJsonValue(element, value); });
            out.push_back(std::move(value));
        }
    }
    static Json Write(const std::vector<T>& values) {
        Json array = Json::array();
        for (const auto& value : values) array.push_back(WriteJsonValue(value));
        return array;
    }
};

template <>
struct JsonKeyCodec<std::string> {
    static std::string Read(const std::string& name) { return name; }
    static std::string Write(const std::string& key) { return key; }
};

template <NamedEnum E>
struct JsonKeyCodec<E> {
    static E Read(const std::string& name) { return ParseEnum<E>(name); }
    static std::string Write(E key) { return EnumName(key); }
};

template <typename T>
    requires(std::integral<T> && !std::same_as<T, bool>)
struct JsonKeyCodec<T> {
    static T Read(const std::string& name) {
        CheckJsonDepth(name);
        T value{};
        ReadJsonValue(Json::parse(name), value);
        return value;
    }
    static std::string Write(T key) { return std::to_string(key); }
};

namespace json_detail {

// Reads every member of an object as a key and a value and hands them to insert.
template <typename K, typename V, typename Insert>
void ReadMap(const Json& json, Insert insert) {
    if (json.is_null()) return;
    if (!json.is_object()) TypeMismatch("an object", json);
    // Named copies of the item: clang before 16 cannot capture structured bindings.
    for (const auto& item : json.items()) {
        const std::string& name = item.key();
        const Json& element = item.value();
        json_detail::Within(name, [&] {
            K key = JsonKeyCodec<K>::Read(name);
            V value{};
            ReadJsonValue(element, value);
            insert(std::move(key), std::move(value));
        });
    }
}

}  // namespace json_detail

template <typename K, typename V>
struct JsonCodec<OrderedMap<K, V>> {
    static void Read(const Json& json, OrderedMap<K, V>& out) {
        out.Clear();
        json_detail::ReadMap<K, V>(json, [&](K key, V value) { out.Set(std::move(key), std::move(value)); });
    }
    static Json Write(const OrderedMap<K, V>& map) {
        Json object = Json::object();
        for (const auto& [key, value] : map) object[JsonKeyCodec<K>::Write(key)] = WriteJsonValue(value);
        return object;
    }
};

template <typename K, typename V>
struct JsonCodec<std::map<K, V>> {
    static void Read(const Json& json, std::map<K, V>& out) {
        out.clear();
        json_detail::ReadMap<K, V>(json, [&](K key, V value) { out.insert_or_assign(std::move(key), std::move(value)); });
    }
    static Json Write(const std::map<K, V>& map) {
        Json object = Json::object();
        for (const auto& [key, value] : map) object[JsonKeyCodec<K>::Write(key)] = WriteJsonValue(value);
        return object;
    }
};

// Ids travel as their text; the empty text is a format error ("Unrecognized format").
template <>
struct JsonCodec<UniqueId> {
    static void Read(const Json& json, UniqueId& out) {
        if (!json.is_string()) json_detail::TypeMismatch("an id text", json);
        out = UniqueId::Parse(json.get_ref<const std::string&>());
    }
    static Json Write(const UniqueId& value) { return value.ToString(); }
};

// An optional id: null and the empty text are none.
template <>
struct JsonCodec<std::optional<UniqueId>> {
    static void Read(const Json& json, std::optional<UniqueId>& out) {
        if (json.is_null() || (json.is_string() && json.get_ref<const std::string&>().empty())) {
            out.reset();
            return;
        }
        UniqueId value;
        JsonCodec<UniqueId>::Read(json, value);
        out = value;
    }
    static Json Write(const std::optional<UniqueId>& value) { return value ? Json(value->ToString()) : Json(); }
};

template <>
struct JsonKeyCodec<UniqueId> {
    static UniqueId Read(const std::string& name) { return UniqueId::Parse(name); }
    static std::string Write(const UniqueId& key) { return key.ToString(); }
};

// A JSON value kept as it is (remote-configuration payloads, calibration maps).
template <>
struct JsonCodec<Json> {
    static void Read(const Json& json, Json& out) { out = json; }
    static Json Write(const Json& value) { return value; }
};

template <JsonRecord T>
struct JsonCodec<T> {
    static void Read(const Json& json, T& out) {
        if constexpr (std::is_move_assignable_v<T>) {
            if (json.is_null()) {
                out = T{};
                return;
            }
        }
        if (!json.is_object()) json_detail::TypeMismatch("an object", json);
        std::apply([&](const auto&... fields) { (ReadField(json, out, fields), ...); }, JsonMap<T>::Fields());
    }

    static Json Write(const T& value) {
        Json object = Json::object();
        std::apply([&](const auto&... fields) { ((object[std::string(fields.name)] = WriteJsonValue(value.*(fields.member))), ...); },
                   JsonMap<T>::Fields());
        return object;
    }

private:
    template <typename Owner, typename Member>
    static void ReadField(const Json& json, T& out, const JsonField<Owner, Member>& field) {
        const auto found = json.find(field.name);
        if (found == json.end()) return;
        json_detail::Within(std::string(field.name), [&] { ReadJsonValue(*found, out.*(field.member)); });
    }
};

}  // namespace torvane
