#pragma once

#include <memory>
#include <string_view>

#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class LayoutElement;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One tab of the rankings: a track's thumbnail, or the trophy ranking when it has no track,
// in an active and an inactive look that may differ in size.
class RankingTabItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "RankingTabItem";
    // The trophy tab's picture.
    static constexpr std::string_view kTrophiesThumb = "Rankings/Trophies";

    // A tab on the root of an instance of the tab template; the button on the root clicks it.
    static RankingTabItem& On(const platform::ui::UiInstance& instance);

    // Null for the trophy tab.
    void Setup(std::shared_ptr<const TrackData> trackData);
    void Clicked();
    void SetState(bool active);
    // The track's id; the empty id for the trophy tab.
    UniqueId TrackId() const;
    const platform::ui::Image& Thumb() const { return *_activeThumb; }

    platform::engine::Event<UniqueId> OnTabSelected;

private:
    void CacheLayoutElements();

    platform::engine::Entity* _activeGroup = nullptr;
    platform::engine::Entity* _inactiveGroup = nullptr;
    platform::ui::Image* _activeThumb = nullptr;
    platform::ui::Image* _inactiveThumb = nullptr;
    std::shared_ptr<const TrackData> _trackData;
    platform::ui::LayoutElement* _layoutElement = nullptr;
    platform::ui::LayoutElement* _activeLayoutElement = nullptr;
    platform::ui::LayoutElement* _inactiveLayoutElement = nullptr;
};

}  // namespace torvane::screens
