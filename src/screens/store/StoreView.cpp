/*
 * Builds the store list from templates under one content node and keeps pointers to the tiles in
 * list order. Setup either refills the existing tiles or clears and rebuilds everything, depending
 * on the pack counts of the two sections. Presses travel from a tile through the callback given in
 * SetupItem to the view's event. OnAttached must run first, as it binds the content node and loads
 * the templates.
 */
#include "screens/store/StoreView.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "screens/store/StoreDivisor.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::UiInstance;
using platform::ui::UiTemplate;

void StoreView::OnAttached() {
    views::ViewBinder(instance()).Bind("_content", _content).Check();
    _storeItemTemplate = UiTemplate::LoadOrThrow(PackItem::kTemplateName);
    _storeDivisorTemplate = UiTemplate::LoadOrThrow(kDivisorTemplate);
    _storeEndTemplate = UiTemplate::LoadOrThrow(kEndTemplate);
    // Qualified because this class's own OnClick, which takes a tile, hides the base one.
    AViewBase::OnClick("_backButton", [this] { Back(); });
}

// The order, hard then soft, must match CreateList, since Setup pairs these entries with the tiles
// by index. The pointers lead into the model and last only as long as it does.
std::vector<const StoreModel::Pack*> StoreView::Listed(const StoreModel& model) {
    std::vector<const StoreModel::Pack*> listed;
    for (const auto category : {StorePackData::PackCategory::Hard, StorePackData::PackCategory::Soft}) {
        for (const auto& pack : model.Packs) {
            if (pack.Category == category) listed.push_back(&pack);
        }
    }
    return listed;
}

void StoreView::Setup(const StoreModel& model) {
    const auto listed = Listed(model);
    const auto hard = static_cast<std::size_t>(
        std::count_if(listed.begin(), listed.end(), [](const auto* pack) { return pack->Category == StorePackData::PackCategory::Hard; }));
    // Both counts must match, not just the total: going from 3 hard and 2 soft to 2 and 3 would
    // leave a tile under the wrong heading. The built flag covers an empty first model, whose
    // counts of 0 and 0 would match the initial ones and leave out the headings and end piece.
    if (_built && hard == _hardCount && listed.size() - hard == _softCount) {
        for (std::size_t i = 0; i < listed.size(); ++i) SetupItem(*_items[i], *listed[i]);
        return;
    }
    Clear();
    CreateList(model);
    _built = true;
    _hardCount = hard;
    _softCount = listed.size() - hard;
}

void StoreView::SetupItem(PackItem& item, const StoreModel::Pack& pack) {
    item.Setup(pack.Id, pack.Title, pack.Price, pack.Picture, pack.Category, [this](PackItem& pressed) { OnClick(pressed); });
}

void StoreView::Clear() {
    auto& content = *_content->entity()->transform();
    // Walking from the last child down keeps the remaining indices valid even if a child leaves
    // its parent at once. Headings and the end piece go too, not only tiles.
    for (int i = content.childCount() - 1; i >= 0; --i) platform::engine::Object::Destroy(content.GetChild(i)->entity());
    // These pointers do not own the tiles and must not outlive them.
    _items.clear();
}

UiInstance StoreView::Place(const UiTemplate& piece) {
    UiInstance made = piece.Instantiate(_content);
    auto& transform = *made.root()->transform();
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    made.root()->SetActive(true);
    return made;
}

// The heading is placed even when no pack matches, so an empty section still shows its title.
void StoreView::AddSection(const StoreModel& model, const std::string& title, StorePackData::PackCategory category) {
    StoreDivisor::On(Place(*_storeDivisorTemplate)).Setup(title);
    for (const auto& pack : model.Packs) {
        if (pack.Category != category) continue;
        PackItem& item = PackItem::On(Place(*_storeItemTemplate));
        SetupItem(item, pack);
        _items.push_back(&item);
    }
}

// The section names are shown as they stand, not through the strings.
void StoreView::CreateList(const StoreModel& model) {
    AddSection(model, "Diamonds", StorePackData::PackCategory::Hard);
    AddSection(model, "Coins", StorePackData::PackCategory::Soft);
    Place(*_storeEndTemplate);
}

// A linear search that returns the first match, or null for a pack that is not listed, such as one
// of another category.
PackItem* StoreView::Find(const UniqueId& packId) const {
    for (auto* item : _items) {
        if (item->PackId() == packId) return item;
    }
    return nullptr;
}

}  // namespace torvane::screens
