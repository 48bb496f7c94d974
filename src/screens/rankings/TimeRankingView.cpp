/*
 * Builds the leader board's tabs and rows and shows those of one tab at a time. OnAttached makes
 * the parts that outlive a refill, Setup stores the configured tables and empties the board, and
 * SetInfo builds tabs and rows from the answers. Rows and the local player's entries are kept in
 * maps keyed by track id, with UniqueId::Empty as the key of the trophy tab. A tab click goes out
 * as OnTabSelected, and the board changes when SelectTab is called in return.
 */
#include "screens/rankings/TimeRankingView.h"

#include <algorithm>

#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::engine::Object;
using platform::ui::RectTransform;
using platform::ui::UiTemplate;

namespace {

std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& name) {
    // An empty name gives no sprite without a look-up.
    return name.empty() ? nullptr : platform::ui::Sprites::Find(name);
}

// Place order; members on the same place keep the server's order.
template <class Member>
std::vector<Member> ByPosition(const std::optional<std::vector<Member>>& members) {
    std::vector<Member> sorted = members.value_or(std::vector<Member>{});
    // A stable sort is needed for ties: positions 2, 1, 2 become 1, 2, 2 with the two seconds in
    // the order they arrived. A missing list has become an empty one above.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Member& a, const Member& b) { return a.Position < b.Position; });
    return sorted;
}

void ResetLocalTransform(platform::engine::Transform& transform) {
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace

// Must run before Setup and SetInfo, which use the bound parts and both templates unchecked. The
// local player's row and the trophy tab are made once here and reused by every later refill.
void TimeRankingView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_localPlayerGroup", _localPlayerGroup)
        .Bind("_tabsContent", _tabsContent)
        .Bind("_ranksContent", _ranksContent)
        .Bind("_loadingPanel", _loadingPanel)
        .Optional("_closeButton", _closeButton)
        .Check();
    _tabTemplate = UiTemplate::LoadOrThrow(RankingTabItem::kTemplateName);
    _rowTemplate = UiTemplate::LoadOrThrow(RankItem::kTemplateName);
    _localPlayerRankItem = &RankItem::On(_rowTemplate->Instantiate(&RectTransform::Of(*_localPlayerGroup)));
    _trophiesTab = &RankingTabItem::On(_tabTemplate->Instantiate(_tabsContent));
    // Without a track the tab answers UniqueId::Empty, the key its rows are stored under.
    _trophiesTab->Setup(nullptr);
    if (_closeButton) OnClick("_closeButton", [this] { CloseClicked(); });
}

// Leaves the board empty behind the loading panel until SetInfo runs. The tables are stored first
// because SetInfo resolves tracks, cars and flags through them.
void TimeRankingView::Setup(const TimeRankingModel& model) {
    _tracks = model.Tracks;
    _cars = model.Cars;
    _flags = model.Flags;
    DestroyBuilt();
    _localPlayerGroup->SetActive(false);
    _loadingPanel->SetActive(true);
}

// Starting empty also takes away the rows and track tabs of an earlier SetInfo, which would
// otherwise stay on screen with no tab to hide them.
void TimeRankingView::DestroyBuilt() {
    for (auto& [key, rows] : _rankings) {
        for (RankItem* row : rows) Object::Destroy(row->entity());
    }
    for (RankingTabItem* tab : _tabs) {
        // The trophy tab leaves the list but keeps its entity, since OnAttached makes it just once
        // and SetInfo puts it back.
        if (tab != _trophiesTab) Object::Destroy(tab->entity());
    }
    // The lists hold plain pointers to the entities just destroyed, so they are emptied in the
    // same step.
    _tabs.clear();
    _rankings.clear();
    _localPlayerInfo.clear();
}

std::shared_ptr<FlagData> TimeRankingView::GetFlag(UniqueId flagId) const {
    if (!_flags) return nullptr;
    if (auto flag = _flags->Find(flagId)) return flag;
    // Reached when the id is unknown; the first default flag in table order stands in for it.
    for (const auto& [id, flag] : *_flags) {
        if (flag->IsDefault()) return flag;
    }
    return nullptr;
}

std::string TimeRankingView::GetLocalizedCarLevel(int level) { return "Lv. " + std::to_string(level); }

RankItem::RankMemberInfo TimeRankingView::TrophyInfo(const TrophyRankingResponse::RankList::RankMember& member) const {
    const auto flag = GetFlag(member.Flag);
    // Filled by position, so the order must follow the fields of RankMemberInfo. Picture, level
    // text and time stay blank because a trophy row has none of them.
    return {member.Name, member.Position,    nullptr,         "",
            0.0f,        member.IsRequestor, member.Trophies, flag ? SpriteOf(flag->SpritePath()) : nullptr};
}

RankItem::RankMemberInfo TimeRankingView::TimeInfo(const TimeRankingResponse::RankMember& member) const {
    const auto flag = GetFlag(member.Flag);
    // A car the configuration does not know shows no picture rather than no row.
    const auto car = _cars ? _cars->Find(member.Car) : nullptr;
    return {member.Name,
            member.Position,
            car ? SpriteOf(car->Icon()) : nullptr,
            GetLocalizedCarLevel(member.CarLevel),
            member.Time,
            member.IsRequestor,
            0,
            flag ? SpriteOf(flag->SpritePath()) : nullptr};
}

// Adds a row under the shared rows container; time is true for a track's row and false for a
// trophy row. The row's visibility is left to SelectTab.
RankItem& TimeRankingView::MakeRow(RankItem::RankMemberInfo info, bool time) {
    RankItem& row = RankItem::On(_rowTemplate->Instantiate(_ranksContent));
    ResetLocalTransform(*row.transform());
    row.Setup(std::move(info), time);
    return row;
}

// Replaces the whole board. The trophy tab comes first, then a tab for each ranking whose track is
// known, and the first tab is selected before the loading panel goes away. Rows of every tab are
// built up front, so changing tabs later needs no new rows.
void TimeRankingView::SetInfo(const OrderedMap<UniqueId, TimeRankingResponse::RankList>& rankings,
                              const TrophyRankingResponse::RankList& ranking) {
    DestroyBuilt();
    // The trophy tab survives DestroyBuilt, so it is subscribed once; subscribing on each refill
    // would report a single click several times. Track tabs are new each time and subscribe below.
    if (!_trophiesTabSubscription) {
        _trophiesTabSubscription = _trophiesTab->OnTabSelected.Subscribe([this](UniqueId id) { TabSelected(id); });
    }
    _tabs.push_back(_trophiesTab);

    auto& trophyRows = _rankings[UniqueId::Empty];
    for (const auto& member : ByPosition(ranking.Members)) trophyRows.push_back(&MakeRow(TrophyInfo(member), false));
    // A null entry records that the answer had no requestor, and SelectTab then hides the local
    // player's group.
    _localPlayerInfo[UniqueId::Empty] = ranking.Requestor ? std::optional(TrophyInfo(*ranking.Requestor)) : std::nullopt;

    for (const auto& [trackId, list] : rankings) {
        // A tab without its track would answer the trophy tab's id.
        auto track = _tracks ? _tracks->Find(trackId) : nullptr;
        if (!track) {
            platform::engine::Debug::LogWarning("Rankings: no track " + trackId.ToString() + " is configured; its ranking is not shown");
            continue;
        }
        RankingTabItem& tab = RankingTabItem::On(_tabTemplate->Instantiate(_tabsContent));
        tab.entity()->SetActive(true);
        ResetLocalTransform(*tab.transform());
        tab.Setup(track);
        tab.OnTabSelected.Subscribe([this](UniqueId id) { TabSelected(id); });
        _tabs.push_back(&tab);

        auto& rows = _rankings[trackId];
        for (const auto& member : ByPosition(list.Members)) rows.push_back(&MakeRow(TimeInfo(member), true));
        _localPlayerInfo[trackId] = list.Requestor ? std::optional(TimeInfo(*list.Requestor)) : std::nullopt;
    }

    // The front tab is the trophy tab, so a fresh board opens on the trophies and the rows of the
    // track tabs are switched off.
    if (!_tabs.empty()) SelectTab(_tabs.front()->TrackId());
    _loadingPanel->SetActive(false);
}

// Changes what is visible without raising an event, so the controller can call it in answer to
// OnTabSelected without a loop. An id that matches no tab hides every row and the local player's
// group.
void TimeRankingView::SelectTab(UniqueId trackId) {
    for (RankingTabItem* tab : _tabs) tab->SetState(tab->TrackId() == trackId);
    bool playerAmongRows = false;
    for (const auto& [key, rows] : _rankings) {
        for (RankItem* row : rows) {
            row->entity()->SetActive(key == trackId);
            if (key == trackId && row->MemberInfo().PublicId) playerAmongRows = true;
        }
    }
    const auto entry = _localPlayerInfo.find(trackId);
    if (!playerAmongRows && entry != _localPlayerInfo.end() && entry->second) {
        _localPlayerGroup->SetActive(true);
        // The one row serves every tab, so it is filled again at each selection; any key but the
        // empty one makes it a time row.
        _localPlayerRankItem->Setup(*entry->second, trackId != UniqueId::Empty);
    } else {
        _localPlayerGroup->SetActive(false);
    }
}

const std::vector<RankItem*>& TimeRankingView::Rows(UniqueId tabKey) const {
    // Lets an unknown key return a reference that stays valid. A reference to a real tab's rows
    // lasts until DestroyBuilt clears the map.
    static const std::vector<RankItem*> none;
    const auto found = _rankings.find(tabKey);
    return found == _rankings.end() ? none : found->second;
}

}  // namespace torvane::screens
