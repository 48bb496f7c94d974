/*
 * Turns the response to an opened chest into a grid of reward tiles under the chest's title and
 * opened picture. OnAttached has to run first: it binds the widgets and loads the tile template
 * that Setup copies once per reward. Setup drops the tiles of the last call, collects card tiles
 * and then currency tiles in _tiles, and lays out the grid last, because the size of a cell
 * depends on the final tile count.
 */
#include "screens/chests/ChestOpeningView.h"

#include <algorithm>

#include "config/cars/ACarPartConfig.h"
#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/rewards/ProfileRewards.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/chests/ChestPrice.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::RectTransform;

namespace {

// Legendary leaves the switch for the final return, which also covers a value outside the enum.
platform::engine::Color FrameColour(ItemData::Rarity rarity) {
    switch (rarity) {
        case ItemData::Rarity::Common: return {0.35f, 0.42f, 0.49f, 1.0f};
        case ItemData::Rarity::Rare: return {0.18f, 0.44f, 0.69f, 1.0f};
        case ItemData::Rarity::Epic: return {0.48f, 0.25f, 0.63f, 1.0f};
        case ItemData::Rarity::Legendary: break;
    }
    return {0.75f, 0.54f, 0.12f, 1.0f};
}

// The record behind a player's car or part item: its picture and rarity.
template <class TItem>
bool Describe(const ItemData::BaseItem& item, std::string& icon, ItemData::Rarity& rarity) {
    // False lets the caller try the next kind; an item of the right kind but without its record
    // counts as no match too.
    const auto* typed = dynamic_cast<const TItem*>(&item);
    if (!typed || !typed->Data()) return false;
    icon = typed->Data()->Icon();
    // Without a config the caller's rarity stays as it was, so an item can show its own picture on
    // the default frame.
    if (const auto& config = typed->Data()->Config()) rarity = config->Rarity();
    return true;
}

}  // namespace

// The widget pointers are filled here, before the caller gets the tile, since Setup uses them
// without a null check.
RewardItem& RewardItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<RewardItem>();
    views::ViewBinder(instance)
        .Bind("_thumb", item->_thumb)
        .Bind("_amount", item->_amount)
        .Bind("_frame", item->_frame)
        .Bind("_new", item->_new)
        .Check();
    return *item;
}

void RewardItem::Setup(std::shared_ptr<const platform::ui::Sprite> thumb, int amount, ItemData::Rarity rarity, bool isNewAndFirst) {
    _thumb->SetSprite(thumb);
    // A null sprite hides the whole picture entity instead of leaving an empty image on the tile.
    _thumb->entity()->SetActive(thumb != nullptr);
    _amount->SetText("X" + std::to_string(amount));
    _rarity = rarity;
    _frame->SetColor(FrameColour(rarity));
    _new->SetActive(isNewAndFirst);
}

const std::string& RewardItem::AmountText() const { return _amount->text(); }
bool RewardItem::NewShown() const { return _new->activeSelf(); }

void ChestOpeningView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_chestTitle", _chestTitle)
        .Bind("_chestThumb", _chestThumb)
        .Bind("_content", _content)
        .Bind("_softImage", _softImage)
        .Bind("_hardImage", _hardImage)
        .Check();
    _rewardTemplate = platform::ui::UiTemplate::LoadOrThrow(RewardItem::kTemplateName);
    OnClick("_closeButton", [this] {
        // Present restarts the guard just before the view shows, and a press counts only once the
        // guard reports ready.
        if (_pressGuard.Ready() && !EventClose.empty()) EventClose.Invoke();
    });
}

void ChestOpeningView::Setup(const ChestOpeningModel& model) {
    // The list is emptied along with the entities, so neither Tiles() nor the next Setup meets a
    // pointer to a destroyed tile.
    for (auto* tile : _tiles) platform::engine::Object::Destroy(tile->entity());
    _tiles.clear();
    if (model.ChestItem) {
        _chestTitle->SetText(ChestTitle(*model.ChestItem, TourKey));
        _chestThumb->SetSprite(OpenedChestSprite(*model.ChestItem->Data()));
    }
    const auto add = [this](std::shared_ptr<const platform::ui::Sprite> thumb, int amount, ItemData::Rarity rarity, bool isNew) {
        RewardItem& tile = RewardItem::On(_rewardTemplate->Instantiate(_content));
        Utils::ResetLocal(*tile.transform());
        tile.Setup(std::move(thumb), amount, rarity, isNew);
        _tiles.push_back(&tile);
    };
    const auto& reward = model.ChestResponse ? model.ChestResponse->Reward() : std::nullopt;
    if (!reward) return;
    for (const auto& card : reward->Cards().value_or(std::vector<std::shared_ptr<CarReward>>{})) {
        if (!card) continue;
        const auto found = model.Items.find(card->ItemId());
        std::string icon;
        // A card of no listed kind (a steering system) shows no picture, on the Legendary frame.
        ItemData::Rarity rarity = ItemData::Rarity::Legendary;
        bool isNew = false;
        if (found != model.Items.end()) {
            const auto& item = *found->second;
            // The chain stops at the first kind that matches, so at most one record sets the
            // picture and the rarity.
            Describe<CarData::CarItem>(item, icon, rarity) || Describe<CarEngineData::PartItem>(item, icon, rarity) ||
                Describe<CarIntakeData::PartItem>(item, icon, rarity) || Describe<CarGearboxData::PartItem>(item, icon, rarity) ||
                Describe<CarSuspensionData::PartItem>(item, icon, rarity) || Describe<CarBrakingSystemData::PartItem>(item, icon, rarity);
            isNew = item.isNewAndFirstTime();
        }
        add(SpriteNamed(icon), card->Quantity(), rarity, isNew);
    }
    if (const auto& currency = reward->Currency()) {
        // Currency tiles borrow the sprites of the view's own two images; an amount of zero adds
        // no tile.
        if (currency->Soft() > 0) add(_softImage->sprite(), currency->Soft(), ItemData::Rarity::Legendary, false);
        if (currency->Hard() > 0) add(_hardImage->sprite(), currency->Hard(), ItemData::Rarity::Legendary, false);
    }
    // Rows of up to four tiles, top down, each an equal cell.
    const std::size_t columns = std::min<std::size_t>(_tiles.size(), TilesPerRow);
    // Rounds up: 6 tiles give 4 columns and (6 + 3) / 4 = 2 rows. With no tiles, columns is 0 and
    // the division must be skipped; the loop below then does not run either.
    const std::size_t rows = columns == 0 ? 0 : (_tiles.size() + columns - 1) / columns;
    for (std::size_t i = 0; i < _tiles.size(); ++i) {
        const float column = static_cast<float>(i % columns);
        // Anchors count from the bottom, so the first tiles take the highest row. Of 6 tiles, the
        // one at index 5 gets column 1 and row 2 - 1 - 1 = 0, which spans 0.25 to 0.5 across and 0
        // to 0.5 up.
        const float row = static_cast<float>(rows - 1 - i / columns);
        auto& rect = RectTransform::Of(*_tiles[i]->entity());
        rect.SetAnchors({column / static_cast<float>(columns), row / static_cast<float>(rows)},
                        {(column + 1.0f) / static_cast<float>(columns), (row + 1.0f) / static_cast<float>(rows)});
        rect.SetOffsetMin({4.0f, 4.0f});
        rect.SetOffsetMax({-4.0f, -4.0f});
    }
}

}  // namespace torvane::screens
