/*
 * Turns a track definition into the data a race needs: sampled cross-sections, race lines, spawn
 * poses, colliders, trigger volumes, start lights and surfaces. The sections come first, and
 * nearly all later steps read them, either directly or interpolated by distance through SectionAt.
 * Doubtful input is logged and recorded as a warning while the build goes on; only a track that
 * cannot be sampled or given race lines fails. Load wraps this with reading and parsing a
 * resource, and logs the error of whichever stage fails.
 */
#include "simulation/track/TrackBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/services/Resources.h"
#include "simulation/track/CubicBezierKD.h"
#include "simulation/track/RaceLineBuilder.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackDocument.h"
#include "simulation/track/TrackSurfaceCatalogue.h"

namespace torvane {

using platform::engine::MathHelpers;
using platform::engine::Quaternion;
using platform::engine::Resources;
using platform::engine::TriangleMesh;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

using Bezier = CubicBezierKD<TrackBezierCoords>;

// The ideal line keeps this far inside the road's edges.
constexpr float kIdealLineMargin = 2.5f;
// This radius and the half-width below only trigger warnings in CheckRoad; the geometry is built
// as authored.
constexpr float kMinCurveRadius = 25.0f;
constexpr float kMinRoadHalfWidth = 4.0f;
// Sections closer than this are one.
constexpr float kSameSection = 0.01f;
// Shorter segments are skipped when sampling, with a warning.
constexpr float kMinSegmentLength = 0.5f;
// Tested before each segment's samples are added, so an overlong track fails instead of filling
// memory.
constexpr std::size_t kMaxSections = 200000;
// Wall colliders are cut into pieces of this many sections.
constexpr int kWallChunkSections = 16;
// Walls reach this far below the road surface so no gap opens under them.
constexpr float kWallDepth = 1.0f;
// Starting grid: two staggered columns behind the line.
constexpr float kGridPoleGap = 6.0f;
// Rows are this far apart and the second column sits a stagger further back, so slots 0 to 3 start
// 6, 10, 14 and 18 m behind the line.
constexpr float kGridRowSpacing = 8.0f;
constexpr float kGridStagger = 4.0f;
constexpr float kGridLateral = 3.0f;
// Half the width of a car: a spawn slot keeps the whole car on the road.
constexpr float kCarHalfWidth = 1.1f;
constexpr float kStartGantryHeight = 6.0f;
// Widest lane of the tarmac mesh, m.
constexpr float kMaxLaneWidth = 3.0f;
// The restart volume lies this far below the lowest point of the road.
constexpr float kRestartDepth = 25.0f;
constexpr float kRestartMargin = 200.0f;
// Vertical clearance under which two stretches of road count as overlapping.
constexpr float kOverlapClearance = 6.0f;

// Angles in degrees are the same when they differ by whole turns: -90 and 270 differ by -360,
// which leaves 0. Adding 360 brings a negative remainder, which C++ gives for a negative
// difference, back into range.
bool SameAngle(int a, int b) { return ((a - b) % 360 + 360) % 360 == 0; }

}  // namespace

// Carries the state of one build. It keeps references to the definition and the output rather than
// copies, so both must outlive it; Build creates one as a temporary and runs it once.
class TrackBuilder::Builder {
public:
    Builder(const TrackDefinition& definition, const TrackSurfaceCatalogue* catalogue, BuiltTrack& out)
        : _definition(definition), _catalogue(catalogue), _out(out) {}

    // The order matters: SampleSections fills the sections, _lineSections and _loopLength that the
    // steps after it depend on. An error returns at once and leaves the output half filled, which
    // is why Build discards it.
    std::string Run() {
        _out.definition = _definition;
        CheckJoints();
        if (std::string error = SampleSections(); !error.empty()) return error;
        CheckRoad();
        if (std::string error = BuildRaceLines(); !error.empty()) return error;
        BuildSpawnSlots();
        BuildPreviewPath();
        BuildRoadMesh();
        BuildWalls();
        BuildTriggers();
        BuildStartLights();
        ResolveSurfaces();
        _out.race.countLaps = _definition.countLaps;
        _out.race.isCircuit = _definition.isCircuit;
        return {};
    }

private:
    // The text is formatted once and used twice: in the log with the scene name, and in the
    // result's warnings for the caller to read. It never stops the build.
    template <typename... Args>
    void Warn(std::string_view format, const Args&... args) {
        std::string text = Format(format, args...);
        Logger::LogWarning("[Track] {0}: {1}", _definition.sceneName, text);
        _out.warnings.push_back(std::move(text));
    }

    bool Circuit() const { return _definition.isCircuit; }

    void CheckJoints() {
        const auto& segments = _definition.segments;
        const std::size_t count = segments.size();
        // A circuit has as many joints as segments, since the last leads back into the first; a
        // point-to-point track has one fewer. Four segments give four joints or three.
        const std::size_t joints = Circuit() ? count : count - 1;
        for (std::size_t i = 0; i < joints; ++i) {
            const TrackSegment& a = segments[i];
            const TrackSegment& b = segments[(i + 1) % count];
            // Position alone is not enough: a jump in angle, slope, tilt, width or offset would
            // put a kink or a step in the road.
            const bool joined = a._endPosition == b._startPosition && SameAngle(a._endAngle, b._startAngle) &&
                                a._endSlope == b._startSlope && a._endTilt == b._startTilt && a._endWidth == b._startWidth &&
                                a._endOffset == b._startOffset;
            if (!joined) {
                if (Circuit() && i + 1 == count) {
                    Warn("the road is not closed: segment {0} does not lead back into segment {1}", a._id, b._id);
                } else {
                    Warn("segment {0} does not join segment {1} smoothly", a._id, b._id);
                }
            }
        }
    }

    // Pushes the unit local x axis through the frame. Its image points along the tilted
    // cross-section and is as long as the half-width, so one vector yields both values. The centre
    // includes the lateral offset, because the frame's origin does.
    static TrackSection SectionOf(const TrackBezierCoords& point, const TrackBezierCoords& tangent) {
        const auto frame = point.BezierToWorld(tangent);
        const Vector3 across = frame.MultiplyVector(Vector3(1.0f, 0.0f, 0.0f));
        TrackSection section;
        section.centre = frame.MultiplyPoint(Vector3::Zero());
        section.lateral = across.Normalized();
        section.halfWidth = across.Magnitude();
        // Local +y points down on a level track, hence the minus sign.
        section.up = -frame.MultiplyVector(Vector3(0.0f, 1.0f, 0.0f)).Normalized();
        section.forward = tangent.WorldPoint().Normalized();
        return section;
    }

    // Drops a section that nearly coincides with the one before it, such as at a joint, so that
    // neighbouring centres are always apart and the distances keep rising.
    void Append(const TrackSection& section) {
        auto& sections = _out.sections;
        if (!sections.empty() && (section.centre - sections.back().centre).Magnitude() < kSameSection) {
            return;
        }
        sections.push_back(section);
    }

    std::string SampleSections() {
        const float spacing = _definition.road.sampleSpacing;
        std::array<TrackBezierCoords, 4> p{};
        for (std::size_t s = 0; s < _definition.segments.size(); ++s) {
            const TrackSegment& segment = _definition.segments[s];
            segment.Bezier(p);
            const Bezier bezier(p[0], p[1], p[2], p[3]);
            if (bezier.GetLength() < kMinSegmentLength) {
                // Its frame is undefined; the neighbours carry the road on.
                Warn("segment {0} has no length", segment._id);
                continue;
            }
            const int steps = bezier.SubdivisionsByDensity(spacing);
            if (_out.sections.size() + static_cast<std::size_t>(steps) > kMaxSections) {
                return "the track is too long to sample";
            }
            // t runs from 0 up to but not including 1, because the end of a segment is the start
            // of the next. With four steps it takes 0, 0.25, 0.5 and 0.75.
            for (int i = 0; i < steps; ++i) {
                const float t = (1.0f / static_cast<float>(steps)) * static_cast<float>(i);
                Append(SectionOf(Bezier::Point(p[0], p[1], p[2], p[3], t), Bezier::Tangent(p[0], p[1], p[2], p[3], t)));
            }
            // No segment follows to supply the final point of a point-to-point track, so it is
            // added here.
            if (!Circuit() && s + 1 == _definition.segments.size()) {
                Append(SectionOf(p[3], Bezier::Tangent(p[0], p[1], p[2], p[3], 1.0f)));
            }
        }
        // Distances are sums of straight chords between centres, not curve lengths, so they match
        // the sampled geometry. They are worked out after sampling because Append may have dropped
        // sections.
        for (std::size_t i = 1; i < _out.sections.size(); ++i) {
            _out.sections[i].distance = _out.sections[i - 1].distance + (_out.sections[i].centre - _out.sections[i - 1].centre).Magnitude();
        }
        if (_out.sections.size() < 3) {
            return "the track is too short";
        }
        // Taken before the run-off is appended, so that the race lines, the preview path and the
        // trigger check can leave the run-off out.
        _lineSections = _out.sections.size();
        if (!Circuit() && _definition.road.runOff > 0.0f) {
            // A copy, not a reference: the push_back calls below may move the vector's storage.
            const TrackSection end = _out.sections.back();
            // Rounding up keeps the steps no longer than the sample spacing, and the last one
            // lands exactly on the run-off's end. A run-off of 50 m at 4 m spacing gives 13 steps
            // of about 3.85 m, straight on from the last section.
            const int steps = std::max(1, static_cast<int>(std::ceil(_definition.road.runOff / spacing)));
            for (int i = 1; i <= steps; ++i) {
                TrackSection section = end;
                section.distance = end.distance + _definition.road.runOff * static_cast<float>(i) / static_cast<float>(steps);
                section.centre = end.centre + end.forward * (section.distance - end.distance);
                section.onRaceLine = false;
                _out.sections.push_back(section);
            }
        }
        const TrackSection& last = _out.sections.back();
        // A circuit adds the chord that closes the loop from the last section to the first. On a
        // point-to-point track this is the end of the road, run-off included.
        _loopLength = Circuit() ? last.distance + (_out.sections.front().centre - last.centre).Magnitude() : last.distance;
        return {};
    }

    // Looks for narrow road, tight curves and overlaps. Each kind is reported at most once, at the
    // first place found, so one bad stretch does not flood the log.
    void CheckRoad() {
        const auto& sections = _out.sections;
        bool narrow = false;
        for (const TrackSection& section : sections) {
            if (!narrow && section.halfWidth < kMinRoadHalfWidth) {
                Warn("the road is narrower than {0} m at {1} m", 2.0f * kMinRoadHalfWidth, std::round(section.distance));
                narrow = true;
            }
        }
        // The run-off is left out here; it is straight and not raced on.
        std::vector<Vector3> centres;
        std::vector<Vector3> forwards;
        for (std::size_t i = 0; i < _lineSections; ++i) {
            centres.push_back(sections[i].centre);
            forwards.push_back(sections[i].forward);
        }
        const std::vector<float> curvature = RaceLineBuilder::Curvatures(centres, forwards, Circuit(), 5.0f);
        for (std::size_t i = 0; i < curvature.size(); ++i) {
            // Curvature is one over the radius, so the product passes 1 when the radius is below
            // the limit: 0.05 × 25 = 1.25 stands for a 20 m curve. Multiplying also avoids
            // dividing by zero on a straight.
            if (std::fabs(curvature[i]) * kMinCurveRadius > 1.0f) {
                Warn("a curve is tighter than {0} m at {1} m", kMinCurveRadius, std::round(sections[i].distance));
                break;
            }
        }
        // Stretches of road far apart along the track must not lie on top of each other.
        const float kerb = _definition.road.kerbWidth;
        // Each pair is compared, so the work grows with the square of the section count; taking
        // every second section cuts it to about a quarter.
        for (std::size_t i = 0; i < sections.size(); i += 2) {
            for (std::size_t j = i + 2; j < sections.size(); j += 2) {
                const TrackSection& a = sections[i];
                const TrackSection& b = sections[j];
                float along = b.distance - a.distance;
                // On a loop the shorter way round counts: at 1000 m, the distances 10 and 990 are
                // 20 m apart.
                if (Circuit()) along = std::min(along, _loopLength - along);
                const float reach = a.halfWidth + b.halfWidth + 2.0f * kerb + 1.0f;
                // Neighbouring stretches are naturally close and must not count as overlaps. With
                // half-widths of 5 m and kerbs of 1 m the reach is 13 m, so pairs less than 36 m
                // apart along the road are passed over.
                if (along < 2.0f * reach + 10.0f) continue;
                const Vector3 gap = b.centre - a.centre;
                // Height and plan distance are tested separately, so a bridge with enough
                // clearance may cross the road below it.
                if (std::fabs(gap.y) < kOverlapClearance && Vector2(gap.x, gap.z).Magnitude() < reach) {
                    Warn("the road overlaps itself at {0} m and {1} m", std::round(a.distance), std::round(b.distance));
                    return;
                }
            }
        }
    }

    // Builds two lines over the raced sections, one along the centre and one along the shortest
    // path within the road's limits, then stores each both as plain positions and as shared track
    // points.
    std::string BuildRaceLines() {
        std::vector<Vector3> centres;
        std::vector<Vector3> forwards;
        std::vector<Vector3> laterals;
        std::vector<float> limits;
        for (std::size_t i = 0; i < _lineSections; ++i) {
            const TrackSection& section = _out.sections[i];
            centres.push_back(section.centre);
            forwards.push_back(section.forward);
            laterals.push_back(section.lateral);
            // Clamped at zero so that a road narrower than the margin keeps the ideal line on its
            // centre: a half-width of 2 m would otherwise give a limit of -0.5.
            limits.push_back(std::max(0.0f, section.halfWidth - kIdealLineMargin));
        }
        const std::vector<float> offsets = RaceLineBuilder::ShortestPathOffsets(centres, laterals, limits, Circuit());
        std::vector<Vector3> ideal(centres.size());
        for (std::size_t i = 0; i < centres.size(); ++i) {
            ideal[i] = centres[i] + laterals[i] * offsets[i];
        }
        auto centre = RaceLineBuilder::Build(centres, forwards, Circuit());
        // The ideal line cuts across the road, so its directions are worked out from its own
        // points instead of the sections' forwards.
        auto idealLine = RaceLineBuilder::Build(ideal, RaceLineBuilder::Directions(ideal, Circuit()), Circuit());
        if (centre.size() < 2 || idealLine.size() < 2) {
            return "the race lines need at least two points";
        }
        TrackRaceData& race = _out.race;
        for (const TrackPoint& point : centre) race.centerPathVectors.push_back(point.Point);
        for (const TrackPoint& point : idealLine) race.idealPathVectors.push_back(point.Point);
        // The positions and the length must be read before the moves below empty both vectors.
        race.trackLength = Circuit() ? RaceLineTracker::GetFullTrackLength(centre)
                                     : RaceLineTracker::GetLengthUpTo(static_cast<int>(centre.size()) - 1, centre);
        race.centerPathTrackPoints = std::make_shared<const TrackRaceData::Points>(std::move(centre));
        race.idealPathTrackPoints = std::make_shared<const TrackRaceData::Points>(std::move(idealLine));
        return {};
    }

    // The cross-section at a distance along the road, between the two nearest sections; a
    // circuit wraps the distance round the loop, a point-to-point track clamps it.
    TrackSection SectionAt(float distance) const {
        const auto& sections = _out.sections;
        if (Circuit()) {
            // fmod keeps the sign of its input, so a place behind the line needs one loop added:
            // -5 on a 30 m loop becomes 25.
            distance = std::fmod(distance, _loopLength);
            if (distance < 0.0f) distance += _loopLength;
        } else {
            distance = MathHelpers::Clamp(distance, 0.0f, sections.back().distance);
        }
        // Finds the first section beyond the distance; the one before it is the other neighbour.
        // With sections at 0, 10 and 20 m on a 30 m loop, 25 m finds none, so the pair is the last
        // section and the first.
        const auto next = std::upper_bound(sections.begin(), sections.end(), distance,
                                           [](float d, const TrackSection& section) { return d < section.distance; });
        const std::size_t b =
            next == sections.end() ? (Circuit() ? 0 : sections.size() - 1) : static_cast<std::size_t>(next - sections.begin());
        const std::size_t a = b == 0 ? (Circuit() ? sections.size() - 1 : 0) : b - 1;
        const TrackSection& from = sections[a];
        const TrackSection& to = sections[b];
        // The first section stands at distance 0, but when it closes the loop it has to count as
        // the loop length. In the example above the span is then 10 m and f is 0.5.
        const float toDistance = b == 0 && Circuit() ? _loopLength : to.distance;
        const float span = toDistance - from.distance;
        const float f = span > 0.0f ? MathHelpers::Clamp01((distance - from.distance) / span) : 0.0f;
        // Starting from a copy keeps the fields that are not blended, such as onRaceLine, as they
        // are in the nearer section behind.
        TrackSection section = from;
        section.centre = Vector3::Lerp(from.centre, to.centre, f);
        section.lateral = Vector3::Lerp(from.lateral, to.lateral, f).Normalized();
        section.up = Vector3::Lerp(from.up, to.up, f).Normalized();
        section.forward = Vector3::Lerp(from.forward, to.forward, f).Normalized();
        section.halfWidth = MathHelpers::Lerp(from.halfWidth, to.halfWidth, f);
        section.distance = distance;
        return section;
    }

    // A circuit starts at its first section, whatever start line the road settings hold.
    float StartLine() const { return Circuit() ? 0.0f : _definition.road.startLine; }

    // Fills the grid front to back, two slots to a row. A slot that fails a check is still added
    // after its warning, so the number of slots stays fixed.
    void BuildSpawnSlots() {
        for (int slot = 0; slot < TrackBuilder::kSpawnSlotCount; ++slot) {
            const int row = slot / 2;
            const int column = slot % 2;
            const float behind = kGridPoleGap + kGridRowSpacing * static_cast<float>(row) + kGridStagger * static_cast<float>(column);
            // Negative on a circuit, where SectionAt wraps it: 18 m behind the line of a 1000 m
            // loop is 982 m. A point-to-point track clamps to 0 instead, so such slots bunch up at
            // the start, which the warning below reports.
            const float distance = StartLine() - behind;
            if (!Circuit() && distance < kGridRowSpacing * 0.5f) {
                Warn("spawn slot {0} lies before the start of the road", slot);
            }
            const TrackSection section = SectionAt(distance);
            // Lateral points to the left of travel, so even slots stand on the left and odd ones
            // on the right.
            const float lateral = column == 0 ? kGridLateral : -kGridLateral;
            // The car's outer side lies 3 + 1.1 = 4.1 m from the centre, so the road needs at
            // least that half-width here.
            if (std::fabs(lateral) + kCarHalfWidth > section.halfWidth) {
                Warn("spawn slot {0} is not on the road", slot);
            }
            _out.race.spawnSlots.push_back({section.Across(lateral), Quaternion::LookRotation(section.forward, section.up)});
        }
    }

    void BuildPreviewPath() {
        const float start = StartLine();
        // Without a loop, only the stretch from the start line to the last raced section is used.
        const float length = Circuit() ? _loopLength : _out.sections[_lineSections - 1].distance - start;
        // Gives four camera poses, in two pairs 60 m apart. On a 1000 m circuit they stand at 100,
        // 160, 550 and 610 m.
        for (const float fraction : {0.1f, 0.55f}) {
            for (const float along : {0.0f, 60.0f}) {
                const TrackSection section = SectionAt(start + length * fraction + along);
                // Each camera looks at the road centre 30 m further on, from 4 m outside the left
                // edge and 8 m up.
                const TrackSection target = SectionAt(start + length * fraction + along + 30.0f);
                const Vector3 eye = section.Across(section.halfWidth + 4.0f) + Vector3(0.0f, 8.0f, 0.0f);
                _out.race.previewPath.push_back({eye, Quaternion::LookRotation(target.centre - eye, Vector3::Up())});
            }
        }
    }

    // Swaps two corners when the cross product points away from facing, so callers need not care
    // about winding. The three vertices must already be in the mesh.
    static void AddTriangle(TriangleMesh& mesh, int a, int b, int c, Vector3 facing) {
        const auto& v = mesh.vertices;
        const Vector3 normal = Vector3::Cross(v[static_cast<std::size_t>(b)] - v[static_cast<std::size_t>(a)],
                                              v[static_cast<std::size_t>(c)] - v[static_cast<std::size_t>(a)]);
        if (Vector3::Dot(normal, facing) < 0.0f) {
            std::swap(b, c);
        }
        mesh.triangles.insert(mesh.triangles.end(), {a, b, c});
    }

    // Two triangles between the strip a0-a1 of one section and b0-b1 of the next, front faces
    // toward facing.
    static void AddQuad(TriangleMesh& mesh, int a0, int a1, int b0, int b1, Vector3 facing) {
        // Both triangles use the diagonal a1-b0, so they cover the quad without a gap or an
        // overlap.
        AddTriangle(mesh, a0, a1, b0, facing);
        AddTriangle(mesh, a1, b1, b0, facing);
    }

    // Builds the kerbs and the tarmac as a single mesh, with the same number of vertices for every
    // section so that a vertex index follows from the section number alone.
    void BuildRoadMesh() {
        TrackColliderData road;
        road.name = "Road";
        road.tag = BuiltTrack::kRoadTag;
        const float kerb = _definition.road.kerbWidth;
        const auto& sections = _out.sections;
        // The tarmac is cut into lanes no wider than this: a wheel's ray down then meets a few
        // small triangles instead of every long sliver that crosses its spot in a bend.
        const float widest = std::max_element(sections.begin(), sections.end(), [](const TrackSection& a, const TrackSection& b) {
                                 return a.halfWidth < b.halfWidth;
                             })->halfWidth;
        // Taken from the widest section and used for all of them, so lane edges line up from
        // section to section. A half-width of 5 m gives ceil(10 / 3) = 4 lanes, and so 9 vertices
        // per section: 5 lane edges and 4 for the kerbs.
        const int lanes = std::max(1, static_cast<int>(std::ceil(2.0f * widest / kMaxLaneWidth)));
        const int perSection = lanes + 5;
        // Per section: left kerb (outer, inner), the tarmac's lane edges from left to right, right
        // kerb (inner, outer); the kerbs have vertices of their own so that their surface marks do
        // not bleed.
        for (const TrackSection& section : sections) {
            const float w = section.halfWidth;
            const auto add = [&](float metres, Vector2 uv) {
                road.mesh.vertices.push_back(section.Across(metres));
                road.mesh.uvs.push_back(uv);
                road.normals.push_back(section.up);
            };
            add(w + kerb, BuiltTrack::kKerbUv);
            add(w, BuiltTrack::kKerbUv);
            // n lanes have n + 1 edges, hence the inclusive bound. With w = 5 and 4 lanes the
            // edges lie at 5, 2.5, 0, -2.5 and -5.
            for (int lane = 0; lane <= lanes; ++lane)
                add(w - 2.0f * w * static_cast<float>(lane) / static_cast<float>(lanes), BuiltTrack::kTarmacUv);
            add(-w, BuiltTrack::kKerbUv);
            add(-w - kerb, BuiltTrack::kKerbUv);
        }
        const int count = static_cast<int>(sections.size());
        // A circuit has one more strip, from the last section back to the first, which the modulo
        // below reaches.
        const int quads = Circuit() ? count : count - 1;
        for (int i = 0; i < quads; ++i) {
            const int j = (i + 1) % count;
            const int a = perSection * i;
            const int b = perSection * j;
            const Vector3 up = (sections[static_cast<std::size_t>(i)].up + sections[static_cast<std::size_t>(j)].up).Normalized();
            // A kerb without width would give triangles without area. Its vertices are still
            // present, so the indexes do not change.
            if (kerb > 0.0f) {
                AddQuad(road.mesh, a + 0, a + 1, b + 0, b + 1, up);
                AddQuad(road.mesh, a + perSection - 2, a + perSection - 1, b + perSection - 2, b + perSection - 1, up);
            }
            // The 2 steps over the left kerb's vertices.
            for (int lane = 0; lane < lanes; ++lane) AddQuad(road.mesh, a + 2 + lane, a + 3 + lane, b + 2 + lane, b + 3 + lane, up);
        }
        _out.colliders.push_back(std::move(road));
    }

    // Raises a wall along the outer edge of each kerb, in pieces, and closes both ends of a
    // point-to-point track.
    void BuildWalls() {
        const auto& sections = _out.sections;
        const float kerb = _definition.road.kerbWidth;
        const float height = _definition.road.wallHeight;
        const int count = static_cast<int>(sections.size());
        const int quads = Circuit() ? count : count - 1;
        for (const int side : {1, -1}) {
            for (int first = 0; first < quads; first += kWallChunkSections) {
                // Section last belongs to this piece and also starts the next, so the pieces meet:
                // 40 strips give sections 0 to 16, 16 to 32 and 32 to 40.
                const int last = std::min(quads, first + kWallChunkSections);
                TrackColliderData wall;
                wall.name = Format("{0}{1}", side > 0 ? "WallLeft" : "WallRight", first / kWallChunkSections);
                wall.tag = BuiltTrack::kWallTag;
                for (int i = first; i <= last; ++i) {
                    // On a circuit the final piece runs to i equal to count, which wraps to
                    // section 0 and closes the wall.
                    const TrackSection& section = sections[static_cast<std::size_t>(i % count)];
                    const Vector3 base = section.Across(static_cast<float>(side) * (section.halfWidth + kerb));
                    const Vector3 inward = section.lateral * static_cast<float>(-side);
                    wall.mesh.vertices.push_back(base - Vector3(0.0f, kWallDepth, 0.0f));
                    wall.mesh.vertices.push_back(base + Vector3(0.0f, height, 0.0f));
                    // One normal for each of the two vertices just added, bottom and top, to keep
                    // the arrays in step.
                    wall.normals.push_back(inward);
                    wall.normals.push_back(inward);
                }
                // Vertices come in pairs per section, bottom then top, so strip k starts at 2k and
                // uses the next pair as its far side.
                for (int k = 0; k < last - first; ++k) {
                    const TrackSection& section = sections[static_cast<std::size_t>((first + k) % count)];
                    const Vector3 inward = section.lateral * static_cast<float>(-side);
                    AddQuad(wall.mesh, 2 * k, 2 * k + 1, 2 * k + 2, 2 * k + 3, inward);
                }
                _out.colliders.push_back(std::move(wall));
            }
        }
        // The end walls face along the road, forward at the start and backward at the end, where
        // the end is that of the run-off.
        if (!Circuit()) {
            AddEndWall("WallStart", sections.front(), sections.front().forward);
            AddEndWall("WallEnd", sections.back(), -sections.back().forward);
        }
    }

    // Spans the full width including both kerbs, with the same depth and height as the side walls,
    // so the corners meet.
    void AddEndWall(const char* name, const TrackSection& section, Vector3 facing) {
        const float reach = section.halfWidth + _definition.road.kerbWidth;
        TrackColliderData wall;
        wall.name = name;
        wall.tag = BuiltTrack::kWallTag;
        for (const float side : {reach, -reach}) {
            const Vector3 base = section.Across(side);
            wall.mesh.vertices.push_back(base - Vector3(0.0f, kWallDepth, 0.0f));
            wall.mesh.vertices.push_back(base + Vector3(0.0f, _definition.road.wallHeight, 0.0f));
            wall.normals.push_back(facing);
            wall.normals.push_back(facing);
        }
        AddQuad(wall.mesh, 0, 1, 2, 3, facing);
        _out.colliders.push_back(std::move(wall));
    }

    // Adds one restart volume beneath the whole track, then one volume for each authored trigger.
    void BuildTriggers() {
        Vector3 low(MathHelpers::Infinity, MathHelpers::Infinity, MathHelpers::Infinity);
        Vector3 high(MathHelpers::NegativeInfinity, MathHelpers::NegativeInfinity, MathHelpers::NegativeInfinity);
        for (const TrackSection& section : _out.sections) {
            low = Vector3::Min(low, section.centre);
            high = Vector3::Max(high, section.centre);
        }
        TrackTriggerVolume restart;
        restart.name = "RestartRace";
        // The box is 20 m tall, so its top lies 15 m below the lowest road centre. It reaches 200
        // m past the sections' bounds on each side, to catch cars that leave the road at an angle.
        restart.center = Vector3((low.x + high.x) * 0.5f, low.y - kRestartDepth, (low.z + high.z) * 0.5f);
        restart.halfExtents = Vector3((high.x - low.x) * 0.5f + kRestartMargin, 10.0f, (high.z - low.z) * 0.5f + kRestartMargin);
        restart.tags = {"Player", "Car"};
        _out.triggers.push_back(std::move(restart));

        const float length = _out.sections[_lineSections - 1].distance;
        for (const TrackTriggerDefinition& authored : _definition.triggers) {
            // A trigger past the end is still built: SectionAt wraps its place round a circuit or
            // clamps it to the end of the road. On a point-to-point track the warning already
            // applies within the run-off.
            if (authored.distance > (Circuit() ? _loopLength : length)) {
                Warn("trigger {0} lies past the end of the track", authored.name);
            }
            const TrackSection section = SectionAt(authored.distance);
            TrackTriggerVolume volume;
            volume.name = authored.name;
            // With a half-height of 3 m, the volume reaches from 0.5 m below the road to 5.5 m
            // above it.
            volume.center = section.centre + section.up * 2.5f;
            volume.rotation = Quaternion::LookRotation(section.forward, section.up);
            volume.halfExtents = Vector3(section.halfWidth + _definition.road.kerbWidth + 1.0f, 3.0f, 1.5f);
            volume.enter = authored.enter;
            volume.stay = authored.stay;
            volume.exit = authored.exit;
            volume.active = authored.active;
            volume.tags = authored.tags;
            _out.triggers.push_back(std::move(volume));
        }
    }

    void BuildStartLights() {
        const TrackSection section = SectionAt(StartLine());
        // The lights look back against the direction of travel, towards the grid, and stay upright
        // even where the road is banked.
        const Quaternion facing = Quaternion::LookRotation(-section.forward, Vector3::Up());
        const Vector3 gantry = section.centre + Vector3(0.0f, kStartGantryHeight, 0.0f);
        // Goes from left to right as the drivers see it, so the first red is the leftmost.
        for (const float across : {2.0f, 0.0f, -2.0f}) {
            _out.startLights.redLights.push_back({gantry + section.lateral * across, facing});
        }
        _out.startLights.greenLight = {gantry - Vector3(0.0f, 1.0f, 0.0f), facing};
    }

    // Adds exactly one surface per id, in the definition's order, so an index into the
    // definition's list also fits this one. An id that is not found, or a build without a
    // catalogue, gets default factors under the same id.
    void ResolveSurfaces() {
        for (const UniqueId& id : _definition.surfaces) {
            std::shared_ptr<const PhysicsModifierData> surface = _catalogue != nullptr ? _catalogue->Find(id) : nullptr;
            if (surface == nullptr) {
                Warn("surface {0} is not in the catalogue", id.ToString());
                surface = std::make_shared<const PhysicsModifierData>(id, PhysicsStatsFactor(), PhysicsStatsFactor());
            }
            _out.surfaces.push_back(std::move(surface));
        }
    }

    // Both references are bound in the constructor; the catalogue is a pointer because it may be
    // null.
    const TrackDefinition& _definition;
    const TrackSurfaceCatalogue* _catalogue;
    BuiltTrack& _out;
    // Sections covered by the race lines (all but the run-off).
    std::size_t _lineSections = 0;
    // Set at the end of SampleSections; SectionAt wraps by it on a circuit.
    float _loopLength = 0.0f;
};

// On an error the partly built track is dropped along with its recorded warnings, and only the
// error text is returned; the warnings remain in the log.
TrackBuilder::Result TrackBuilder::Build(const TrackDefinition& definition, const TrackSurfaceCatalogue* catalogue) {
    auto track = std::make_unique<BuiltTrack>();
    if (std::string error = Builder(definition, catalogue, *track).Run(); !error.empty()) {
        return {nullptr, std::move(error)};
    }
    return {std::move(track), {}};
}

// Failures come back as a result with a null track and a message, and are logged here with the
// path. Build itself does not log its error, so a direct caller has to report it.
TrackBuilder::Result TrackBuilder::Load(std::string_view resourcePath) {
    const auto json = Resources::LoadJson(resourcePath);
    if (!json) {
        Logger::LogError("[Track] {0}: the track file cannot be read", resourcePath);
        return {nullptr, "the track file cannot be read"};
    }
    TrackDocument::Result document = TrackDocument::Parse(*json);
    if (!document) {
        Logger::LogError("[Track] {0}: {1}", resourcePath, document.error);
        return {nullptr, document.error};
    }
    // Surfaces are looked up in the built-in catalogue; call Build directly to use another.
    Result result = Build(*document.definition, TrackSurfaceCatalogue::BuiltIn());
    if (!result) {
        Logger::LogError("[Track] {0}: {1}", resourcePath, result.error);
    }
    return result;
}

std::string TrackBuilder::ResourcePath(const UniqueId& trackId) { return "tracks/" + trackId.ToString() + ".json"; }

}  // namespace torvane
