/*
 * Builds a view-test world around the real tutorial templates and hand picture, taken from the
 * source tree into the test's folder so the tests exercise what ships. Set-up runs the base first,
 * since the copying and the screen size need its folder and canvas. Teardown goes the other way,
 * clearing the static sprite store before the base world goes.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "views/ViewFixture.h"

namespace torvane::views::testing {

// The view world with the shipped tutorial templates on a 400 x 300 screen.
class TutorialWorld : public ViewWorld {
protected:
    static constexpr int kScreenWidth = 400;
    static constexpr int kScreenHeight = 300;

    void TearDown() override {
        platform::ui::Sprites::Clear();
        ViewWorld::TearDown();
    }

    void SetUp() override {
        ViewWorld::SetUp();
        for (const char* name : {"TutorialBlockerView", "TutorialHandView"}) Write(name, Shipped(name));
        std::filesystem::create_directories(folder.Path() / "ui" / "sprites");
        std::filesystem::copy_file(std::string(TORVANE_SOURCE_DIR) + "/data/ui/sprites/TutorialHand.png",
                                   folder.Path() / "ui" / "sprites" / "TutorialHand.png");
        // Cleared after the picture is in place, so that no sprite kept from an earlier test
        // stands in for the one just copied.
        platform::ui::Sprites::Clear();
        canvas->SetScreenSize(kScreenWidth, kScreenHeight);
    }

    static std::string Shipped(const std::string& name) {
        std::ifstream file(std::string(TORVANE_SOURCE_DIR) + "/data/ui/" + name + ".json");
        std::stringstream text;
        // A file that cannot be opened adds nothing here, so a missing template comes back as an
        // empty string, not as an error.
        text << file.rdbuf();
        return text.str();
    }

    // A picture of one colour, at a point of the screen (its centre), of a size.
    platform::ui::Image& Target(platform::engine::Color32 color, platform::engine::Vector2 centre, platform::engine::Vector2 size) {
        auto* object = platform::engine::Entity::Create("Target");
        object->transform()->SetParent(canvas->root().transform(), false);
        auto& rect = platform::ui::RectTransform::Of(*object);
        // With both anchors in one corner, the size delta is the whole size and the position
        // counts from that corner.
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(centre);
        auto* image = object->AddComponent<platform::ui::Image>();
        platform::render::PixelImage pixels(4, 4, color);
        image->SetSprite(std::make_shared<platform::ui::Sprite>(
            platform::ui::Sprite{"Target", std::make_shared<platform::render::Texture>(std::move(pixels)), {0, 0, 1, 1}}));
        return *image;
    }
};

}  // namespace torvane::views::testing
