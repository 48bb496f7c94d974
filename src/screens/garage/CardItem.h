#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "config/items/ItemData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/math/Color.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Button;
class Image;
class RectTransform;
class Slider;
struct Sprite;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct PartCard;

// One car part drawn as a card: picture, title, level, cards toward the next level, rarity
// frame, starter or regular look, locked look with its tour, equipped mark, upgrade marker and
// the badges of upgradable and new items of its kind. Made from "CardItem".
class CardItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "CardItem";

    struct LocalizationKeys {
        std::string MaxedOutKey = "card_item.maxed_out";
        std::string UnlocksKey = "card_item.unlocks";
    };

    // A card on the root of an instance of the card template, bound to its parts.
    static CardItem& On(const platform::ui::UiInstance& instance);

    void Setup(UniqueId itemId, std::shared_ptr<const platform::ui::Sprite> thumb, const std::string& title, int amount, int amountNextUpg,
               int level, ItemData::Rarity rarity, bool maxedOut, bool equipped, bool stater, bool owned, int tourUnlock,
               bool newAndFirstTime, int avaiablUpgrades, int newItems);
    // The common values of a part's card.
    void Setup(const PartCard& card, bool equipped, bool owned, int avaiablUpgrades, int newItems);

    void Clicked() { EventCardClicked.Invoke(_itemId); }
    const UniqueId& ItemId() const { return _itemId; }
    platform::ui::RectTransform& BgRect() const;

    platform::engine::Event<UniqueId> EventCardClicked;

    LocalizationKeys _localizationKeys;
    platform::engine::Color _commomBg{0.36f, 0.42f, 0.50f, 1.0f};
    platform::engine::Color _rareBg{0.16f, 0.45f, 0.80f, 1.0f};
    platform::engine::Color _epicBg{0.52f, 0.25f, 0.75f, 1.0f};
    platform::engine::Color _legendaryBg{0.85f, 0.58f, 0.12f, 1.0f};
    platform::engine::Color _commomLowerBg{0.22f, 0.26f, 0.32f, 1.0f};
    platform::engine::Color _rareLowerBg{0.10f, 0.28f, 0.52f, 1.0f};
    platform::engine::Color _epicLowerBg{0.33f, 0.15f, 0.48f, 1.0f};
    platform::engine::Color _legendaryLowerBg{0.55f, 0.36f, 0.06f, 1.0f};

private:
    platform::ui::Image* _thumb = nullptr;
    platform::ui::Image* _bg = nullptr;
    platform::ui::Image* _lowerBg = nullptr;
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _cards = nullptr;
    platform::ui::Text* _level = nullptr;
    platform::ui::Text* _tourUnlock = nullptr;
    platform::ui::Text* _avaiableUpgradesForCards = nullptr;
    platform::ui::Text* _avaiableNewCards = nullptr;
    platform::ui::Slider* _cardsSlider = nullptr;
    platform::engine::Entity* _starterGroup = nullptr;
    platform::engine::Entity* _regularGroup = nullptr;
    platform::engine::Entity* _equipped = nullptr;
    platform::engine::Entity* _upgradeBadge = nullptr;
    platform::engine::Entity* _newGroup = nullptr;
    platform::engine::Entity* _newItemsBadge = nullptr;
    platform::engine::Entity* _upgradeGroup = nullptr;
    platform::engine::Entity* _locked = nullptr;
    platform::ui::Button* _button = nullptr;
    UniqueId _itemId;
};

}  // namespace torvane::screens
