/*
 * Checks the trackside crowd from a single person up to rendered pixels. People pick clips from an
 * animation sheet and write start time, speed and frame range into a property set for the crowd
 * shader; managers trigger many people at once, and stands built along a track draw their people
 * in instanced calls. The shader clock and the loop flag are shared by the whole process, so the
 * fixture sets both before each test. Much of the behaviour is random, and the tests deal with
 * that by seeding, by repeated draws or by tolerances.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderer.h"
#include "presentation/audience/AudienceAnimator.h"
#include "presentation/audience/AudienceGrid.h"
#include "presentation/audience/AudienceManager.h"
#include "presentation/audience/AudienceSeat.h"
#include "presentation/audience/AudienceShaderGlobals.h"
#include "presentation/audience/AudienceStands.h"
#include "presentation/audience/CrowdBake.h"
#include "presentation/audience/CrowdRenderer.h"
#include "simulation/track/BuiltTrack.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

using platform::engine::Entity;
using platform::engine::Random;
using platform::engine::Vector3;
using platform::engine::Vector4;
using platform::render::MaterialPropertySet;

// Gives each test a shader clock at 10, a cleared loop flag and a sheet of 600 frames with eight
// clips. In general clip i starts at frame i * 40, so the start frame found in a parameter tells
// which clip was written.
class AudienceTest : public testing::FreshWorld {
protected:
    void SetUp() override {
        FreshWorld::SetUp();
        AudienceShaderGlobals::SetTime(10.0f);
        AudienceShaderGlobals::LoopCustomAnimation() = 0;
        // The sheet is filled through a non-const pointer and only then stored as const, because
        // the people share it and must not change it.
        auto made = std::make_shared<AnimationSheet>();
        made->frameCount = 600;
        // Eight clips as the types count them; clip 3 is the worked example.
        for (int i = 0; i < 8; ++i) made->animations.emplace_back(static_cast<float>(i * 40), 1.0f + static_cast<float>(i), 40);
        // Starts at frame 120, lasts 2 s and has 60 frames. The start is the same as in the
        // general pattern (3 * 40), but length and frame count differ, which gives the round
        // values 1 / 2 and 60 / 600 in the first test.
        made->animations[3] = TextureAnimationClip(120.0f, 2.0f, 60);
        sheet = made;
    }

    // The object stays inactive while sheet and track are filled in, so both are in place when the
    // person first becomes active. Setting them after activation would let it start without a
    // sheet.
    template <class T = AudiencePerson>
    T* MakePerson(std::shared_ptr<const AnimationSheet> withSheet, AudienceAnimationType track = AudienceAnimationType::Idle) {
        Entity* object = Entity::Create("Person");
        object->SetActive(false);
        auto* person = object->AddComponent<T>();
        person->animationSheet = std::move(withSheet);
        person->currentTrack = track;
        object->SetActive(true);
        return person;
    }

    std::shared_ptr<const AnimationSheet> sheet;
    // Handed to the calls that want a property set; the tests read the results from the person's
    // own set instead.
    MaterialPropertySet block;
};

TEST_F(AudienceTest, TriggerWritesTheClipFromTheShaderTimeAndRestartsIdleWhenItEnds) {
    AudiencePerson* person = MakePerson(sheet);
    person->StartIdleTrack(block);
    // Seeding, drawing once and seeding again predicts the random delay that TriggerAnimation will
    // add. This holds only while its first draw uses the same range, 0 to 1.5, so an extra draw
    // before it would break the test.
    Random::InitState(5);
    const float r = Random::Range(0.0f, 1.5f);
    Random::InitState(5);
    person->TriggerAnimation(3, false, block);
    const Vector4 custom = person->propertySet().GetVector(AudienceAnimator::kCustomAnimParams);
    // The four values are the start time 10 + r, the speed 1 / 2 s, the first frame 120 and the
    // share of the sheet 60 / 600 = 0.1.
    EXPECT_FLOAT_EQ(custom.x, 10.0f + r);
    EXPECT_FLOAT_EQ(custom.y, 0.5f);
    EXPECT_FLOAT_EQ(custom.z, 120.0f);
    EXPECT_FLOAT_EQ(custom.w, 0.1f);
    const Vector4 idle = person->propertySet().GetVector(AudienceAnimator::kIdleAnimParams);
    // Idle is scheduled for the moment the clip ends: start 10 + r plus 2 s of clip.
    EXPECT_FLOAT_EQ(idle.x, 12.0f + r);
    EXPECT_FLOAT_EQ(idle.y, static_cast<float>(1.0 / person->idleAnim().duration));
    // Past the clip count the index wraps.
    person->TriggerAnimation(8 + 3, true, block);
    // Index 11 with eight clips gives 11 - 8 = 3, the clapping clip.
    EXPECT_EQ(person->currentTrack, AudienceAnimationType::ClappingStand);
    // SetUp left the flag at 0, so the 1 comes from the loop argument. The flag is global and not
    // kept per person.
    EXPECT_EQ(AudienceShaderGlobals::LoopCustomAnimation(), 1);
}

TEST_F(AudienceTest, OneShotsWaitForTheClipAndIdleRestartLetsTheNextOneThrough) {
    AudiencePerson* person = MakePerson(sheet);
    person->StartIdleTrack(block);
    person->TriggerAnimation(3, false, block);
    const Vector4 first = person->propertySet().GetVector(AudienceAnimator::kCustomAnimParams);
    person->TriggerAnimation(5, false, block);
    // Had clip 5 been accepted, the start frame would now be 5 * 40 = 200 instead of 120.
    EXPECT_EQ(person->propertySet().GetVector(AudienceAnimator::kCustomAnimParams).z, first.z) << "ignored while playing";
    // Two seconds of game time end the clip.
    for (int frame = 0; frame < 110; ++frame) platform::engine::MainLoop::RunFrame(0.02);
    // 110 frames of 0.02 s make 2.2 s, just past the 2 s of clip 3.
    EXPECT_FALSE(person->runningCustomAnimation());
    person->TriggerAnimation(5, true, block);
    EXPECT_TRUE(person->runningCustomAnimation());
    person->TriggerAnimation(2, false, block);
    // Clip 5 is looping, so the request for clip 2 is dropped and the start frame stays at 200.
    EXPECT_EQ(person->propertySet().GetVector(AudienceAnimator::kCustomAnimParams).z, 200.0f) << "a loop holds too";
    // Starting idle releases the hold at once, with no frame in between, so clip 2 gets through
    // and writes 2 * 40 = 80.
    person->StartIdleTrack(block);
    person->TriggerAnimation(2, false, block);
    EXPECT_EQ(person->propertySet().GetVector(AudienceAnimator::kCustomAnimParams).z, 80.0f);
}

TEST_F(AudienceTest, SheetsWithoutClipsFramesOrDurationPlayNothingRatherThanDivideByZero) {
    struct Case {
        const char* name;
        std::vector<TextureAnimationClip> clips;
        double frameCount;
    };
    // Each sheet makes one divisor zero: the clip count used to wrap the index, the duration under
    // the speed, or the frame count under the share of the sheet.
    for (const Case& c : {Case{"no clips", {}, 600.0}, Case{"zero duration", {TextureAnimationClip(0.0f, 0.0f, 10)}, 600.0},
                          Case{"zero frames", {TextureAnimationClip(0.0f, 1.0f, 10)}, 0.0}}) {
        auto empty = std::make_shared<AnimationSheet>();
        empty->animations = c.clips;
        empty->frameCount = c.frameCount;
        AudiencePerson* person = MakePerson(empty);
        person->StartIdleTrack(block);
        person->TriggerAnimation(2, false, block);
        for (const char* key : {AudienceAnimator::kIdleAnimParams, AudienceAnimator::kCustomAnimParams}) {
            const Vector4 params = person->propertySet().GetVector(key);
            // Only y and w are results of a division, so only these could become infinite or not a
            // number.
            EXPECT_TRUE(std::isfinite(params.y) && std::isfinite(params.w)) << c.name << " " << key;
        }
        // The last sheet does hold a clip of one second, yet without frames it must report 0 as
        // well.
        EXPECT_EQ(person->GetTrackDuration(5), 0.0f) << c.name;
    }
}

TEST_F(AudienceTest, TintsAreNeverRedAndGreenAtOnceAndKeepTheirBlue) {
    AudiencePerson* person = MakePerson(sheet);
    // One draw would prove little about a random colour, so the rule is checked over 200.
    for (int i = 0; i < 200; ++i) {
        person->RandomizeColor(block);
        const auto tint = person->propertySet().GetColor(AudienceAnimator::kTintColor);
        EXPECT_FALSE(tint.r == 1.0f && tint.g == 1.0f);
        EXPECT_EQ(tint.b, 0.5f);
        EXPECT_TRUE(tint.a >= 0.0f && tint.a <= 1.0f);
    }
}

TEST_F(AudienceTest, ManagerAffectsTheDrawnShareAndIgnoresAReactionWithoutTracks) {
    auto* root = Entity::Create("Crowd");
    auto* manager = root->AddComponent<AudienceManager>();
    manager->rootNode = root->transform();
    for (int i = 0; i < 30; ++i) MakePerson(sheet)->transform()->SetParent(root->transform(), false);
    // Collects the people found under rootNode, so it has to run after they have been parented
    // there.
    manager->OnValidate();
    ASSERT_EQ(manager->peopleArray.size(), 30u);
    const std::vector<std::int32_t> clap{3};
    manager->TriggerAnimation(clap, 1.0f, true, true);
    for (const AudiencePerson* person : manager->peopleArray) EXPECT_EQ(person->currentTrack, AudienceAnimationType::ClappingStand);
    // An empty list leaves no track to pick from, so the call must return without touching anyone.
    manager->TriggerAnimation({}, 1.0f, true, true);
    const std::vector<std::int32_t> walk{6};
    // Everyone was clapping before this call, so each person counted as walking was reached by it.
    manager->TriggerAnimation(walk, 0.0f, true, true);
    int walking = 0;
    for (const AudiencePerson* person : manager->peopleArray) walking += person->currentTrack == AudienceAnimationType::Walking ? 1 : 0;
    EXPECT_LE(walking, 1) << "only a draw of exactly 0 passes a share of 0";
}

TEST_F(AudienceTest, GridLaysRowsBackAndSeatsAcrossAndTheOutermostSectorColoursThem) {
    auto* stand = Entity::Create("Stand");
    auto* grid = stand->AddComponent<AudienceGrid>();
    grid->CreateGrid();
    // The untouched grid is one row of 20 seats. The object names hold row and seat index, hence
    // "0,0" to "0,19".
    ASSERT_EQ(grid->Grid().size(), 20u);
    EXPECT_EQ(grid->Grid().front()->entity()->name(), "AudienceGridPosition0,0");
    EXPECT_EQ(grid->Grid().back()->entity()->name(), "AudienceGridPosition0,19");
    // Seats are 1 apart and start at minus half the count: -20 / 2 = -10 for the first and -10 +
    // 19 = 9 for the last. The tolerance leaves room for a small shift of each seat.
    EXPECT_NEAR(grid->Grid().front()->position().z, -10.0f, 0.21f);
    EXPECT_NEAR(grid->Grid().back()->position().z, 9.0f, 0.21f);
    grid->_rowCount = 2;
    grid->CreateGrid();
    // 40 and not 60: a second CreateGrid replaces the earlier 20 seats instead of adding to them.
    ASSERT_EQ(grid->Grid().size(), 40u);
    // Index 20 is the first seat of the second row, one unit back and one up. Its z is compared
    // with itself, so only x and y are tested.
    EXPECT_EQ(grid->Grid()[20]->position(), Vector3(-1.0f, 1.0f, grid->Grid()[20]->position().z));

    // Seats need a renderer to be coloured; the nested sector leaves them to the outer one.
    for (auto* seat : grid->Grid()) seat->entity()->AddComponent<platform::render::MeshRenderer>();
    auto* outer = stand->AddComponent<AudienceSector>();
    outer->seatColor = platform::engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    // This sector sits on the first seat's own object, below the outer sector, so both could claim
    // that seat.
    auto* inner = grid->Grid()[0]->entity()->AddComponent<AudienceSector>();
    inner->seatColor = platform::engine::Color(0.0f, 1.0f, 0.0f, 1.0f);
    inner->UpdateParams();
    // Asks whether the property exists at all, which shows that the inner sector wrote nothing,
    // not merely another colour.
    EXPECT_FALSE(
        grid->Grid()[0]->entity()->GetComponent<platform::render::MeshRenderer>()->propertySet().HasProperty(AudienceSeat::kColor));
    outer->UpdateParams();
    for (auto* seat : grid->Grid()) {
        EXPECT_EQ(seat->entity()->GetComponent<platform::render::MeshRenderer>()->propertySet().GetColor(AudienceSeat::kColor).r, 1.0f);
    }
}

// A straight road along z: 101 sections 2 m apart, from 0 to 200 m, with its edges at x = 5 and x
// = -5. Distance equals z, so the stands at 40 and 120 lie well inside.
BuiltTrack StraightTrack() {
    BuiltTrack track;
    for (int i = 0; i <= 100; ++i) {
        TrackSection section;
        section.centre = Vector3(0.0f, 0.0f, static_cast<float>(i) * 2.0f);
        section.lateral = Vector3::Right();
        section.up = Vector3::Up();
        section.forward = Vector3::Forward();
        section.halfWidth = 5.0f;
        section.distance = static_cast<float>(i) * 2.0f;
        track.sections.push_back(section);
    }
    return track;
}

TEST_F(AudienceTest, EachStandDrawsTheCrowdInViewInOneInstancedCall) {
    const BuiltTrack track = StraightTrack();
    std::vector<AudienceStands::Stand> stands(2);
    stands[0].distance = 40.0f;
    stands[1].distance = 120.0f;
    stands[1].side = -1.0f;
    // Full occupancy makes the head count predictable: each of the 80 seats is taken. The first
    // stand keeps its default, so the cases below read its count from the manager.
    stands[1].occupancy = 1.0f;
    const auto managers = AudienceStands::Build(track, stands, nullptr);
    ASSERT_EQ(managers.size(), 2u);
    EXPECT_EQ(managers[1]->peopleArray.size(), 80u);
    // The stands face the road from beyond its edges.
    EXPECT_GT(managers[0]->transform()->position().x, 5.0f);
    EXPECT_LT(managers[1]->transform()->position().x, -5.0f);

    // Views as plain clip boxes: x/500 for the whole track, shifted a unit to the left for the
    // right half of it (the first stand's side), and far off for none of it.
    using platform::engine::Matrix4x4;
    // The road's 200 m shrink to 0.4, so both stands fit into a clip box that reaches from -1 to
    // 1.
    const Matrix4x4 whole = Matrix4x4::Scale(Vector3(1.0f / 500.0f, 1.0f / 500.0f, 1.0f / 500.0f));
    struct Case {
        const char* view;
        Matrix4x4 viewProjection;
        int draws;
        std::size_t instances;
    };
    // The product scales first and then shifts. For the right half, x = 5 lands at 0.01 - 1 =
    // -0.99, inside the box, while x = -5 lands at -1.01, outside it. A shift of 10 puts both
    // stands far out.
    const Case cases[] = {
        {"whole", whole, 2, managers[0]->peopleArray.size() + managers[1]->peopleArray.size()},
        {"right half", Matrix4x4::Translate(Vector3(-1.0f, 0.0f, 0.0f)) * whole, 1, managers[0]->peopleArray.size()},
        {"elsewhere", Matrix4x4::Translate(Vector3(10.0f, 0.0f, 0.0f)) * whole, 0, 0},
    };
    for (const Case& c : cases) {
        // A new renderer for each view starts its counters from zero.
        platform::render::NullRenderer renderer;
        renderer.BeginFrame(64, 64);
        CrowdRenderer::DrawAll(renderer, c.viewProjection);
        EXPECT_EQ(renderer.counts().instancedDraws, c.draws) << c.view;
        EXPECT_EQ(renderer.counts().instances, c.instances) << c.view;
        // People must go out through instancing alone, with no separate mesh draw for any of them.
        EXPECT_EQ(renderer.counts().meshes, 0) << c.view;
    }
}

TEST_F(AudienceTest, StandDataRefusesValuesOutOfRange) {
    std::vector<AudienceStands::Stand> stands;
    std::string error;
    EXPECT_TRUE(
        AudienceStands::Read(nlohmann::json::parse(R"({"stands": [{"distance": 30, "rows": 3, "seatColor": [1, 0, 0]}]})"), stands, error));
    ASSERT_EQ(stands.size(), 1u);
    EXPECT_EQ(stands[0].rows, 3);
    // Every shipped venue reads.
    int venues = 0;
    for (const auto& file : std::filesystem::directory_iterator(platform::engine::Resources::DataFolder() / "Audience")) {
        // Emptied for each file, so that the check for stands below speaks of this venue and not
        // the one before.
        stands.clear();
        const auto document = platform::engine::Resources::LoadJson("Audience/" + file.path().filename().string());
        ASSERT_TRUE(document) << file.path();
        EXPECT_TRUE(AudienceStands::Read(*document, stands, error)) << file.path() << ": " << error;
        EXPECT_FALSE(stands.empty()) << file.path();
        ++venues;
    }
    // An empty folder would skip the loop and pass without having read anything.
    EXPECT_GT(venues, 0);
    // Each document breaks one rule: no rows, a side that is neither left nor right, too many
    // seats in a row, a colour with a single component, and no "stands" at all.
    for (const char* bad : {R"({"stands": [{"rows": 0}]})", R"({"stands": [{"side": 0}]})", R"({"stands": [{"perRow": 5000}]})",
                            R"({"stands": [{"seatColor": [1]}]})", R"({})"}) {
        stands.clear();
        EXPECT_FALSE(AudienceStands::Read(nlohmann::json::parse(bad), stands, error)) << bad;
    }
}

// Three people seen from the front in a 96 x 48 frame (x -1.5..1.5 m, y 0..2 m): each shirt
// shows its own tint, and standing up to clap lifts the figure out of its seat.
TEST_F(AudienceTest, CrowdShaderTintsEachPersonAndMovesTheBakedVertices) {
    auto offscreen = testing::Offscreen::Make(96, 48);
    ASSERT_TRUE(offscreen);
    const CrowdBake& bake = CrowdBake::Default();
    auto* crowd = Entity::Create("Crowd")->AddComponent<CrowdRenderer>();
    // Mesh and sheet come from the same bake and are set before anyone joins, since the clip
    // frames refer to that mesh's baked vertices.
    crowd->mesh = bake.mesh;
    crowd->SetSheet(*bake.sheet);
    std::vector<AudiencePerson*> people;
    for (int i = 0; i < 3; ++i) {
        Entity* object = Entity::Create("Person");
        object->SetActive(false);
        object->transform()->SetPosition(Vector3(static_cast<float>(i - 1), 0.0f, 0.0f));
        object->transform()->SetRotation(platform::engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        auto* person = object->AddComponent<AudiencePerson>();
        person->meshRenderer = crowd;
        person->animationSheet = bake.sheet;
        object->SetActive(true);
        // Red, green and neither.
        const auto wanted = [i](platform::engine::Color tint) {
            // Person 0 wants red without green, person 1 green without red, and person 2 neither.
            return tint.r == (i == 0 ? 1.0f : 0.0f) && tint.g == (i == 1 ? 1.0f : 0.0f);
        };
        // Tints are random, so each person draws again until the wanted one turns up. The limit of
        // 200 keeps the loop finite; a person still without it would show up in the pixel checks.
        for (int draw = 0; draw < 200 && !wanted(person->propertySet().GetColor(AudienceAnimator::kTintColor)); ++draw)
            person->RandomizeColor(block);
        person->TriggerAnimation(static_cast<int>(i == 0 ? AudienceAnimationType::ClappingStand : AudienceAnimationType::ClappingSit), true,
                                 block);
        people.push_back(person);
    }
    EXPECT_EQ(crowd->memberCount(), 3u);
    // Clips were triggered at 10 with a delay of at most 1.5 s, so by 20 they have all begun. The
    // time has to be set before Draw.
    AudienceShaderGlobals::SetTime(20.0f);
    platform::engine::Matrix4x4 projection;
    // Scales x from -1.5..1.5 to -1..1. The -1 below moves y from 0..2 to -1..1, and the 0.1
    // flattens depth so that the figures stay within the clip range.
    projection.m00 = 2.0f / 3.0f;
    projection.m13 = -1.0f;
    projection.m22 = 0.1f;
    offscreen->BeginFrame();
    offscreen->renderer().Clear(platform::engine::Color(0.0f, 0.0f, 0.0f, 1.0f), true);
    crowd->Draw(offscreen->renderer(), projection);
    const auto image = offscreen->EndFrame();

    // 96 pixels over 3 m are 32 per metre, so people at x -1, 0 and 1 are centred on columns 16,
    // 48 and 80. Row 24 at 24 pixels per metre is 1 m above the ground.
    const auto shirt = [&](int person) { return testing::ScreenPixel(image, 16 + 32 * person, 24); };
    EXPECT_GT(shirt(0).r, shirt(0).g + 60) << testing::Describe(shirt(0));
    EXPECT_GT(shirt(1).g, shirt(1).r + 60) << testing::Describe(shirt(1));
    EXPECT_LT(shirt(2).r, 80) << testing::Describe(shirt(2));
    EXPECT_LT(shirt(2).g, 80) << testing::Describe(shirt(2));
    // The background was cleared to black, so some blue proves that a shirt was drawn here and
    // that the two checks above did not pass on an empty pixel.
    EXPECT_GT(shirt(2).b, 10) << testing::Describe(shirt(2));
    // 1.6 m up: the standing head only.
    const auto high = [&](int person) { return testing::ScreenPixel(image, 16 + 32 * person, 38); };
    EXPECT_GT(high(0).r + high(0).g + high(0).b, 100) << testing::Describe(high(0));
    // The seated person ends below this height, so the pixel must still be exactly the cleared
    // black.
    EXPECT_EQ(high(1).r + high(1).g + high(1).b, 0) << testing::Describe(high(1));
}

}  // namespace
}  // namespace torvane
