/*
 * Builds the continent tabs and the list of flags below them from templates. Setup keeps the
 * table, remakes the tabs and opens the selected flag's continent through SetupContinent, the same
 * method a tab click calls. The two vectors point at items owned by their entities, so they are
 * cleared whenever those entities are destroyed.
 */
#include "screens/profile/FlagSelectionPopUpView.h"

#include "foundation/text/LocalizationManager.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::UiInstance;

namespace {

// Resets the local transform after parenting, so the piece sits at its parent's origin, unrotated
// and at full scale, and activates it whatever state the template was in.
UiInstance Placed(const platform::ui::UiTemplate& piece, platform::ui::RectTransform* parent) {
    UiInstance made = piece.Instantiate(parent);
    auto& transform = *made.root()->transform();
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    made.root()->SetActive(true);
    return made;
}

// Without a localization manager the key itself is shown.
std::string Localized(std::string_view key) {
    auto* strings = Oxbel::Modules::LocalizationManager::Instance();
    return strings ? strings->GetLocalizedString(key) : std::string(key);
}

}  // namespace

void FlagSelectionPopUpView::OnAttached() {
    views::ViewBinder(instance()).Bind("_tabsContent", _tabsContent).Bind("_flagsContent", _flagsContent).Check();
    _tabTemplate = platform::ui::UiTemplate::LoadOrThrow(ContinentTabItem::kTemplateName);
    _flagTemplate = platform::ui::UiTemplate::LoadOrThrow(FlagItem::kTemplateName);
    OnClick("_closeButton", [this] { Closed(); });
}

void FlagSelectionPopUpView::Setup(const FlagSelectionPopUpModel& model) {
    _flags = model.Flags;
    const auto selected = _flags ? _flags->Find(model.SelectedFlag) : nullptr;
    // A repeated set-up would otherwise add five more tabs beside the old ones.
    for (auto* tab : _tabs) platform::engine::Object::Destroy(tab->entity());
    _tabs.clear();
    for (const ContinentInfo& info : _continents) {
        ContinentTabItem& tab = ContinentTabItem::On(Placed(*_tabTemplate, _tabsContent));
        tab.Setup(info.Continent, Localized(info.LocalizationKey));
        tab.OnTabSelected.Subscribe([this](FlagData::Continent continent) { SetupContinent(continent); });
        _tabs.push_back(&tab);
    }
    // With no table or an unknown flag the first tab, Europe, opens. A selected flag under Other
    // lists that group's flags with no tab active, since no tab matches.
    SetupContinent(selected ? selected->FlagContinent() : _continents.front().Continent);
}

void FlagSelectionPopUpView::SetupContinent(FlagData::Continent continent) {
    // Tabs are only switched, not remade, so the one whose click is being handled survives this
    // call.
    for (auto* tab : _tabs) tab->SetState(tab->Continent() == continent);
    for (auto* item : _flagItems) platform::engine::Object::Destroy(item->entity());
    _flagItems.clear();
    // The old flags are already gone here, so a missing table leaves an empty list rather than
    // stale items.
    if (!_flags) return;
    for (const auto& [id, flag] : *_flags) {
        if (flag->FlagContinent() != continent) continue;
        FlagItem& item = FlagItem::On(Placed(*_flagTemplate, _flagsContent));
        item.Setup(*flag);
        item.OnSelected.Subscribe([this](UniqueId picked) { OnFlagSelected.Invoke(picked); });
        _flagItems.push_back(&item);
    }
}

}  // namespace torvane::screens
