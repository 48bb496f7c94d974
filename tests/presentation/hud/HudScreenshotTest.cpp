/*
 * Fills the HUD with an eight-car race, plays 90 frames and writes the drawn canvas to a PNG file.
 * The picture is mainly for a person to judge; the test itself asserts only that the file is
 * written, that the place text has enough bright pixels and that an open spot keeps the background
 * colour. Localised strings are loaded on top of the base set-up, so labels show words instead of
 * keys.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HudFixture.h"
#include "config/driving/AbilityDataJson.h"
#include "config/json/JsonMapping.h"
#include "driving/abilities/PlayerAbilities.h"
#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/PngWriter.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudVersusView.h"
#include "simulation/car/RaceCarState.h"
#include "support/AbilityRig.h"
#include "support/FoundationSandbox.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using platform::engine::Entity;
using platform::engine::Vector3;

class HudScreenshot : public testing::HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        strings.Initialize("en-US");
        strings.LoadLanguageStrings();
    }
    // An ability as the configuration has it, with its icons' names.
    static std::shared_ptr<AbilityData> Ability(const std::string& kind, const std::string& folder, std::uint8_t id, int cost) {
        auto ability = testing::MakeAbility(kind, id, cost, 1.0f, 4.0f);
        // The JSON is read into the ability MakeAbility() built, and its own id is written back so
        // that it stays the same. kind and folder are pasted in unescaped, so they must hold no
        // quotes or backslashes.
        ReadJsonText(R"({"kind": ")" + kind + R"(", "icon": "Abilities/)" + folder + R"(/Icon", "activatingIcon": "Abilities/)" + folder +
                         R"(/ActivatingIcon", "id": ")" + ability->GetUniqueId().ToString() + R"("})",
                     *ability);
        return ability;
    }

    // Declared before strings, so it is constructed first and destroyed last.
    testing::FoundationSandbox sandbox;
    Oxbel::Modules::LocalizationManager strings;
};

// The whole HUD of a race in its second lap, drawn over a plain background into
// build/<preset>/hud.png for a person to look at.
TEST_F(HudScreenshot, TheFullHudOfARaceIsDrawnAndWritten) {
    Entity* cameraObject = Entity::Create("Camera");
    cameraObject->AddComponent<CameraLens>();
    auto* camera = cameraObject->AddComponent<testing::StillCamera>();
    cameraObject->transform()->SetPosition({0.0f, 3.0f, -8.0f});

    auto record = std::make_shared<RaceCarState>();
    std::vector<AbilityState> slots;
    slots.emplace_back(AbilityData::Item(Ability("EmpAbility", "emp", 1, 4), 1));
    slots.emplace_back(AbilityData::Item(Ability("NitroAbility", "nitro", 2, 3), 1));
    PlayerAbilities abilities(1, record, nullptr, testing::QuietAbilityConfig(), std::move(slots), 6);
    record->Energy = 0.55f;

    IHudCommonController& common = *controllers.Common;
    IHudVersusController& versus = *controllers.Versus;
    HudVersusView& view = hud->versusView();
    const char* names[] = {"You", "Kestrel", "<b>Vortex</b>", "Tempest", "Wasp", "Rook", "Bastion", "Coach"};
    // names, cars and ranks share one index. Index 0 is the player's own car, and player ids are
    // the index plus one.
    const Vector3 cars[] = {{0, 0, 0}, {-4, 0, 14}, {5, 0, 24}, {2, 0, 45}, {-8, 0, 70}, {0, 0, -25}, {12, 0, 5}, {-30, 0, -4}};
    for (int i = 0; i < 8; ++i) {
        Entity* car = Entity::Create("Car");
        car->transform()->SetPosition(cars[i]);
        view.PlayerJoined(static_cast<std::int16_t>(i + 1), names[i], i + 1, nullptr, car->transform(), i == 0, camera,
                          GameplayCameraType::BehindHigh);
    }
    versus.SetupAbilities(&abilities);
    versus.ShowEmoji(3, 1);
    common.SetCountdownHud(true);
    // 0.2 s and the one-second fade of Go fit into the 1.5 s played below, so the countdown is
    // over in the picture.
    common.StartCountDown(0.2f, true);
    common.SetRaceHud(true);
    common.SetLaps(2, 3, true);
    common.SetLastLapText(71.284f);
    common.SetBestLapText(69.907f);
    const int ranks[] = {3, 2, 1, 4, 5, 7, 6, 8};
    for (int frame = 0; frame < 90; ++frame) {
        common.SetSpeedText(41.5f);
        common.SetTimerText(23.456f + static_cast<float>(frame) / 60.0f);
        versus.SetPositionText(ranks[0]);
        for (int i = 0; i < 8; ++i) {
            const auto id = static_cast<std::int16_t>(i + 1);
            // The markers lie on the same ellipse as the fixture's centre line, 0.4 radians apart.
            // The own car passes -1 as its index and the others 0 to 6.
            common.UpdatePlayerPos({200.0f * std::cos(0.4f * static_cast<float>(i)), 0.0f, 50.0f * std::sin(0.4f * static_cast<float>(i))},
                                   i == 0, i - 1);
            versus.UpdateTagPos(id, ranks[i], cars[i].z);
            versus.UpdatePosList(id, ranks[i], UniqueId::Empty, names[i], i == 0);
            versus.UpdateTakeFlag(ranks[i], false);
        }
        Frames(1);
    }
    // Shown after the loop, with a single frame run, so the tip is still opaque when drawn.
    common.ShowLapTip(1, 3);
    Frames(1);

    const auto image = Draw();
    // Draw() returns an empty image when no offscreen target can be made, so the test stops before
    // reading pixels.
    ASSERT_GT(image.width, 0);
    // The path starts from the running executable, two folders up, so the working directory does
    // not matter.
    const auto file = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "hud.png";
    std::string error;
    EXPECT_TRUE(platform::render::WritePng(file, image, error)) << error;

    // Its place reads 3/8 at the top left, in white over the dark panel.
    int white = 0;
    // y counts from the bottom, so these rows lie 72 to 136 pixels below the top edge.
    for (int y = 720 - 136; y < 720 - 72; ++y) {
        for (int x = 16; x < 166; ++x) white += testing::ScreenPixel(image, x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(white, 100) << "the place text is drawn";
    // Draw()'s default background of 0.32, 0.42, 0.3 times 255 rounds to 82, 107, 77.
    const Color32 background = testing::ScreenPixel(image, 640, 300);
    EXPECT_TRUE(testing::Near(background, Color32{82, 107, 77, 255}, 4)) << testing::Describe(background);
    // abilities is local to this test while the HUD lives until TearDown(), so the HUD must let go
    // of it first.
    versus.SetupAbilities(nullptr);
}

}  // namespace
}  // namespace torvane
