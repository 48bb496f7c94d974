/*
 * Builds small roads written in code and checks the race data, grid, ideal line, colliders,
 * triggers and warnings that come out, then the readers for surface catalogues and track files.
 * Most builder tests start from RoundedRectangle or OpenStraight, which are sound, and change a
 * copy, so that the warning they look for has a known cause. A flawed road still gives a track
 * with warnings attached, while a file that cannot be read or parsed gives an error and no result.
 * BuildLogged also collects the warnings sent to the log.
 */
#include "simulation/track/TrackBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Debug.h"
#include "simulation/track/TrackDocument.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Debug;
using platform::engine::LogType;
using platform::engine::Vector3;
using CurvePoint = TrackPoint::CurvePoint;

// One handle and one half width serve both ends. Angles are in degrees in the x-z plane: 0 heads
// along +x, 90 along +z. The handle has to fit the piece: these tests use 1667 for 50 m, 3333 for
// 100 m, 2209 for a quarter circle of radius 40 and 1105 for radius 20.
TrackSegment Piece(Vector3Int start, int startAngle, Vector3Int end, int endAngle, int handle, int halfWidth = 7) {
    TrackSegment segment;
    segment._startPosition = start;
    segment._endPosition = end;
    segment._startAngle = startAngle;
    segment._endAngle = endAngle;
    segment._startCurvature = handle;
    segment._endCurvature = handle;
    segment._startWidth = halfWidth;
    segment._endWidth = halfWidth;
    return segment;
}

// Four 100 m straights joined by quarter circles of radius 40, driven from the middle of the
// first straight at the origin along +x.
TrackDefinition RoundedRectangle() {
    TrackDefinition definition;
    definition.id = UniqueId::Parse("0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d");
    definition.sceneName = "Track_Test";
    const int arc = 2209;
    const int straight = 3333;
    // The last corner ends at 360 degrees and the piece after it starts at 0. This still counts as
    // a smooth joint, since the clean build expects no warnings.
    definition.segments = {Piece({0, 0, 0}, 0, {50, 0, 0}, 0, 1667),
                           Piece({50, 0, 0}, 0, {90, 0, 40}, 90, arc),
                           Piece({90, 0, 40}, 90, {90, 0, 140}, 90, straight),
                           Piece({90, 0, 140}, 90, {50, 0, 180}, 180, arc),
                           Piece({50, 0, 180}, 180, {-50, 0, 180}, 180, straight),
                           Piece({-50, 0, 180}, 180, {-90, 0, 140}, 270, arc),
                           Piece({-90, 0, 140}, 270, {-90, 0, 40}, 270, straight),
                           Piece({-90, 0, 40}, 270, {-50, 0, 0}, 360, arc),
                           Piece({-50, 0, 0}, 0, {0, 0, 0}, 0, 1667)};
    // Warnings name segments by id, so ids equal to the index make their texts predictable.
    for (std::size_t i = 0; i < definition.segments.size(); ++i) definition.segments[i]._id = static_cast<int>(i);
    return definition;
}

// A straight road of the given pieces of 100 m along +x.
TrackDefinition OpenStraight(int pieces) {
    // Only the id and scene name are kept from the circuit; its segments are replaced.
    TrackDefinition definition = RoundedRectangle();
    definition.isCircuit = false;
    definition.segments.clear();
    for (int i = 0; i < pieces; ++i) {
        definition.segments.push_back(Piece({100 * i, 0, 0}, 0, {100 * (i + 1), 0, 0}, 0, 3333));
        definition.segments.back()._id = i;
    }
    return definition;
}

struct Built {
    TrackBuilder::Result result;
    std::vector<std::string> logged;
};

Built BuildLogged(const TrackDefinition& definition) {
    Built built;
    // The sink holds a reference to the local built, so the earlier sink must be back in place
    // before this function returns.
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) {
        if (type == LogType::Warning) built.logged.emplace_back(text);
    });
    built.result = TrackBuilder::Build(definition);
    Debug::SetSink(previous);
    return built;
}

bool HasWarning(const BuiltTrack& track, std::string_view part) {
    for (const std::string& warning : track.warnings) {
        if (warning.find(part) != std::string::npos) return true;
    }
    return false;
}

TEST(TrackBuilderTest, CleanCircuitBuildsItsRaceData) {
    const Built built = BuildLogged(RoundedRectangle());
    ASSERT_TRUE(built.result) << built.result.error;
    const BuiltTrack& track = *built.result.track;
    EXPECT_TRUE(track.warnings.empty()) << track.warnings.front();
    EXPECT_TRUE(built.logged.empty());
    const TrackRaceData& race = track.race;
    EXPECT_TRUE(race.isCircuit);
    // The straights add up to 50 + 100 + 100 + 100 + 50 = 400 m and the four quarter circles to
    // one full circle of radius 40, about 251 m. The tolerance covers the chords between sampled
    // points being shorter than the arcs.
    EXPECT_NEAR(race.trackLength, 400.0f + 2.0f * 3.14159265f * 40.0f, 1.0f);
    EXPECT_EQ(race.centerPathVectors.size(), race.centerPathTrackPoints->size());
    EXPECT_EQ(race.idealPathVectors.size(), race.idealPathTrackPoints->size());
    EXPECT_EQ(race.spawnSlots.size(), 8u);
    int curves = 0;
    // Each curve has one point marked Last, so adding up the comparisons counts the four corners.
    for (const TrackPoint& point : *race.centerPathTrackPoints) curves += point.curvePoint == CurvePoint::Last;
    EXPECT_EQ(curves, 4);
    // The road, a wall piece every 16 sections on each side.
    EXPECT_EQ(track.colliders.front().tag, "Road");
    EXPECT_GT(track.colliders.size(), 3u);
    EXPECT_EQ(track.colliders.back().tag, "Wall");
    // Surface kinds come from a catalogue; without one they are neutral and warned about.
    EXPECT_TRUE(track.surfaces.empty());
}

TEST(TrackBuilderTest, GridStandsBehindTheLineInStaggeredPairs) {
    const auto result = TrackBuilder::Build(RoundedRectangle());
    ASSERT_TRUE(result);
    const auto& slots = result.track->race.spawnSlots;
    // Pole 6 m behind the line on the left of the road (+z when heading +x), every row 8 m
    // further back, the right-hand column 4 m behind its left-hand neighbour.
    for (int slot = 0; slot < 8; ++slot) {
        // The row is slot / 2 and the column slot % 2: slot 5 stands 6 + 16 + 4 = 26 m behind the
        // line on the right. Slot 7 is the furthest at 34 m, which still fits on the 50 m straight
        // before the line.
        const float behind = 6.0f + 8.0f * static_cast<float>(slot / 2) + 4.0f * static_cast<float>(slot % 2);
        EXPECT_NEAR(slots[static_cast<std::size_t>(slot)].position.x, -behind, 0.05f) << slot;
        EXPECT_NEAR(slots[static_cast<std::size_t>(slot)].position.z, slot % 2 == 0 ? 3.0f : -3.0f, 0.05f) << slot;
        EXPECT_EQ(slots[static_cast<std::size_t>(slot)].Forward(), Vector3::Right());
    }
}

TEST(TrackBuilderTest, IdealLineCutsToTheInsideOfCurves) {
    const auto result = TrackBuilder::Build(RoundedRectangle());
    ASSERT_TRUE(result);
    const auto& ideal = *result.track->race.idealPathTrackPoints;
    // The first corner turns about this point. The nearest ideal point has to fall between 35.4
    // and 36 m from it: at least 4 m inside the centre line, yet more than 2.4 m clear of the
    // inner edge.
    const Vector3 arcCentre(50, 0, 40);
    float nearest = 1e9f;
    for (const TrackPoint& point : ideal) nearest = std::min(nearest, (point.Point - arcCentre).Magnitude());
    // The centre line runs 40 m from the corner's centre, the inner edge 33 m.
    EXPECT_LT(nearest, 36.0f);
    EXPECT_GT(nearest, 33.0f + 2.4f);
}

TEST(TrackBuilderTest, WarnsAboutSegmentsThatDoNotJoin) {
    TrackDefinition definition = RoundedRectangle();
    // Segment 1 ends at (90, 0, 40), so this opens a gap of 1 m. The build goes on all the same,
    // and each warning is both kept on the track and logged, there with the scene name in front.
    definition.segments[2]._startPosition = {91, 0, 40};
    const Built built = BuildLogged(definition);
    ASSERT_TRUE(built.result);
    EXPECT_TRUE(HasWarning(*built.result.track, "segment 1 does not join segment 2"));
    ASSERT_EQ(built.logged.size(), built.result.track->warnings.size());
    EXPECT_EQ(built.logged.front(), "[Game] [Track] Track_Test: segment 1 does not join segment 2 smoothly");
}

TEST(TrackBuilderTest, WarnsAboutACircuitThatIsNotClosed) {
    TrackDefinition definition = RoundedRectangle();
    // Without its last piece the road ends at (-50, 0, 0), 50 m short of where it began.
    definition.segments.pop_back();
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasWarning(*result.track, "the road is not closed"));
}

TEST(TrackBuilderTest, SegmentWithoutLengthIsWarnedAboutAndSkipped) {
    TrackDefinition definition = RoundedRectangle();
    // The empty piece starts and ends where segment 0 ends, so the joints around it still fit. Its
    // id of 42 differs from its index 1, which shows that the warning uses the id.
    TrackSegment empty = Piece({50, 0, 0}, 0, {50, 0, 0}, 0, 0);
    empty._id = 42;
    std::vector<TrackSegment> segments = {definition.segments[0], empty};
    for (std::size_t i = 1; i < definition.segments.size(); ++i) segments.push_back(definition.segments[i]);
    definition.segments = segments;
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasWarning(*result.track, "segment 42 has no length"));
    for (const TrackPoint& point : *result.track->race.centerPathTrackPoints) {
        // A zero offset has no direction, so one left in the line would show up here as a value
        // that is not finite or as a vector of almost no length.
        ASSERT_TRUE(std::isfinite(point.Direction.x) && point.Direction.SqrMagnitude() > 0.5f);
    }
}

TEST(TrackBuilderTest, WarnsAboutTightCurvesAndNarrowRoad) {
    TrackDefinition definition = RoundedRectangle();
    for (TrackSegment& segment : definition.segments) {
        segment._startWidth = 3;
        segment._endWidth = 3;
    }
    // The corner's radius falls from 40 to 20 m, below the limit of 25. Its half width has to be
    // given again, because this piece replaces one already narrowed by the loop; 3 m on each side
    // make 6 m, below the limit of 8. Segment 2 is moved to start at the new end.
    definition.segments[1] = Piece({50, 0, 0}, 0, {70, 0, 20}, 90, 1105, 3);
    definition.segments[2]._startPosition = {70, 0, 20};
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasWarning(*result.track, "a curve is tighter than 25 m"));
    EXPECT_TRUE(HasWarning(*result.track, "the road is narrower than 8 m"));
}

TEST(TrackBuilderTest, WarnsAboutARoadCrossingItself) {
    TrackDefinition definition = OpenStraight(1);
    // Three quarter circles lead from (100, 0, 0) round to (60, 0, 40), and the last piece then
    // runs along -z over the first straight at (60, 0, 0), at the same height.
    definition.segments.push_back(Piece({100, 0, 0}, 0, {140, 0, 40}, 90, 2209));
    definition.segments.push_back(Piece({140, 0, 40}, 90, {100, 0, 80}, 180, 2209));
    definition.segments.push_back(Piece({100, 0, 80}, 180, {60, 0, 40}, 270, 2209));
    definition.segments.push_back(Piece({60, 0, 40}, 270, {60, 0, -60}, 270, 3333));
    // The grid reaches 34 m behind the line, so on an open road the line has to lie at least that
    // far in for all eight slots to fit.
    definition.road.startLine = 50.0f;
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasWarning(*result.track, "the road overlaps itself"));
}

TEST(TrackBuilderTest, PointToPointTrackHasItsGridPastTheFirstPointAndARunOff) {
    TrackDefinition definition = OpenStraight(4);
    definition.road.startLine = 45.0f;
    definition.road.runOff = 100.0f;
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    const BuiltTrack& track = *result.track;
    EXPECT_TRUE(track.warnings.empty()) << track.warnings.front();
    const auto& slots = track.race.spawnSlots;
    // Slots count back from the start line at 45 m: the pole at 45 - 6 = 39 m and slot 7 at 11 m.
    EXPECT_NEAR(slots[0].position.x, 39.0f, 0.1f);
    EXPECT_NEAR(slots[7].position.x, 45.0f - 6.0f - 24.0f - 4.0f, 0.1f);
    EXPECT_FALSE(track.race.isCircuit);
    EXPECT_NEAR(track.race.trackLength, 400.0f, 0.1f);
    EXPECT_EQ(track.race.centerPathVectors.back(), Vector3(400, 0, 0));
    // The road surface goes on for the 100 m of run-off, while the race length and the race line
    // stop at 400 m. Sections out there are marked as off the race line, and the end wall comes
    // last in the collider list.
    EXPECT_NEAR(track.sections.back().centre.x, 500.0f, 0.1f);
    EXPECT_FALSE(track.sections.back().onRaceLine);
    EXPECT_EQ(track.colliders.back().name, "WallEnd");
}

TEST(TrackBuilderTest, GridThatDoesNotFitBeforeTheStartIsWarnedAbout) {
    TrackDefinition definition = OpenStraight(2);
    // With the line at 10 m, slot 0 stands at 4 m and slot 1 at exactly 0, which still fits. Slot
    // 2 would stand at -4 m and is the first one to be named.
    definition.road.startLine = 10.0f;
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    EXPECT_TRUE(HasWarning(*result.track, "spawn slot 2 lies before the start of the road"));
}

TEST(TrackBuilderTest, AuthoredTriggersStandAcrossTheRoad) {
    TrackDefinition definition = OpenStraight(2);
    definition.road.startLine = 45.0f;
    definition.triggers.push_back({"SpeedTip", 120.0f, {"Player"}, true, false, false});
    const auto result = TrackBuilder::Build(definition);
    ASSERT_TRUE(result);
    // The builder puts a volume of its own first, so the authored one is at index 1.
    ASSERT_EQ(result.track->triggers.size(), 2u);
    const TrackTriggerVolume& tip = result.track->triggers[1];
    EXPECT_EQ(tip.name, "SpeedTip");
    EXPECT_NEAR(tip.center.x, 120.0f, 0.1f);
    // The volume's forward axis is turned along the road, so its x axis lies across it. It reaches
    // 9 m to each side, 2 m past the road's half width of 7.
    EXPECT_NEAR(tip.halfExtents.x, 9.0f, 1e-4f);
    EXPECT_TRUE(tip.enter);
    EXPECT_FALSE(tip.stay);
    EXPECT_EQ(tip.tags, std::vector<std::string>{"Player"});
    EXPECT_EQ(tip.rotation * Vector3::Forward(), Vector3(1, 0, 0));
}

TEST(TrackBuilderTest, SurfacesAreLookedUpInTheCatalogue) {
    const auto catalogue = TrackSurfaceCatalogue::Parse(nlohmann::json::parse(R"({"surfaces": [
        {"id": "21139d16-ae46-56b5-80ca-b6f0685638aa"},
        {"id": "ee1a0dd2-b527-5c8d-a77d-872cd1e8f197", "gripStatsFactor": {"uDynamicFriction": 0.9}}]})"));
    ASSERT_TRUE(catalogue) << catalogue.error;
    TrackDefinition definition = RoundedRectangle();
    // The position in this list is what the built surfaces are indexed by. The third id is unknown
    // to the catalogue, yet it keeps its place and its id, so the surfaces around it do not shift.
    definition.surfaces = {UniqueId::Parse("21139d16-ae46-56b5-80ca-b6f0685638aa"), UniqueId::Parse("ee1a0dd2-b527-5c8d-a77d-872cd1e8f197"),
                           UniqueId::Parse("0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d")};
    const auto result = TrackBuilder::Build(definition, &*catalogue.catalogue);
    ASSERT_TRUE(result);
    const auto& surfaces = result.track->surfaces;
    ASSERT_EQ(surfaces.size(), 3u);
    // Unused places of an authored set read as 1.
    EXPECT_EQ(surfaces[0]->GripStatsFactor(), PhysicsStatsFactor());
    EXPECT_FLOAT_EQ(surfaces[1]->GripStatsFactor().UDynamicFriction(), 0.9f);
    EXPECT_FLOAT_EQ(surfaces[1]->GripStatsFactor().UTopSpeed(), 1.0f);
    EXPECT_EQ(surfaces[2]->Id(), UniqueId::Parse("0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d"));
    EXPECT_TRUE(HasWarning(*result.track, "surface 0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d is not in the catalogue"));
}

// An error names the entry by its index, and a repeated id is blamed on the second entry. A factor
// that is not a number and a root that is not an object are refused as well.
TEST(TrackSurfaceCatalogueTest, RefusesEntriesWithoutIdsOrWithRepeatedOnes) {
    EXPECT_EQ(TrackSurfaceCatalogue::Parse(nlohmann::json::parse(R"({"surfaces": [{"name": "x"}]})")).error, "surfaces[0] needs an id");
    EXPECT_EQ(TrackSurfaceCatalogue::Parse(
                  nlohmann::json::parse(
                      R"({"surfaces": [{"id": "21139d16-ae46-56b5-80ca-b6f0685638aa"}, {"id": "21139d16-ae46-56b5-80ca-b6f0685638aa"}]})"))
                  .error,
              "surfaces[1] repeats an id");
    EXPECT_FALSE(TrackSurfaceCatalogue::Parse(nlohmann::json::parse(R"({"surfaces": [{"id": "21139d16-ae46-56b5-80ca-b6f0685638aa",
        "gripStatsFactor": {"uTopSpeed": "fast"}}]})")));
    EXPECT_FALSE(TrackSurfaceCatalogue::Parse(nlohmann::json::parse("[]")));
}

TEST(TrackBuilderTest, MissingFileIsAnErrorAndLogged) {
    std::vector<std::string> logged;
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) {
        if (type == LogType::Error) logged.emplace_back(text);
    });
    // Load takes a path here and an id elsewhere; ResourcePath gives the path that belongs to an
    // id.
    const auto result = TrackBuilder::Load("tracks/no-such-track.json");
    Debug::SetSink(previous);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error, "the track file cannot be read");
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(TrackBuilder::ResourcePath(UniqueId::Parse("0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d")),
              "tracks/0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d.json");
}

TEST(TrackDocumentTest, ReadsATrackFile) {
    const auto result = TrackDocument::ParseText(R"({
        "id": "0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d", "title": "Test", "sceneName": "Track_Test", "isCircuit": false,
        "road": {"sampleSpacing": 3, "runOff": 20, "startLine": 40},
        "artKit": [{"name": "cone", "id": 4, "mesh": "m", "material": "a"}],
        "triggers": [{"name": "Tip", "distance": 30, "tags": ["Player"]}],
        "segments": [{"id": 3, "startPosition": {"x": 0, "y": 1, "z": 2}, "startCurvature": 100, "startAngle": 90,
                      "endPosition": {"x": 0, "y": 1, "z": 50}, "endAngle": 90, "endCurvature": 100,
                      "startWidth": 7, "endWidth": 6, "startTilt": 4,
                      "artSlots": [{"art": 4, "repeat": 3, "position": {"x": 1.5, "y": 0, "z": 0}}]}]})");
    ASSERT_TRUE(result) << result.error;
    const TrackDefinition& definition = *result.definition;
    EXPECT_FALSE(definition.isCircuit);
    // The text has no countLaps, so this is the default. The same goes for the kerb width of 1,
    // the art slot's scale of one and the trigger's enter flag; the other values checked here are
    // given in the text.
    EXPECT_TRUE(definition.countLaps);
    EXPECT_EQ(definition.road.sampleSpacing, 3.0f);
    EXPECT_EQ(definition.road.kerbWidth, 1.0f);
    ASSERT_EQ(definition.segments.size(), 1u);
    const TrackSegment& segment = definition.segments[0];
    EXPECT_EQ(segment._id, 3);
    EXPECT_EQ(segment._startPosition, (Vector3Int{0, 1, 2}));
    EXPECT_EQ(segment._startTilt, 4);
    EXPECT_EQ(segment._endWidth, 6);
    ASSERT_EQ(segment._artSlots.size(), 1u);
    EXPECT_EQ(segment._artSlots[0].repeat, 3);
    EXPECT_EQ(segment._artSlots[0].scale, Vector3::One());
    EXPECT_EQ(segment._artSlots[0].position, Vector3(1.5f, 0, 0));
    EXPECT_EQ(definition.artKit.at(0).mesh, "m");
    EXPECT_EQ(definition.triggers.at(0).tags, std::vector<std::string>{"Player"});
    EXPECT_TRUE(definition.triggers.at(0).enter);
}

TEST(TrackDocumentTest, RefusesMalformedFilesNamingTheFault) {
    // A segment with just the required fields. It has no id, tilt or art, and the cases below that
    // fail elsewhere show that it is accepted as it stands.
    const std::string segment =
        R"({"startPosition": {"x": 0, "y": 0, "z": 0}, "startCurvature": 100, "startAngle": 0, "endPosition": {"x": 9, "y": 0, "z": 0},
            "endAngle": 0, "endCurvature": 100, "startWidth": 7, "endWidth": 7})";
    const auto document = [&](const std::string& id, const std::string& segments) {
        return R"({"id": ")" + id + R"(", "sceneName": "S", "segments": )" + segments + "}";
    };
    const std::string id = "0d4c3a6e-52b1-4f7e-9c11-3e2f4a5b6c7d";
    struct Case {
        std::string text;
        std::string error;
    };
    // An error gives the path to the value, with indices, and only the first fault met: the
    // segment without z lacks its other fields too. 1e12 does not fit a 32-bit integer and is
    // refused like a fraction. Both replace calls cut 15 characters, the exact length of the key
    // with its one-digit value, so a change to the text of segment must keep that form.
    const std::vector<Case> cases = {
        {"{", "the document is not valid JSON"},
        {"[]", "the document must be an object"},
        {document("not an id", "[" + segment + "]"), "id is not a track id"},
        {R"({"id": ")" + id + R"(", "segments": [)" + segment + "]}", "sceneName is missing"},
        {document(id, "[]"), "segments is empty"},
        {document(id, "{}"), "segments must be an array"},
        {document(id, R"([{"startPosition": {"x": 0, "y": 0}}])"), "segments[0].startPosition.z is missing"},
        {document(id, R"([{"startPosition": {"x": 0.5, "y": 0, "z": 0}}])"), "segments[0].startPosition.x must be a whole number"},
        {document(id, "[" + segment + "," + std::string(segment).replace(segment.find("\"startWidth\": 7"), 15, "\"startWidth\": 0") + "]"),
         "segments[1] needs a positive start and end width"},
        {document(id, "[" + std::string(segment).replace(segment.find("\"startAngle\": 0"), 15, "\"startAngle\": 1e12") + "]"),
         "segments[0].startAngle must be a whole number"},
        {R"({"id": ")" + id + R"(", "sceneName": "S", "road": {"sampleSpacing": 0}, "segments": [)" + segment + "]}",
         "road.sampleSpacing is out of range"},
        {R"({"id": ")" + id + R"(", "sceneName": "S", "triggers": [{"name": "T", "distance": 1, "tags": [3]}], "segments": [)" + segment +
             "]}",
         "triggers[0].tags[0] must be a text"},
    };
    for (const Case& c : cases) {
        const auto result = TrackDocument::ParseText(c.text);
        EXPECT_FALSE(result) << c.text;
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

}  // namespace
}  // namespace torvane
