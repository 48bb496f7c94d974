#pragma once

#include <string>
#include <string_view>

#include "platform/engine/core/Entity.h"
#include "platform/render/MaterialPropertySet.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldText.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/HudSprites.h"
#include "presentation/hud/HudText.h"
#include "presentation/hud/WorldSprites.h"

namespace torvane {

// The widgets of a badge on the HUD canvas: texts and images.
struct CanvasBadge {
    using Label = platform::ui::Text;
    using Picture = platform::ui::Image;
    struct FlagState {};

    static void Show(Picture& picture, const ARaceTag::SpriteRef& sprite) { HudSprites::Show(picture, sprite); }
    static void ShowFlag(Picture& picture, const ARaceTag::SpriteRef& sprite, FlagState&) { HudSprites::Show(picture, sprite); }
};

// The widgets of a badge in the 3D world: world texts and quads. The flag goes into a property
// set of the badge's own, so that badges made from one template each show their own flag.
struct WorldBadge {
    using Label = platform::ui::WorldText;
    using Picture = platform::render::MeshRenderer;
    using FlagState = platform::render::MaterialPropertySet;

    static void Show(Picture& picture, const ARaceTag::SpriteRef& sprite) { WorldSprites::Show(picture, sprite); }
    static void ShowFlag(Picture& picture, const ARaceTag::SpriteRef& sprite, FlagState& state) {
        WorldSprites::ShowOwn(picture, sprite, state);
    }
};

// How every racer badge binds a racer to its widgets: the name, escaped because names come from
// other players; the place, written only when it changes; the flag; the own or the opponent's
// background; and the emoji and ability icons, each shown exactly while given. Any widget may be
// missing.
template <class Kind>
class RaceTagBinding {
public:
    using Label = typename Kind::Label;
    using Picture = typename Kind::Picture;
    using SpriteRef = ARaceTag::SpriteRef;

    struct Widgets {
        Label* name = nullptr;
        Label* position = nullptr;
        Picture* flag = nullptr;
        Picture* background = nullptr;
        Picture* opponentBackground = nullptr;
        platform::engine::Entity* emojiGroup = nullptr;
        Picture* emoji = nullptr;
        platform::engine::Entity* abilityGroup = nullptr;
        Picture* ability = nullptr;
    };

    void Bind(const Widgets& widgets) { _widgets = widgets; }
    const Widgets& widgets() const { return _widgets; }

    void SetName(std::string_view playerName) {
        if (_widgets.name != nullptr) _widgets.name->SetText(HudText::EscapeTags(playerName));
    }
    // placeText(rank) is the place's text; it is asked only when the place is written.
    template <class PlaceText>
    void SetPlace(int rank, PlaceText placeText) {
        if (rank == _rank) return;
        _rank = rank;
        if (_widgets.position != nullptr) _widgets.position->SetText(placeText(rank));
    }
    void SetOpponent(bool isOpponent) {
        if (_widgets.background != nullptr) _widgets.background->SetEnabled(!isOpponent);
        if (_widgets.opponentBackground != nullptr) _widgets.opponentBackground->SetEnabled(isOpponent);
    }
    void SetIcons(const SpriteRef& emoji, const SpriteRef& ability) {
        ShowIcon(_widgets.emojiGroup, _widgets.emoji, emoji);
        ShowIcon(_widgets.abilityGroup, _widgets.ability, ability);
    }
    void SetFlag(const SpriteRef& flag) {
        if (_widgets.flag != nullptr) Kind::ShowFlag(*_widgets.flag, flag, _flagState);
    }
    // Empties the name and the place; the next place is written whatever it is.
    void Clear() {
        _rank = -1;
        if (_widgets.position != nullptr) _widgets.position->SetText("");
        if (_widgets.name != nullptr) _widgets.name->SetText("");
    }

private:
    static void ShowIcon(platform::engine::Entity* group, Picture* picture, const SpriteRef& sprite) {
        if (group != nullptr && group->activeSelf() != (sprite != nullptr)) group->SetActive(sprite != nullptr);
        if (sprite && picture != nullptr) Kind::Show(*picture, sprite);
    }

    Widgets _widgets;
    int _rank = -1;
    typename Kind::FlagState _flagState;
};

}  // namespace torvane
