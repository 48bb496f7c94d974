#pragma once

#include <string>
#include <string_view>

#include "config/items/FlagData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One continent's tab of the flag selection, in an active and an inactive look.
class ContinentTabItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "ContinentTabItem";

    // A tab on the root of an instance of the tab template; the button on the root clicks it.
    static ContinentTabItem& On(const platform::ui::UiInstance& instance);

    void Setup(FlagData::Continent continent, const std::string& title);
    void SetState(bool active);
    void Clicked() { OnTabSelected.Invoke(_continent); }
    FlagData::Continent Continent() const { return _continent; }
    bool Active() const;

    platform::engine::Event<FlagData::Continent> OnTabSelected;

private:
    platform::engine::Entity* _activeGroup = nullptr;
    platform::engine::Entity* _inactiveGroup = nullptr;
    platform::ui::Text* _title = nullptr;
    platform::ui::Text* _inactiveTitle = nullptr;
    FlagData::Continent _continent = FlagData::Continent::Europe;
};

// One flag of the flag selection: its picture and country code.
class FlagItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "FlagItem";

    static FlagItem& On(const platform::ui::UiInstance& instance);

    void Setup(const FlagData& flagData);
    void Selected() { OnSelected.Invoke(Id); }

    UniqueId Id;
    platform::engine::Event<UniqueId> OnSelected;

private:
    platform::ui::Text* _code = nullptr;
    platform::ui::Image* _flag = nullptr;
};

}  // namespace torvane::screens
