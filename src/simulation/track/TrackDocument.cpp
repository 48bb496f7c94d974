/*
 * Turns the JSON text of a track into a TrackDefinition, or into one error text naming the first
 * member at fault. ParseText makes the JSON tree and hands it to Parse, which runs ReadDefinition;
 * that calls a read function for each kind of nested element. These get a Reader that knows its
 * place in the document, so a fault deep inside is reported with its full path. A fault is thrown
 * as BadMember, which ends the reading at once, and Parse catches it.
 */
#include "simulation/track/TrackDocument.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace torvane {

using platform::engine::Vector3;
using Json = nlohmann::json;

namespace {

// Thrown inside the reader only; Parse turns it into the result's error text.
struct BadMember {
    std::string message;
};

// Checks and converts the members of one JSON object and puts that object's path in front of
// errors. It holds the path but not the JSON, so each call is given the object again. The readers
// of single values write to out only after their checks have passed; an absent optional member
// leaves out as the caller set it.
class Reader {
public:
    explicit Reader(std::string path) : _path(std::move(path)) {}

    [[noreturn]] void Fail(std::string_view member, std::string_view problem) const {
        throw BadMember{Qualified(member) + " " + std::string(problem)};
    }

    // Joins path and member with a dot: path segments[3] and member startAngle give
    // segments[3].startAngle. At the root the path is empty and the member stands alone; an empty
    // member means the value at the path itself, as for an array element.
    std::string Qualified(std::string_view member) const {
        if (member.empty()) return _path;
        return _path.empty() ? std::string(member) : _path + "." + std::string(member);
    }

    // An explicit null counts as absent, so it fails a required member and keeps the default of an
    // optional one. The returned pointer points into the document and is valid only while that
    // lives.
    const Json* Find(const Json& object, std::string_view member, bool required) const {
        const auto found = object.find(member);
        if (found == object.end() || found->is_null()) {
            if (required) Fail(member, "is missing");
            return nullptr;
        }
        return &*found;
    }

    void ReadInt(const Json& object, std::string_view member, std::int32_t& out, bool required = false) const {
        const Json* value = Find(object, member, required);
        if (value == nullptr) return;
        if (!value->is_number_integer()) Fail(member, "must be a whole number");
        const auto number = value->get<std::int64_t>();
        // Large unsigned values need their own check because the conversion to a signed 64-bit
        // number wraps: 18446744073709551615 would arrive as -1 and pass the range check below.
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            Fail(member, "is out of range");
        }
        if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
            Fail(member, "is out of range");
        }
        out = static_cast<std::int32_t>(number);
    }

    void ReadFloat(const Json& object, std::string_view member, float& out, bool required = false) const {
        const Json* value = Find(object, member, required);
        if (value == nullptr) return;
        if (!value->is_number()) Fail(member, "must be a number");
        const double number = value->get<double>();
        // The limit keeps the value well inside what a float can hold. Negative values down to
        // -1e7 pass, so callers that need a sign check it themselves.
        if (!std::isfinite(number) || std::fabs(number) > 1e7) Fail(member, "is out of range");
        out = static_cast<float>(number);
    }

    void ReadBool(const Json& object, std::string_view member, bool& out) const {
        const Json* value = Find(object, member, false);
        if (value == nullptr) return;
        if (!value->is_boolean()) Fail(member, "must be true or false");
        out = value->get<bool>();
    }

    void ReadText(const Json& object, std::string_view member, std::string& out, bool required = false) const {
        const Json* value = Find(object, member, required);
        if (value == nullptr) return;
        if (!value->is_string()) Fail(member, "must be a text");
        out = value->get<std::string>();
    }

    // Each component is optional on its own: an object with only y changes y and keeps the x and z
    // already in out. ReadIntVector differs in that all three must be there.
    void ReadVector(const Json& object, std::string_view member, Vector3& out) const {
        const Json* value = Find(object, member, false);
        if (value == nullptr) return;
        if (!value->is_object()) Fail(member, "must be an object with x, y and z");
        const Reader inner(Qualified(member));
        inner.ReadFloat(*value, "x", out.x);
        inner.ReadFloat(*value, "y", out.y);
        inner.ReadFloat(*value, "z", out.z);
    }

    void ReadIntVector(const Json& object, std::string_view member, Vector3Int& out, bool required) const {
        const Json* value = Find(object, member, required);
        if (value == nullptr) return;
        if (!value->is_object()) Fail(member, "must be an object with x, y and z");
        const Reader inner(Qualified(member));
        inner.ReadInt(*value, "x", out.x, true);
        inner.ReadInt(*value, "y", out.y, true);
        inner.ReadInt(*value, "z", out.z, true);
    }

    // Replaces the content of out only when the member is present. readElement gets a reader whose
    // path carries the index, such as triggers[0].tags[1], and the element itself, whose type it
    // must check because only the array is checked here.
    template <typename Element, typename ReadElement>
    void ReadArray(const Json& object, std::string_view member, std::vector<Element>& out, bool required, ReadElement readElement) const {
        const Json* value = Find(object, member, required);
        if (value == nullptr) return;
        if (!value->is_array()) Fail(member, "must be an array");
        out.clear();
        out.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            const Reader inner(Qualified(member) + "[" + std::to_string(i) + "]");
            out.push_back(readElement(inner, (*value)[i]));
        }
    }

    // Has to run before members are looked up: in a value that is not an object the lookup finds
    // nothing, and optional members would silently keep their defaults.
    void RequireObject(const Json& value) const {
        if (!value.is_object()) {
            throw BadMember{(_path.empty() ? std::string("the document") : _path) + " must be an object"};
        }
    }

private:
    std::string _path;
};

ArtSlot ReadArtSlot(const Reader& reader, const Json& json) {
    reader.RequireObject(json);
    ArtSlot slot;
    reader.ReadText(json, "name", slot.name);
    reader.ReadVector(json, "position", slot.position);
    reader.ReadVector(json, "rotation", slot.rotation);
    reader.ReadVector(json, "scale", slot.scale);
    reader.ReadInt(json, "repeat", slot.repeat);
    reader.ReadFloat(json, "interval", slot.interval);
    reader.ReadInt(json, "kit", slot.kit);
    reader.ReadInt(json, "art", slot.art);
    reader.ReadVector(json, "randomPosition", slot.randomPosition);
    reader.ReadVector(json, "randomRotation", slot.randomRotation);
    reader.ReadVector(json, "randomScale", slot.randomScale);
    // Caps the instances one slot can produce, as the renderer loops repeat times in every frame.
    // Only the upper end is bounded; zero or less places nothing in that loop.
    if (slot.repeat > TrackDocumentLimits::kMaxArtRepeat) reader.Fail("repeat", "is out of range");
    return slot;
}

// Positions, angles, curvatures and widths at both ends are required; tilts, slopes, offsets and
// the tangents fall back to the defaults of TrackSegment. Widths are only read here, and
// ReadDefinition checks their sign.
TrackSegment ReadSegment(const Reader& reader, const Json& json) {
    reader.RequireObject(json);
    TrackSegment segment;
    reader.ReadInt(json, "id", segment._id);
    reader.ReadArray(json, "artSlots", segment._artSlots, false, ReadArtSlot);
    reader.ReadIntVector(json, "startPosition", segment._startPosition, true);
    reader.ReadInt(json, "startTilt", segment._startTilt);
    reader.ReadInt(json, "startTiltTangent", segment._startTiltTangent);
    reader.ReadInt(json, "startSlope", segment._startSlope);
    reader.ReadInt(json, "startCurvature", segment._startCurvature, true);
    reader.ReadInt(json, "startAngle", segment._startAngle, true);
    reader.ReadIntVector(json, "endPosition", segment._endPosition, true);
    reader.ReadInt(json, "endTilt", segment._endTilt);
    reader.ReadInt(json, "endTiltTangent", segment._endTiltTangent);
    reader.ReadInt(json, "endSlope", segment._endSlope);
    reader.ReadInt(json, "endAngle", segment._endAngle, true);
    reader.ReadInt(json, "endCurvature", segment._endCurvature, true);
    reader.ReadInt(json, "startWidth", segment._startWidth, true);
    reader.ReadInt(json, "startWidthTangent", segment._startWidthTangent);
    reader.ReadInt(json, "endWidth", segment._endWidth, true);
    reader.ReadInt(json, "endWidthTangent", segment._endWidthTangent);
    reader.ReadInt(json, "startOffset", segment._startOffset);
    reader.ReadInt(json, "startOffsetTangent", segment._startOffsetTangent);
    reader.ReadInt(json, "endOffset", segment._endOffset);
    reader.ReadInt(json, "endOffsetTangent", segment._endOffsetTangent);
    return segment;
}

ArtObject ReadArtObject(const Reader& reader, const Json& json) {
    reader.RequireObject(json);
    ArtObject art;
    reader.ReadText(json, "name", art.name);
    reader.ReadInt(json, "id", art.id, true);
    reader.ReadText(json, "mesh", art.mesh);
    reader.ReadText(json, "material", art.material);
    return art;
}

std::string ReadTag(const Reader& reader, const Json& json) {
    if (!json.is_string()) reader.Fail("", "must be a text");
    return json.get<std::string>();
}

UniqueId ReadSurfaceId(const Reader& reader, const Json& json) {
    UniqueId id;
    // The type test has to come first, since get on a value that is not a string throws the JSON
    // library's own exception, which Parse does not catch.
    if (!json.is_string() || !UniqueId::TryParse(json.get<std::string>(), id)) reader.Fail("", "is not a surface id");
    return id;
}

TrackTriggerDefinition ReadTrigger(const Reader& reader, const Json& json) {
    reader.RequireObject(json);
    TrackTriggerDefinition trigger;
    reader.ReadText(json, "name", trigger.name, true);
    reader.ReadFloat(json, "distance", trigger.distance, true);
    reader.ReadArray(json, "tags", trigger.tags, true, ReadTag);
    reader.ReadBool(json, "enter", trigger.enter);
    reader.ReadBool(json, "stay", trigger.stay);
    reader.ReadBool(json, "exit", trigger.exit);
    reader.ReadBool(json, "active", trigger.active);
    return trigger;
}

TrackDefinition ReadDefinition(const Json& json) {
    const Reader reader("");
    reader.RequireObject(json);
    TrackDefinition definition;
    std::string id;
    reader.ReadText(json, "id", id, true);
    if (!UniqueId::TryParse(id, definition.id) || definition.id == UniqueId::Empty) reader.Fail("id", "is not a track id");
    reader.ReadText(json, "title", definition.title);
    reader.ReadText(json, "sceneName", definition.sceneName, true);
    reader.ReadBool(json, "isCircuit", definition.isCircuit);
    reader.ReadBool(json, "countLaps", definition.countLaps);
    // The limits are checked only when the member is present, as the defaults already meet them,
    // for example a spacing of 2 against the minimum of 0.5.
    if (const Json* road = reader.Find(json, "road", false)) {
        const Reader inner("road");
        inner.RequireObject(*road);
        inner.ReadFloat(*road, "sampleSpacing", definition.road.sampleSpacing);
        inner.ReadFloat(*road, "kerbWidth", definition.road.kerbWidth);
        inner.ReadFloat(*road, "wallHeight", definition.road.wallHeight);
        inner.ReadFloat(*road, "runOff", definition.road.runOff);
        inner.ReadFloat(*road, "startLine", definition.road.startLine);
        if (definition.road.sampleSpacing < TrackDocumentLimits::kMinSampleSpacing) inner.Fail("sampleSpacing", "is out of range");
        if (definition.road.kerbWidth < 0.0f) inner.Fail("kerbWidth", "is out of range");
        if (!(definition.road.wallHeight > 0.0f)) inner.Fail("wallHeight", "is out of range");
        if (definition.road.runOff < 0.0f) inner.Fail("runOff", "is out of range");
        if (definition.road.startLine < 0.0f) inner.Fail("startLine", "is out of range");
    }
    reader.ReadArray(json, "surfaces", definition.surfaces, false, ReadSurfaceId);
    reader.ReadArray(json, "artKit", definition.artKit, false, ReadArtObject);
    reader.ReadArray(json, "triggers", definition.triggers, false, ReadTrigger);
    reader.ReadArray(json, "segments", definition.segments, true, ReadSegment);
    if (definition.segments.empty()) reader.Fail("segments", "is empty");
    if (definition.segments.size() > TrackDocumentLimits::kMaxSegments) reader.Fail("segments", "has too many entries");
    // The array has been read by now, so the element's path is put together by hand, giving for
    // instance: segments[2] needs a positive start and end width.
    for (std::size_t i = 0; i < definition.segments.size(); ++i) {
        const TrackSegment& segment = definition.segments[i];
        if (segment._startWidth <= 0 || segment._endWidth <= 0) {
            reader.Fail("segments[" + std::to_string(i) + "]", "needs a positive start and end width");
        }
    }
    return definition;
}

}  // namespace

TrackDocument::Result TrackDocument::Parse(const Json& json) {
    // Only BadMember is caught. The read functions test a value's type before converting it, so
    // bad data does not raise the JSON library's type errors.
    try {
        return {ReadDefinition(json), {}};
    } catch (const BadMember& bad) {
        return {std::nullopt, bad.message};
    }
}

TrackDocument::Result TrackDocument::ParseText(std::string_view text) {
    // The last argument turns off the library's exceptions: bad syntax gives a discarded value
    // instead, which has to be tested before Parse sees it.
    const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
    if (json.is_discarded()) {
        return {std::nullopt, "the document is not valid JSON"};
    }
    return Parse(json);
}

}  // namespace torvane
