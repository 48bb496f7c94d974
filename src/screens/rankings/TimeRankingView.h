#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/OrderedMap.h"
#include "foundation/core/UniqueId.h"
#include "metagame/responses/TimeRankingResponse.h"
#include "metagame/responses/TrophyRankingResponse.h"
#include "platform/engine/core/Event.h"
#include "screens/rankings/RankItem.h"
#include "screens/rankings/RankingTabItem.h"
#include "screens/rankings/TimeRankingModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Button;
class RectTransform;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The leader boards: a trophy tab first, one tab per track after it, the rows of the chosen
// tab, and the local player's own row below them when he is not among them. A loading panel
// covers it from Setup until SetInfo has built every tab.
class TimeRankingView final : public views::AView<TimeRankingModel> {
public:
    static constexpr std::string_view kClassName = "TimeRankingView";

    void Setup(const TimeRankingModel& model) override;
    void SetInfo(const OrderedMap<UniqueId, TimeRankingResponse::RankList>& rankings, const TrophyRankingResponse::RankList& ranking);
    void SelectTab(UniqueId trackId);
    // The configured flag, else the table's first default flag; null when there is neither.
    std::shared_ptr<FlagData> GetFlag(UniqueId flagId) const;
    static std::string GetLocalizedCarLevel(int level);

    void TabSelected(UniqueId trackId) { OnTabSelected.Invoke(trackId); }
    void CloseClicked() { OnClosed.Invoke(); }
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }

    const std::vector<RankingTabItem*>& Tabs() const { return _tabs; }
    // The rows of one tab, in place order; empty for a tab that has none.
    const std::vector<RankItem*>& Rows(UniqueId tabKey) const;
    const RankItem& LocalPlayerRankItem() const { return *_localPlayerRankItem; }

    platform::engine::Event<> OnClosed;
    platform::engine::Event<UniqueId> OnTabSelected;

protected:
    void OnAttached() override;

private:
    RankItem::RankMemberInfo TrophyInfo(const TrophyRankingResponse::RankList::RankMember& member) const;
    RankItem::RankMemberInfo TimeInfo(const TimeRankingResponse::RankMember& member) const;
    RankItem& MakeRow(RankItem::RankMemberInfo info, bool time);
    void DestroyBuilt();

    std::shared_ptr<const platform::ui::UiTemplate> _tabTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;
    RankItem* _localPlayerRankItem = nullptr;
    platform::engine::Entity* _localPlayerGroup = nullptr;
    platform::ui::RectTransform* _tabsContent = nullptr;
    platform::ui::RectTransform* _ranksContent = nullptr;
    platform::engine::Entity* _loadingPanel = nullptr;
    RankingTabItem* _trophiesTab = nullptr;
    platform::ui::Button* _closeButton = nullptr;
    std::optional<platform::engine::Event<UniqueId>::Subscription> _trophiesTabSubscription;

    std::vector<RankingTabItem*> _tabs;
    std::map<UniqueId, std::vector<RankItem*>> _rankings;
    std::map<UniqueId, std::optional<RankItem::RankMemberInfo>> _localPlayerInfo;
    std::shared_ptr<const IdTable<TrackData>> _tracks;
    std::shared_ptr<const IdTable<CarData>> _cars;
    std::shared_ptr<const IdTable<FlagData>> _flags;
};

}  // namespace torvane::screens
