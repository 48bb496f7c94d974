/*
 * Builds a rankings tab on an instantiated template and switches it between its two looks. On adds
 * the behaviour, binds its parts and routes the root button to Clicked, which raises OnTabSelected
 * with the id of the track given to Setup. SetState shows one of the two groups and copies that
 * group's preferred size to the tab's own layout element. The cached layout elements are shared by
 * Setup and SetState, and either call may be the first to fill them.
 */
#include "screens/rankings/RankingTabItem.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Sprite.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::Image;
using platform::ui::LayoutElement;

RankingTabItem& RankingTabItem::On(const platform::ui::UiInstance& instance) {
    platform::engine::Entity& root = *instance.root();
    auto* tab = root.AddComponent<RankingTabItem>();
    views::ViewBinder(instance)
        .Bind("_activeGroup", tab->_activeGroup)
        .Bind("_inactiveGroup", tab->_inactiveGroup)
        .Bind("_activeThumb", tab->_activeThumb)
        .Bind("_inactiveThumb", tab->_inactiveThumb)
        .Check();
    if (auto* button = root.GetComponent<platform::ui::Button>()) {
        // The handler holds a Ref rather than the raw pointer, so a click that finds no tab behind
        // it does nothing.
        platform::engine::Ref<RankingTabItem> self(tab);
        button->onClick.Subscribe([self] {
            if (auto* clicked = self.Get()) clicked->Clicked();
        });
    }
    return *tab;
}

void RankingTabItem::Setup(std::shared_ptr<const TrackData> trackData) {
    _trackData = std::move(trackData);
    // Reads the member, because the parameter has been moved from. No track gives the trophy
    // picture, and a track with an empty thumbnail name gives a null sprite.
    const auto thumbnail = !_trackData                        ? platform::ui::Sprites::Find(kTrophiesThumb)
                           : !_trackData->Thumbnail().empty() ? platform::ui::Sprites::Find(_trackData->Thumbnail())
                                                              : nullptr;
    _activeThumb->SetSprite(thumbnail);
    _inactiveThumb->SetSprite(thumbnail);
    CacheLayoutElements();
}

void RankingTabItem::CacheLayoutElements() {
    // Each pointer is looked up while it is still null. The tab's own element is added when
    // missing because SetState writes to it, while a group without one stays null.
    if (!_layoutElement) {
        _layoutElement = GetComponent<LayoutElement>();
        if (!_layoutElement) _layoutElement = entity()->AddComponent<LayoutElement>();
    }
    if (!_activeLayoutElement) _activeLayoutElement = _activeGroup->GetComponent<LayoutElement>();
    if (!_inactiveLayoutElement) _inactiveLayoutElement = _inactiveGroup->GetComponent<LayoutElement>();
}

UniqueId RankingTabItem::TrackId() const { return _trackData ? _trackData->Id() : UniqueId::Empty; }

void RankingTabItem::Clicked() {
    if (!OnTabSelected.empty()) OnTabSelected.Invoke(TrackId());
}

void RankingTabItem::SetState(bool active) {
    CacheLayoutElements();
    _activeGroup->SetActive(active);
    _inactiveGroup->SetActive(!active);
    // The tab takes the size of the look it shows.
    if (const LayoutElement* shown = active ? _activeLayoutElement : _inactiveLayoutElement) {
        _layoutElement->preferredWidth = shown->preferredWidth;
        _layoutElement->preferredHeight = shown->preferredHeight;
    }
}

}  // namespace torvane::screens
