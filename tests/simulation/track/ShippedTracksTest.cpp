/*
 * Measures the tracks in the table against what a race needs: road width, surfaces, walls, spawn
 * slots, curves, slopes and lap counting. Load builds a track at its first use, turns its
 * collision data into physics meshes and keeps both for the tests that follow, which share them
 * and only read. Shape is checked with rays cast down or sideways through the scene. Race data is
 * checked by sending the points from Drive through a RaceLineTracker, with Compute before each
 * reading.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/physics/Suspension.h"
#include "simulation/track/RaceLineBuilder.h"
#include "simulation/track/RaceLineTracker.h"
#include "simulation/track/TrackBuilder.h"
#include "support/MathPrinters.h"

namespace torvane {
namespace {

using platform::engine::Collider;
using platform::engine::Debug;
using platform::engine::LogType;
using platform::engine::PhysicsScene;
using platform::engine::RaycastHit;
using platform::engine::Vector2;
using platform::engine::Vector3;
using CurvePoint = TrackPoint::CurvePoint;

struct ShippedTrack {
    const char* id;
    const char* sceneName;
    bool circuit;
};

// The order matters: the test of the walled ends takes entry 3, the one entry that is not a
// circuit.
constexpr std::array kShippedTracks = {
    ShippedTrack{"9f071e31-799b-5336-aa79-b7cd55f01fba", "Track_HarbourLoop", true},
    ShippedTrack{"d62a1d56-d8b0-50fc-813a-f8c7d400478a", "Track_CanyonRun", true},
    ShippedTrack{"761d150c-3590-51c8-a10e-f865891679eb", "Track_NeonDocks", true},
    ShippedTrack{"ec3465db-ff27-5efa-953b-bedb1b84eb5b", "Track_SaltFlats", false},
    ShippedTrack{"be40e325-7549-52dd-b6fb-c6ac5831507d", "Track_TrainingGround", true},
    ShippedTrack{"9767a89a-37f8-50d1-9f16-667bd33a4b57", "Track_Playground", true},
    ShippedTrack{"884d2660-5c4d-4524-99e0-66cc30f4f0f1", "Track_PracticeRing", true},
    ShippedTrack{"fd6089ce-4d2d-2cb4-28f3-44821cba1ecb", "Track_AcademyLoop", true},
};

// A built track with its colliders in a physics scene, built once per test program.
struct LoadedTrack {
    std::unique_ptr<BuiltTrack> track;
    std::vector<std::string> logged;
    std::unique_ptr<PhysicsScene> scene = std::make_unique<PhysicsScene>();
    // The values point into the collider list of the track above, so they hold only while that
    // track lives and its list is not changed.
    std::map<const Collider*, const TrackColliderData*> colliders;

    // The nearest hit of a ray, or none.
    std::optional<RaycastHit> Cast(Vector3 origin, Vector3 direction, float distance) const {
        std::array<RaycastHit, 16> hits{};
        const int count = scene->Raycast(origin, direction, hits, distance);
        std::optional<RaycastHit> nearest;
        for (int i = 0; i < count; ++i) {
            if (!nearest || hits[static_cast<std::size_t>(i)].distance < nearest->distance) nearest = hits[static_cast<std::size_t>(i)];
        }
        return nearest;
    }

    // The road's surface code under a point, or -1 when the road is not there.
    int SurfaceBelow(Vector3 point) const {
        // The ray starts 2 m above the point and is 4 m long, so it finds a surface up to 2 m
        // above or below. Only the nearest hit counts: anything without the road tag that lies on
        // top of the road gives -1.
        const auto hit = Cast(point + Vector3(0, 2, 0), Vector3::Down(), 4.0f);
        if (!hit || !hit->collider->CompareTag(BuiltTrack::kRoadTag)) return -1;
        return Suspension::SurfaceCode(hit->textureCoord);
    }
};

// A std::map keeps its elements in place when others are added, so a returned reference stays good
// while further tracks load. A track that failed is kept too, with a null track, and is not tried
// again.
const LoadedTrack& Load(const ShippedTrack& shipped) {
    static std::map<std::string, LoadedTrack> loaded;
    auto found = loaded.find(shipped.id);
    if (found != loaded.end()) return found->second;
    LoadedTrack& entry = loaded[shipped.id];
    // The sink writes into the stored entry, so that entry is made before the build starts. The
    // earlier sink goes back right after the build, which keeps messages of later tests out of
    // this track's list.
    auto previous = Debug::SetSink([&](LogType type, std::string_view text) {
        if (type != LogType::Log) entry.logged.emplace_back(text);
    });
    TrackBuilder::Result result = TrackBuilder::Load(UniqueId::Parse(shipped.id));
    Debug::SetSink(previous);
    entry.track = std::move(result.track);
    if (entry.track == nullptr) return entry;
    for (const TrackColliderData& data : entry.track->colliders) {
        Collider* collider = entry.scene->CreateMesh(data.mesh);
        if (collider == nullptr) continue;
        collider->SetTag(data.tag);
        entry.colliders[collider] = &data;
    }
    return entry;
}

class ShippedTracksTest : public ::testing::TestWithParam<ShippedTrack> {
protected:
    // Built and Race dereference the track, so they may be used only when it has loaded.
    const LoadedTrack& Loaded() { return Load(GetParam()); }
    const BuiltTrack& Built() { return *Loaded().track; }
    const TrackRaceData& Race() { return Built().race; }
};

// A point driven along a line at a fixed step, the closing segment included when asked.
std::vector<Vector3> Drive(const std::vector<TrackPoint>& line, float step, bool closing) {
    std::vector<Vector3> positions;
    const std::size_t segments = closing ? line.size() : line.size() - 1;
    // Carries the part of a step that reaches over a segment's end. With a step of 3 on 10 m,
    // points fall at 0, 3, 6 and 9 m and the next segment starts 2 m in.
    float carry = 0.0f;
    for (std::size_t i = 0; i < segments; ++i) {
        const Vector3 a = line[i].Point;
        const Vector3 b = line[(i + 1) % line.size()].Point;
        const float length = (b - a).Magnitude();
        // d is never negative, so a segment of zero length fails the test at once and the division
        // by length is not reached.
        for (float d = carry; d < length; d += step) {
            positions.push_back(a + (b - a) * (d / length));
            carry = d + step - length;
        }
    }
    return positions;
}

TEST_P(ShippedTracksTest, BuildsWithoutWarnings) {
    // Every surface code the road carries has its kind in the catalogue.
    const LoadedTrack& loaded = Loaded();
    ASSERT_NE(loaded.track, nullptr);
    // The streamed front() is evaluated only when the check fails, which means the list is not
    // empty then.
    EXPECT_TRUE(Built().warnings.empty()) << Built().warnings.front();
    EXPECT_TRUE(loaded.logged.empty()) << loaded.logged.front();
    EXPECT_EQ(Built().definition.sceneName, GetParam().sceneName);
    EXPECT_EQ(Race().isCircuit, GetParam().circuit);
    // Load skips collision data that yields no collider, so equal counts show that every mesh was
    // accepted. A kerb friction factor other than 1 shows that the kerb's kind was found, as
    // neutral factors read 1.
    EXPECT_EQ(loaded.colliders.size(), Built().colliders.size());
    ASSERT_EQ(Built().surfaces.size(), 2u);
    EXPECT_NE(Built().surfaces[BuiltTrack::kKerbSurface]->GripStatsFactor().UDynamicFriction(), 1.0f);
}

TEST_P(ShippedTracksTest, RoadIsTwelveToEighteenMetresWide) {
    for (const TrackSection& section : Built().sections) {
        ASSERT_GE(section.halfWidth, 6.0f - 0.05f) << section.distance;
        ASSERT_LE(section.halfWidth, 9.0f + 0.05f) << section.distance;
    }
}

TEST_P(ShippedTracksTest, RoadIsUnbrokenAlongTheWholeCentreLine) {
    const auto& line = *Race().centerPathTrackPoints;
    for (const Vector3& position : Drive(line, 1.0f, GetParam().circuit)) {
        ASSERT_EQ(Loaded().SurfaceBelow(position), BuiltTrack::kTarmacSurface) << position.ToString();
    }
}

TEST_P(ShippedTracksTest, KerbsCarryTheirOwnSurface) {
    for (std::size_t i = 0; i < Built().sections.size(); i += 3) {
        const TrackSection& section = Built().sections[i];
        // Half a metre outside the edge is kerb only while the kerb is wider than that; a narrower
        // one would make this sample miss it.
        EXPECT_EQ(Loaded().SurfaceBelow(section.Across(section.halfWidth + 0.5f)), BuiltTrack::kKerbSurface) << section.distance;
        EXPECT_EQ(Loaded().SurfaceBelow(section.Across(-section.halfWidth - 0.5f)), BuiltTrack::kKerbSurface) << section.distance;
    }
}

TEST_P(ShippedTracksTest, WallsFaceTheRoadOnBothSides) {
    const auto& sections = Built().sections;
    for (std::size_t i = 0; i < sections.size(); i += 7) {
        const TrackSection& section = sections[i];
        const Vector3 origin = section.centre + section.up * 0.5f;
        for (const float side : {1.0f, -1.0f}) {
            // Only the nearest hit is looked at, so nothing else may stand between the centre and
            // the wall at this height. With a half width of 7 m and a kerb of 1 m the wall has to
            // be met between 7 and 8.5 m.
            const auto hit = Loaded().Cast(origin, section.lateral * side, 30.0f);
            ASSERT_TRUE(hit.has_value()) << section.distance << " side " << side;
            EXPECT_TRUE(hit->collider->CompareTag("Wall")) << section.distance;
            EXPECT_GT(hit->distance, section.halfWidth) << section.distance;
            EXPECT_LT(hit->distance, section.halfWidth + Built().definition.road.kerbWidth + 0.5f) << section.distance;
        }
    }
}

TEST_P(ShippedTracksTest, EightSpawnSlotsStandOnTheRoadFacingAlongIt) {
    const auto& slots = Race().spawnSlots;
    ASSERT_EQ(slots.size(), 8u);
    RaceLineTracker centre(Race().centerPathTrackPoints, slots[0].position, GetParam().circuit);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Vector3 position = slots[i].position;
        // The whole width of a car stands on the tarmac.
        const Vector3 right = slots[i].Right();
        EXPECT_EQ(Loaded().SurfaceBelow(position + right * 1.1f), BuiltTrack::kTarmacSurface) << i;
        EXPECT_EQ(Loaded().SurfaceBelow(position - right * 1.1f), BuiltTrack::kTarmacSurface) << i;
        // The ray starts 1 m above the slot, so a distance of 1 m means that the slot lies at
        // ground height, give or take 5 cm.
        const auto ground = Loaded().Cast(position + Vector3(0, 1, 0), Vector3::Down(), 2.0f);
        ASSERT_TRUE(ground.has_value());
        EXPECT_NEAR(ground->distance, 1.0f, 0.05f) << i;
        // Compute follows a moving car from segment to segment, while the slots are separate
        // places, so Reset first searches the nearest segment anew. Compute then fills in the
        // direction, and a dot product above 0.99 keeps the slot within about 8 degrees of it.
        centre.Reset(position);
        centre.Compute(position);
        EXPECT_GT(Vector3::Dot(slots[i].Forward(), centre.CurrentPoint().Direction), 0.99f) << i;
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_GT((slots[j].position - position).Magnitude(), 4.0f) << i << " and " << j;
        }
    }
}

TEST_P(ShippedTracksTest, BothRaceLinesLieOnTheTarmac) {
    for (const auto* line : {Race().centerPathTrackPoints.get(), Race().idealPathTrackPoints.get()}) {
        for (const Vector3& position : Drive(*line, 2.0f, false)) {
            ASSERT_EQ(Loaded().SurfaceBelow(position), BuiltTrack::kTarmacSurface) << position.ToString();
        }
    }
}

TEST_P(ShippedTracksTest, EveryCurveIsMarkedInitMiddleLast) {
    for (const auto* line : {Race().centerPathTrackPoints.get(), Race().idealPathTrackPoints.get()}) {
        int curves = 0;
        // The mark that has to come next. Points marked None are passed over, and the others must
        // run Init, Middle, Last and then Init again. Ending on Init shows that no curve is left
        // open at the end of the line, so none runs across the first point.
        CurvePoint expected = CurvePoint::Init;
        for (const TrackPoint& point : *line) {
            if (point.curvePoint == CurvePoint::None) continue;
            ASSERT_EQ(point.curvePoint, expected) << point.PrunedIndex;
            expected = expected == CurvePoint::Init     ? CurvePoint::Middle
                       : expected == CurvePoint::Middle ? CurvePoint::Last
                                                        : CurvePoint::Init;
            if (point.curvePoint == CurvePoint::Last) ++curves;
        }
        EXPECT_EQ(expected, CurvePoint::Init);
        EXPECT_GE(curves, 2);
        for (std::size_t i = 0; i < line->size(); ++i) {
            EXPECT_EQ((*line)[i].PrunedIndex, static_cast<int>(i));
        }
    }
}

TEST_P(ShippedTracksTest, CurvesAreNoTighterThanTwentyFiveMetres) {
    const auto& line = *Race().centerPathTrackPoints;
    RaceLineTracker tracker(Race().centerPathTrackPoints, line.front().Point, GetParam().circuit);
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i].curvePoint != CurvePoint::Init) continue;
        // Half a metre before the Init point the curve still lies ahead, so GetCurveAhead means
        // this one and not the next. The bound of 25 m is the one below which the builder warns.
        tracker.Reset(line[i].Point - line[i].Direction * 0.5f);
        tracker.Compute(line[i].Point - line[i].Direction * 0.5f);
        const float radius = RaceLineTracker::GetCurveRadius(tracker.GetCurveAhead());
        EXPECT_GE(radius, 25.0f) << "curve at point " << i;
    }
}

TEST_P(ShippedTracksTest, ElevationIsSmoothEnoughForFullSpeed) {
    const auto& sections = Built().sections;
    for (std::size_t i = 1; i + 1 < sections.size(); ++i) {
        const TrackSection& a = sections[i - 1];
        const TrackSection& b = sections[i];
        const TrackSection& c = sections[i + 1];
        const float run = b.distance - a.distance;
        const float grade = (b.centre.y - a.centre.y) / run;
        ASSERT_LT(std::fabs(grade), 0.1f) << b.distance;
        // On a crest the road falls away at 40 m/s no faster than gravity holds the car down.
        const float nextGrade = (c.centre.y - b.centre.y) / (c.distance - b.distance);
        // The change of grade per metre, taken between the middles of the two spans, hence half
        // the distance from a to c. Multiplied by the squared speed it is the downward
        // acceleration needed to follow the road. The limit of about 5.9 m/s² at 40 m/s allows a
        // bend of -0.0037 per metre, a crest with a radius of some 272 m.
        const float bend = (nextGrade - grade) / ((c.distance - a.distance) * 0.5f);
        EXPECT_LT(-bend * 40.0f * 40.0f, 9.81f * 0.6f) << b.distance;
    }
}

TEST_P(ShippedTracksTest, DrivingTheCentreLineCountsProgressAndLaps) {
    const auto& line = *Race().centerPathTrackPoints;
    const bool circuit = GetParam().circuit;
    const std::vector<Vector3> lap = Drive(line, 0.8f, circuit);
    RaceLineTracker tracker(Race().centerPathTrackPoints, Race().spawnSlots[0].position, circuit);
    if (circuit) {
        // From the pole slot, behind the line, over the line and three laps round.
        tracker.Compute(Race().spawnSlots[0].position);
        int laps = tracker.CheckLapped() ? 1 : 0;
        float previous = tracker.Percentage();
        int wraps = 0;
        for (int round = 0; round < 3; ++round) {
            for (const Vector3& position : lap) {
                tracker.Compute(position);
                if (tracker.CheckLapped()) ++laps;
                // A drop of more than half the track is a pass over the line, since 0.8 m steps
                // cannot lose that much otherwise. Smaller drops are allowed only as rounding.
                if (tracker.Percentage() < previous - 0.5f) ++wraps;
                else EXPECT_GE(tracker.Percentage(), previous - 1e-4f);
                previous = tracker.Percentage();
            }
        }
        // The first report is the crossing from the grid, and the other two come as rounds two and
        // three begin. The last round stops short of the line, so its end adds neither a lap nor a
        // wrap.
        EXPECT_EQ(laps, 3);
        EXPECT_EQ(wraps, 3);
        EXPECT_NEAR(tracker.TrackLength(), Race().trackLength, 1e-3f);
    } else {
        // From the first point of the line to the finish.
        tracker.Reset(lap.front());
        float previous = 0.0f;
        const int n = static_cast<int>(line.size());
        for (const Vector3& position : lap) {
            tracker.Compute(position);
            EXPECT_GE(tracker.Percentage(), previous - 1e-4f);
            previous = tracker.Percentage();
            // On an open track the finish is reported for as long as the last road segment is
            // current, and on no step before it.
            EXPECT_EQ(tracker.CheckLapped(), tracker.EndIndex() >= n - 1) << position.ToString();
        }
        EXPECT_EQ(tracker.EndIndex(), n - 1);
        // The tracker's length includes the closing segment and the race's length does not, so the
        // two are compared as metres driven. The last position may lie up to a step short of the
        // finish, which the 2 m allow for.
        EXPECT_NEAR(tracker.Percentage() * tracker.TrackLength(), Race().trackLength, 2.0f);
    }
}

TEST_P(ShippedTracksTest, IdealLineTrackerFollowsACarOnTheCentreLine) {
    const auto& centre = *Race().centerPathTrackPoints;
    RaceLineTracker ideal(Race().idealPathTrackPoints, centre.front().Point, GetParam().circuit);
    float previous = 0.0f;
    int wraps = 0;
    for (const Vector3& position : Drive(centre, 0.8f, false)) {
        ideal.Compute(position);
        EXPECT_LT((ideal.CurrentPoint().Point - position).Magnitude(), 8.5f) << position.ToString();
        // The ideal line may start a little ahead of the centre line's first point.
        if (ideal.Percentage() < previous - 0.5f) ++wraps;
        else EXPECT_GE(ideal.Percentage(), previous - 1e-3f) << position.ToString();
        previous = ideal.Percentage();
    }
    EXPECT_LE(wraps, 1);
}

TEST_P(ShippedTracksTest, StartLightsAndRestartVolumeArePlaced) {
    const BuiltTrack& built = Built();
    EXPECT_EQ(built.startLights.redLights.size(), 3u);
    ASSERT_FALSE(built.triggers.empty());
    const TrackTriggerVolume& restart = built.triggers.front();
    EXPECT_EQ(restart.name, "RestartRace");
    EXPECT_EQ(restart.tags, (std::vector<std::string>{"Player", "Car"}));
    // Every section lies above the top of the box and within its sides, so the volume spreads
    // beneath the whole road and is not touched by a car that is still on it.
    for (const TrackSection& section : built.sections) {
        EXPECT_GT(section.centre.y, restart.center.y + restart.halfExtents.y);
        EXPECT_LT(std::fabs(section.centre.x - restart.center.x), restart.halfExtents.x);
        EXPECT_LT(std::fabs(section.centre.z - restart.center.z), restart.halfExtents.z);
    }
    EXPECT_EQ(Race().previewPath.size() % 2, 0u);
}

TEST(ShippedPointToPointTrackTest, EndsOfTheRoadAreWalledOff) {
    const LoadedTrack& loaded = Load(kShippedTracks[3]);
    ASSERT_NE(loaded.track, nullptr);
    const TrackSection& first = loaded.track->sections.front();
    const TrackSection& last = loaded.track->sections.back();
    // The ray starts 3 m inside the end of the road and is 10 m long, so the wall must stand
    // within 7 m of the end section.
    const auto behind = loaded.Cast(first.centre + first.forward * 3.0f + first.up * 0.5f, -first.forward, 10.0f);
    ASSERT_TRUE(behind.has_value());
    EXPECT_TRUE(behind->collider->CompareTag("Wall"));
    const auto ahead = loaded.Cast(last.centre - last.forward * 3.0f + last.up * 0.5f, last.forward, 10.0f);
    ASSERT_TRUE(ahead.has_value());
    EXPECT_TRUE(ahead->collider->CompareTag("Wall"));
}

// The scene names become test names, for which GoogleTest accepts only letters, digits and
// underscores, without repeats.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedTracksTest, ::testing::ValuesIn(kShippedTracks),
                         [](const auto& info) { return std::string(info.param.sceneName); });

}  // namespace
}  // namespace torvane
