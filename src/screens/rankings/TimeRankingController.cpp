/*
 * Drives the rankings pop-up from request to filled view. Building the model leads to
 * RequestRanking, which numbers the request and starts Run; Run awaits the two answers in turn and
 * hands them to the view's SetInfo. The request number and the closed flag, both tested by
 * Current, decide after each wait whether the answer still matters. View events come back through
 * OnClosed and OnTabSelected.
 */
#include "screens/rankings/TimeRankingController.h"

#include "config/database/ConfigDatabase.h"
#include "foundation/core/Logger.h"
#include "metagame/providers/RankingProvider.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

void TimeRankingController::ResgisterViewEvents() {
    if (auto* shown = view()) {
        Listen(shown->OnClosed, [this] { OnClosed(); });
        Listen(shown->OnTabSelected, [this](UniqueId trackId) { OnTabSelected(trackId); });
    }
}

void TimeRankingController::Dismiss() {
    // Set before the base class dismisses, so that Current already refuses any answer from here
    // on.
    _closed = true;
    AScreenController::Dismiss();
}

TimeRankingModel TimeRankingController::BuildModel() {
    TimeRankingModel model;
    if (const auto config = context().config()) {
        // These pointers share ownership of the whole configuration but point at one table in it,
        // so the tables live as long as the model holds them. Without a configuration they stay
        // null.
        model.Tracks = std::shared_ptr<const IdTable<TrackData>>(config, &config->Tracks());
        model.Cars = std::shared_ptr<const IdTable<CarData>>(config, &config->Cars());
        model.Flags = std::shared_ptr<const IdTable<FlagData>>(config, &config->Flags());
    }
    return model;
}

void TimeRankingController::OnClosed() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    context().popUps().Close(*this);
}

void TimeRankingController::OnTabSelected(UniqueId trackId) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (auto* shown = view()) shown->SelectTab(trackId);
}

void TimeRankingController::RequestRanking() {
    // A new number makes earlier requests stale: if request 1 is still waiting when this becomes
    // 2, Current(1) is false and its answer is dropped.
    const int request = ++_request;
    auto provider = context().rankingProvider();
    if (!provider) {
        Fail("no ranking provider before the login");
        return;
    }
    static_cast<void>(Run(weak_from_this(), request, std::move(provider)));
}

void TimeRankingController::Fail(const std::string& what) {
    Logger::LogError("Rankings: {0}", what);
    OnClosed();
}

// The arguments are taken by value because the coroutine outlives the caller's statement; its copy
// of provider keeps the provider alive across both waits.
Task<void> TimeRankingController::Run(std::weak_ptr<TimeRankingController> self, int request, std::shared_ptr<RankingProvider> provider) {
    const auto times = co_await provider->GetTimeRankings();
    auto controller = self.lock();
    if (!controller || !controller->Current(request)) co_return;
    if (times.first || !times.second) {
        controller->Fail(times.first ? times.first->ToString() : "no time rankings");
        co_return;
    }
    // Lets go of the pop-up before the next wait, so that a pending request does not keep it
    // alive.
    controller.reset();

    const auto trophies = co_await provider->GetTrophyRankings();
    controller = self.lock();
    if (!controller || !controller->Current(request)) co_return;
    if (trophies.first || !trophies.second) {
        controller->Fail(trophies.first ? trophies.first->ToString() : "no trophy rankings");
        co_return;
    }

    auto* shown = controller->view();
    if (!shown) co_return;
    const auto& tracks = controller->model().Tracks;
    OrderedMap<UniqueId, TimeRankingResponse::RankList> configured;
    for (const auto& [trackId, list] : times.second->Rankings) {
        // Rankings of unconfigured tracks are left out here, and without a track table no track
        // tab is made.
        if (tracks && tracks->Find(trackId)) configured.Add(trackId, list);
    }
    shown->SetInfo(configured, trophies.second->Ranking.value_or(TrophyRankingResponse::RankList{}));
}

}  // namespace torvane::screens
