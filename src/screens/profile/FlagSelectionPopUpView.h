#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "config/IdTable.h"
#include "config/items/FlagData.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/UiTemplate.h"
#include "screens/profile/FlagItems.h"
#include "screens/profile/FlagSelectionPopUpModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::screens {

// One tab per continent and, under the active tab, that continent's flags in the table's own
// order; it opens on the continent of the selected flag. The tabs are made once per set-up,
// the flags anew at every change of continent.
class FlagSelectionPopUpView final : public views::AView<FlagSelectionPopUpModel> {
public:
    static constexpr std::string_view kClassName = "FlagSelectionPopUpView";

    struct ContinentInfo {
        FlagData::Continent Continent;
        std::string_view LocalizationKey;
    };
    // The tabs in their order; Other has no tab.
    static constexpr std::array<ContinentInfo, 5> _continents{{
        {FlagData::Continent::Europe, "flags.continent.europe"},
        {FlagData::Continent::AfricaMiddleEastAndIndia, "flags.continent.africa_middle_east_india"},
        {FlagData::Continent::LatinAmericaAndTheCaribbean, "flags.continent.latin_america_caribbean"},
        {FlagData::Continent::AsiaPacific, "flags.continent.asia_pacific"},
        {FlagData::Continent::UnitedStatesCanadaAndPuertoRico, "flags.continent.us_canada_puerto_rico"},
    }};

    void Setup(const FlagSelectionPopUpModel& model) override;
    void SetupContinent(FlagData::Continent continent);
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void Closed() { OnClosed.Invoke(); }

    const std::vector<ContinentTabItem*>& Tabs() const { return _tabs; }
    const std::vector<FlagItem*>& FlagItems() const { return _flagItems; }

    platform::engine::Event<UniqueId> OnFlagSelected;
    platform::engine::Event<> OnClosed;

protected:
    void OnAttached() override;

private:
    platform::ui::RectTransform* _tabsContent = nullptr;
    platform::ui::RectTransform* _flagsContent = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _tabTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _flagTemplate;
    std::vector<ContinentTabItem*> _tabs;
    std::vector<FlagItem*> _flagItems;
    std::shared_ptr<const IdTable<FlagData>> _flags;
};

}  // namespace torvane::screens
