/*
 * Checks the race and podium badges that stand in the 3D world instead of on the HUD's canvas. The
 * first fixture renders badges made from the shared templates with a camera 3 m away and reads
 * labels, renderers and pixels. A badge is first set up with its car, name, place and camera, then
 * refreshed through UpdateInfo, and Clear empties it for reuse. The second fixture builds the
 * whole HUD with world badges chosen and follows one badge from joining to the HUD's destruction.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/WorldText.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/PlayerPodiumTag.h"
#include "presentation/hud/PlayerRaceTag.h"
#include "presentation/hud/WorldTagTemplates.h"
#include "support/FoundationSandbox.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::Vector3;
using platform::render::MeshRenderer;
using platform::render::PixelImage;
using platform::ui::WorldText;

// A flag of one colour.
std::shared_ptr<const platform::ui::Sprite> Flag(Color32 colour) {
    // One flat colour over the whole texture makes a pixel check independent of where on the flag
    // it samples.
    auto sprite = std::make_shared<platform::ui::Sprite>();
    sprite->texture = std::make_shared<platform::render::Texture>(PixelImage(4, 4, colour));
    return sprite;
}

// Looks a component up by the path of its entity below the root. A path that does not exist gives
// nullptr, and the tests dereference the result directly, so the paths must match the names in the
// templates.
template <class T>
T* Part(Entity& root, const char* path) {
    auto* found = root.transform()->Find(path);
    return found ? found->entity()->GetComponent<T>() : nullptr;
}

// All three channels must be high, so a pure red, green or blue flag does not count as white, and
// neither do dim edge pixels of letters.
bool White(Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; }

// Badges in the world seen by a camera 3 m in front of them, with the English texts.
class WorldTags : public testing::FreshWorld {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        FreshWorld::SetUp();
        // Set before the strings are loaded, so that the language files can be found. The build
        // has to define the macro as a string literal, since it is joined to "/data" at compile
        // time.
        platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
        strings.Initialize("en-US");
        strings.LoadLanguageStrings();
        view = Entity::Create("View")->AddComponent<platform::render::Camera>();
        view->transform()->SetPosition({0.0f, 0.0f, -3.0f});
        // A black background adds nothing to the count of white pixels.
        view->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    void TearDown() override {
        // The folder is static state that outlives the fixture, so it is reset for the tests that
        // run afterwards.
        platform::engine::Resources::SetDataFolder({});
        FreshWorld::TearDown();
    }

    PixelImage Draw() {
        // The target is made on the first draw and kept for later ones, so tests that only read
        // labels need none. If it cannot be made the picture is empty, and a test must check that
        // before it reads pixels.
        if (!offscreen) offscreen = testing::Offscreen::Make(kWidth, kHeight);
        if (!offscreen) return {};
        offscreen->BeginFrame();
        platform::render::RenderScene(offscreen->renderer());
        return offscreen->EndFrame();
    }
    // The pixel where a world point shows.
    Color32 At(const PixelImage& image, Vector3 world) const {
        // The projection uses the size of the offscreen target; with another size the pixel read
        // would not be the one the point was drawn to.
        const Vector3 screen = view->WorldToScreenPoint(world, kWidth, kHeight);
        return testing::ScreenPixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    // Looks at the whole picture, so anything white in the scene counts, not only the badge under
    // test.
    static int WhitePixels(const PixelImage& image) {
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += White(image.At(x, y)) ? 1 : 0;
        return count;
    }

    testing::FoundationSandbox sandbox;
    Oxbel::Modules::LocalizationManager strings;
    platform::render::Camera* view = nullptr;
    std::unique_ptr<testing::Offscreen> offscreen;
};

TEST_F(WorldTags, ThePodiumTagWritesThePlaceWithTheSuffixOfAtMostFourth) {
    struct Case {
        int place;
        const char* text;
    };
    // 21st and 22nd would read "st" and "nd": every place from 4 on takes the fourth's suffix.
    const Case cases[] = {{1, "1<size=70%>st"}, {2, "2<size=70%>nd"},   {3, "3<size=70%>rd"},  {4, "4<size=70%>th"},
                          {7, "7<size=70%>th"}, {21, "21<size=70%>th"}, {22, "22<size=70%>th"}};
    for (const Case& c : cases) {
        PlayerPodiumTag* tag = WorldTagTemplates::CreatePodiumTag();
        // Switched off first, so the later check that it is active shows that Setup turned it on.
        tag->entity()->SetActive(false);
        tag->Setup(nullptr, "Kestrel", c.place, false, nullptr, nullptr, nullptr, GameplayCameraType::BehindLow);
        // The tag in the text draws the suffix at 70% of the number's size; for place 21 the label
        // holds "21", the tag and "th".
        EXPECT_EQ(Part<WorldText>(*tag->entity(), "Position")->text(), c.text) << c.place;
        EXPECT_EQ(Part<WorldText>(*tag->entity(), "Name")->text(), "Kestrel");
        EXPECT_TRUE(tag->entity()->activeSelf());
        EXPECT_FALSE(tag->IsCanvas());
    }
}

TEST_F(WorldTags, ThePodiumTagDrawsTheOwnOrTheOpponentBarWithItsTexts) {
    PlayerPodiumTag* tag = WorldTagTemplates::CreatePodiumTag();
    // A corner of the bar that no text or icon covers, and the flag's middle.
    const Vector3 corner{0.78f, 0.15f, 0.0f};
    // The flag sits 0.34 left of the badge's centre, and the badge stands at the origin because
    // nothing has moved it.
    const Vector3 flag{-0.34f, 0.0f, 0.0f};
    // The flag after the place means opponent, so false is the player's own badge. That is the
    // reverse of PlayerJoined on the HUD, where true means the local player.
    tag->Setup(nullptr, "WWW", 1, false, Flag({0, 255, 0, 255}), nullptr, nullptr, GameplayCameraType::BehindLow);
    const PixelImage own = Draw();
    ASSERT_FALSE(own.empty());
    const Color32 ownBar = At(own, corner);
    EXPECT_GT(ownBar.b, ownBar.r + 80) << "the player's bar is blue";
    const Color32 ownFlag = At(own, flag);
    EXPECT_GT(ownFlag.g, 200);
    EXPECT_LT(ownFlag.r, 40);
    EXPECT_GT(WhitePixels(own), 100) << "the place and the name are written";

    // Changes sides on a badge already set up, so the bar has to be switched on every update and
    // not just in Setup.
    tag->UpdateInfo(1, "WWW", true, nullptr, nullptr);
    const Color32 opponentBar = At(Draw(), corner);
    EXPECT_GT(opponentBar.r, opponentBar.b + 80) << "an opponent's bar is red";

    tag->Clear();
    // The count covers the whole picture, so neither the place nor the name may leave a trace.
    EXPECT_EQ(WhitePixels(Draw()), 0) << "no text is left";
}

TEST_F(WorldTags, AClearedTagWritesItsPlaceAndNameAgainEvenWhenTheyAreUnchanged) {
    struct Case {
        ARaceTag* tag;
        const char* place;
    };
    const Case cases[] = {{WorldTagTemplates::CreateRaceTag(), "3."}, {WorldTagTemplates::CreatePodiumTag(), "3<size=70%>rd"}};
    for (const Case& c : cases) {
        // Both kinds are driven through their common base, so the same rule is checked for the two
        // ways of writing a place.
        c.tag->Setup(nullptr, "Kestrel", 3, true, nullptr, nullptr, nullptr, GameplayCameraType::BehindLow);
        c.tag->Clear();
        EXPECT_EQ(Part<WorldText>(*c.tag->entity(), "Position")->text(), "");
        // The values equal those from before Clear. A badge that skips unchanged values must
        // forget them when cleared, or its labels would stay empty here.
        c.tag->UpdateInfo(3, "Kestrel", true, nullptr, nullptr);
        EXPECT_EQ(Part<WorldText>(*c.tag->entity(), "Position")->text(), c.place);
        EXPECT_EQ(Part<WorldText>(*c.tag->entity(), "Name")->text(), "Kestrel");
    }
}

TEST_F(WorldTags, TagsMadeFromOneTemplateShowEachItsOwnFlag) {
    PlayerRaceTag* left = WorldTagTemplates::CreateRaceTag();
    PlayerRaceTag* right = WorldTagTemplates::CreateRaceTag();
    left->Setup(nullptr, "A", 1, true, Flag({255, 0, 0, 255}), nullptr, nullptr, GameplayCameraType::BehindHigh);
    right->Setup(nullptr, "B", 2, true, Flag({0, 0, 255, 255}), nullptr, nullptr, GameplayCameraType::BehindHigh);
    left->transform()->SetPosition({-1.0f, 0.5f, 0.0f});
    right->transform()->SetPosition({1.0f, -0.5f, 0.0f});

    auto* leftFlag = Part<MeshRenderer>(*left->entity(), "Flag");
    // Badges from one template share the material, so a texture written into it would show on
    // both. A null texture here together with the right pixels below shows that the flag is kept
    // per renderer.
    EXPECT_EQ(leftFlag->material.mainTexture(), nullptr) << "the material stays shared; the renderer has the flag";
    const PixelImage image = Draw();
    ASSERT_FALSE(image.empty());
    // The flag's centre is 0.34 left of each badge: -1 - 0.34 = -1.34 and 1 - 0.34 = 0.66.
    const Color32 red = At(image, {-1.34f, 0.5f, 0.0f});
    const Color32 blue = At(image, {0.66f, -0.5f, 0.0f});
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.b, 40);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 40);
}

TEST_F(WorldTags, TheRaceTagFloatsOverItsCarFacingTheCameraAndWritesItsPlaceWithAPoint) {
    Entity* cameraObject = Entity::Create("GameCamera");
    cameraObject->AddComponent<CameraLens>();
    auto* camera = cameraObject->AddComponent<testing::StillCamera>();
    cameraObject->transform()->SetPosition({0.0f, 3.0f, -8.0f});
    // A turned camera makes the facing check mean something: an unrotated badge would give cos 15
    // x cos 30, about 0.84, far below the 0.999 asked for.
    cameraObject->transform()->SetRotation(platform::engine::Quaternion::Euler(15.0f, 30.0f, 0.0f));
    Entity* car = Entity::Create("Car");
    car->transform()->SetPosition({4.0f, 0.0f, 12.0f});

    PlayerRaceTag* tag = WorldTagTemplates::CreateRaceTag();
    tag->Setup(car->transform(), "Rook", 3, true, nullptr, camera, nullptr, GameplayCameraType::BehindHigh);
    auto* position = Part<WorldText>(*tag->entity(), "Position");
    EXPECT_EQ(position->text(), "3.");
    EXPECT_TRUE(Part<MeshRenderer>(*tag->entity(), "BgOpponent")->enabled());
    EXPECT_FALSE(Part<MeshRenderer>(*tag->entity(), "Bg")->enabled());

    // This form takes no name and no side; it changes the place, and the position and facing
    // checked below are those after this call.
    tag->UpdateInfo(2, nullptr, nullptr, 14.0f);
    EXPECT_EQ(position->text(), "2.");
    const Vector3 at = tag->transform()->position();
    const Vector3 expected = car->transform()->position() + tag->_offset;
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_NEAR(at.z, expected.z, 1e-4f);
    const Vector3 facing = tag->transform()->forward();
    const Vector3 looking = cameraObject->transform()->forward();
    EXPECT_GT(Vector3::Dot(facing, looking), 0.999f) << "the badge turns the way the camera looks";

    // Without a camera the badge stays put and still writes.
    PlayerRaceTag* lost = WorldTagTemplates::CreateRaceTag();
    lost->transform()->SetPosition({1.0f, 2.0f, 3.0f});
    lost->Setup(car->transform(), "Wasp", 4, false, nullptr, nullptr, nullptr, GameplayCameraType::BehindHigh);
    lost->UpdateInfo(5, nullptr, nullptr, 0.0f);
    EXPECT_EQ(Part<WorldText>(*lost->entity(), "Position")->text(), "5.");
    // The car is at z = 12, so an unchanged 3 shows that the badge did not follow it.
    EXPECT_NEAR(lost->transform()->position().z, 3.0f, 1e-4f);
    EXPECT_FALSE(Part<MeshRenderer>(*lost->entity(), "Flag")->enabled()) << "no flag: no blank patch";
}

TEST_F(WorldTags, IconsShowExactlyWhileGivenAndTheNextCurveIsColouredBySharpness) {
    PlayerRaceTag* tag = WorldTagTemplates::CreateRaceTag();
    tag->Setup(nullptr, "Rook", 1, false, nullptr, nullptr, nullptr, GameplayCameraType::BehindHigh);
    Entity* emojiGroup = tag->transform()->Find("EmojiGroup")->entity();
    Entity* abilityGroup = tag->transform()->Find("AbilityGroup")->entity();
    const auto emoji = Flag({255, 255, 0, 255});
    // The second argument is the emoji and the third the ability icon. Passing null hides the
    // group again, as the second call shows by swapping the two.
    tag->UpdateInfo(1, emoji, nullptr, 0.0f);
    EXPECT_TRUE(emojiGroup->activeSelf());
    EXPECT_FALSE(abilityGroup->activeSelf());
    EXPECT_EQ(Part<MeshRenderer>(*emojiGroup, "Emoji")->material.mainTexture(), emoji->texture);
    tag->UpdateInfo(1, nullptr, emoji, 0.0f);
    EXPECT_FALSE(emojiGroup->activeSelf());
    EXPECT_TRUE(abilityGroup->activeSelf());

    // The template has no next-curve group; a scene that has one gets it shown and labelled.
    Entity* group = Entity::Create("NextCurve");
    group->SetActive(false);
    auto* label = Entity::Create("Distance")->AddComponent<WorldText>();
    // Just the two parts under test are filled in and the rest keep their defaults. They have to
    // be bound before the update, which writes to them.
    PlayerRaceTag::Parts parts;
    parts.nextCurveGroup = group;
    parts.nextCurveDist = label;
    auto* curve = Entity::Create("Curve")->AddComponent<PlayerRaceTag>();
    curve->Bind(parts);
    struct Case {
        float distance;
        float factor;
        const char* text;
        platform::engine::Color color;
    };
    // Distances are rounded to the nearest metre: 42.4 gives 42, 42.5 gives 43 and 0.2 gives 0.
    // For the colour, a factor of 0.25 is already yellow and 0.5 already red, while 0.49 is still
    // yellow.
    const Case cases[] = {{42.4f, 0.1f, "42m", platform::engine::Color::Green()},
                          {42.5f, 0.25f, "43m", platform::engine::Color::Yellow()},
                          {7.0f, 0.49f, "7m", platform::engine::Color::Yellow()},
                          {0.2f, 0.5f, "0m", platform::engine::Color::Red()}};
    for (const Case& c : cases) {
        curve->UpdateNextCurveInfo({}, 3, 5, c.distance, c.factor);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_TRUE(label->color() == c.color) << c.factor;
    }
    EXPECT_TRUE(group->activeSelf());
}

// The versus HUD set to the world's badges makes one per racer over its car, out of the
// canvas, and takes them away with itself.
class HudWithWorldTags : public testing::HudWorld {
protected:
    // Changes one setting from the defaults, so whatever differs from the canvas HUD comes from
    // the kind of racer tag.
    RaceHudView::Dependencies Dependencies() override {
        RaceHudView::Dependencies dependencies;
        dependencies.racerTag = RaceHudView::RacerTag::World;
        return dependencies;
    }
};

TEST_F(HudWithWorldTags, EachRacerGetsABadgeInTheWorldThatGoesWithTheHud) {
    Entity* cameraObject = Entity::Create("GameCamera");
    cameraObject->AddComponent<CameraLens>();
    auto* camera = cameraObject->AddComponent<testing::StillCamera>();
    Entity* car = Entity::Create("Car");
    car->transform()->SetPosition({0.0f, 0.0f, 20.0f});
    HudVersusView& view = hud->versusView();
    view.PlayerJoined(1, "Rook", 1, nullptr, car->transform(), false, camera, GameplayCameraType::BehindHigh);
    // The car stands at height 0, so after this update the badge's height is the offset alone.
    view.UpdateTagPos(1, 1, 5.0f);

    // The cast gives null if the HUD made a canvas tag, and the assertion then stops the test
    // before the pointer is used.
    auto* tag = dynamic_cast<PlayerRaceTag*>(view.racerTag(1));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->transform()->parent(), nullptr) << "not under the canvas";
    EXPECT_NEAR(tag->transform()->position().y, tag->_offset.y, 1e-4f);
    // A plain pointer would dangle once the badge is destroyed; this reference reads as null
    // instead, which is what the last check relies on.
    const platform::engine::Ref<Entity> badge = tag->entity();
    // The badge has no parent, so destroying the HUD's entity does not reach it through the
    // hierarchy; the HUD has to remove it itself. From here on view and tag must not be used.
    platform::engine::Object::DestroyImmediate(hud->entity());
    Frames(1);
    EXPECT_EQ(badge.Get(), nullptr);
}

}  // namespace
}  // namespace torvane
