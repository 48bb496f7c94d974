/*
 * Builds the racer badges of the 3D world in code: coloured quads and world texts hung on one root
 * entity. MakeBadge lays out what the race and podium badges share and collects pointers to the
 * widgets; the two public methods then put the tag component on the root and bind the widgets to
 * it, the race badge after adding its ability icon. The layout is given in HUD units around the
 * bar's centre and turned into metres by kUnit.
 */
#include "presentation/hud/WorldTagTemplates.h"

#include <string>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldText.h"
#include "presentation/hud/PlayerPodiumTag.h"
#include "presentation/hud/PlayerRaceTag.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::render::MeshRenderer;
using platform::ui::WorldText;

namespace {

// Metres per layout unit: the HUD badge's 170 x 36 units make a bar of 1.7 x 0.36 m.
constexpr float kUnit = 0.01f;
constexpr float kWidth = 170.0f;
constexpr float kHeight = 36.0f;
// How far in front of the bar its parts sit, and the icons in front of those.
constexpr float kLift = -0.01f;

// The position is relative to the parent, so the parts move with the badge; x and y are in layout
// units, while lift is already in metres.
Entity& Child(Entity& parent, std::string name, Vector2 centre, float lift) {
    Entity* child = Entity::Create(std::move(name));
    child->transform()->SetParent(parent.transform(), false);
    child->transform()->SetLocalPosition({centre.x * kUnit, centre.y * kUnit, lift});
    return *child;
}

// A quad of that size in layout units, centred on the layout point.
MeshRenderer& Quad(Entity& parent, std::string name, Vector2 centre, Vector2 size, Color color, float lift) {
    auto* renderer = Child(parent, std::move(name), centre, lift).AddComponent<MeshRenderer>();
    renderer->mesh = platform::render::Mesh::Quad(size.x * kUnit, size.y * kUnit);
    renderer->material.SetColor(color);
    return *renderer;
}

WorldText& Label(Entity& parent, std::string name, Vector2 centre, Vector2 size, float fontSize,
                 platform::ui::HorizontalAlignment alignment) {
    auto* text = Child(parent, std::move(name), centre, kLift).AddComponent<WorldText>();
    platform::ui::TextStyle style;
    style.fontSize = fontSize;
    style.horizontal = alignment;
    style.vertical = platform::ui::VerticalAlignment::Middle;
    style.wordWrap = false;
    text->SetStyle(style);
    // The size goes in as layout units with kUnit beside it, unlike a quad's, which is multiplied
    // out beforehand.
    text->SetSize(size, kUnit);
    return *text;
}

using WorldWidgets = RaceTagBinding<WorldBadge>::Widgets;

// The parts both badges share, on a new object under `parent`.
struct Badge {
    Entity* root = nullptr;
    WorldWidgets widgets;
};

Badge MakeBadge(std::string name, platform::engine::Transform* parent) {
    Badge badge;
    badge.root = Entity::Create(std::move(name));
    if (parent != nullptr) badge.root->transform()->SetParent(parent, false);
    Entity& root = *badge.root;
    WorldWidgets& widgets = badge.widgets;
    // Drawn in the order made: the bar first, so that its parts draw over it.
    widgets.background = &Quad(root, "Bg", {0.0f, 0.0f}, {kWidth, kHeight}, Color(0.1f, 0.655f, 0.847f, 0.85f), 0.0f);
    // Lies exactly on the blue bar; RaceTagBinding::SetOpponent enables one of the two and
    // disables the other.
    widgets.opponentBackground = &Quad(root, "BgOpponent", {0.0f, 0.0f}, {kWidth, kHeight}, Color(0.722f, 0.149f, 0.11f, 0.85f), 0.0f);
    widgets.position =
        &Label(root, "Position", {-kWidth * 0.5f + 20.0f, 0.0f}, {40.0f, kHeight}, 24.0f, platform::ui::HorizontalAlignment::Center);
    widgets.flag = &Quad(root, "Flag", {-kWidth * 0.5f + 51.0f, 0.0f}, {22.0f, 14.0f}, Color::White(), kLift);
    // The flag spans 40 to 62 units from the left edge, so the name starts at 66 and its 98 units
    // end at 164, inside the bar's 170.
    widgets.name =
        &Label(root, "Name", {-kWidth * 0.5f + 66.0f + 49.0f, 0.0f}, {98.0f, kHeight}, 20.0f, platform::ui::HorizontalAlignment::Left);
    // The icon's centre is 24 units above the bar's top and its half height is 20, which leaves a
    // gap of 4. The group carries the lift, hence 0 for the quad inside it.
    widgets.emojiGroup = &Child(root, "EmojiGroup", {kWidth * 0.5f - 20.0f, kHeight * 0.5f + 24.0f}, kLift);
    widgets.emoji = &Quad(*widgets.emojiGroup, "Emoji", {0.0f, 0.0f}, {40.0f, 40.0f}, Color::White(), 0.0f);
    // Hidden until SetIcons is given a sprite.
    widgets.emojiGroup->SetActive(false);
    return badge;
}

}  // namespace

PlayerRaceTag* WorldTagTemplates::CreateRaceTag(platform::engine::Transform* parent) {
    Badge badge = MakeBadge("PlayerRaceTag", parent);
    badge.widgets.abilityGroup = &Child(*badge.root, "AbilityGroup", {-kWidth * 0.5f + 20.0f, kHeight * 0.5f + 24.0f}, kLift);
    badge.widgets.ability = &Quad(*badge.widgets.abilityGroup, "Ability", {0.0f, 0.0f}, {40.0f, 40.0f}, Color::White(), 0.0f);
    badge.widgets.abilityGroup->SetActive(false);
    auto* tag = badge.root->AddComponent<PlayerRaceTag>();
    PlayerRaceTag::Parts parts;
    // Copied after the ability widgets are filled in, because parts.badge holds its own set of the
    // pointers.
    parts.badge = badge.widgets;
    tag->Bind(parts);
    return tag;
}

PlayerPodiumTag* WorldTagTemplates::CreatePodiumTag(platform::engine::Transform* parent) {
    const Badge badge = MakeBadge("PlayerPodiumTag", parent);
    auto* tag = badge.root->AddComponent<PlayerPodiumTag>();
    tag->Bind(badge.widgets);
    return tag;
}

}  // namespace torvane
