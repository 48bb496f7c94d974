/*
 * Feeds the rankings view from a canned document. Start reads and parses the text, finds the view,
 * builds the record tables, sets the view up and starts a delayed routine that delivers the
 * rankings. A failure on the way is logged with the resource path and ends the start, so the
 * routine runs only when all the earlier steps worked.
 */
#include "debug/TimeRankingMocker.h"

#include <exception>

#include "config/IdTable.h"
#include "config/cars/CarDataJson.h"
#include "config/items/FlagDataJson.h"
#include "config/tours/TrackDataJson.h"
#include "platform/engine/Debug.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/services/Resources.h"
#include "screens/rankings/TimeRankingView.h"

namespace torvane {

using platform::engine::Debug;
using platform::engine::Resources;
using platform::engine::Routine;
using screens::TimeRankingView;

namespace {

// Indexes records by their own id and skips null entries. An exception from Add passes through to
// Start, which logs it.
template <class T>
std::shared_ptr<const IdTable<T>> TableOf(const std::vector<std::shared_ptr<T>>& records) {
    auto table = std::make_shared<IdTable<T>>();
    for (const auto& record : records) {
        if (record) table->Add(record->GetUniqueId(), record);
    }
    return table;
}

}  // namespace

// Has to run before Start, which reads all of these members.
void TimeRankingMocker::Configure(std::vector<std::shared_ptr<CarData>> cars, std::vector<std::shared_ptr<TrackData>> tracks,
                                  std::vector<std::shared_ptr<FlagData>> flags, UniqueId localPlayerId, std::string rankingResponse) {
    _cars = std::move(cars);
    _tracks = std::move(tracks);
    _flags = std::move(flags);
    _localPlayerId = localPlayerId;
    _rankingResponse = std::move(rankingResponse);
}

void TimeRankingMocker::Start() {
    const std::string where = "Ranking mock \"" + _rankingResponse + "\": ";
    MockerJson document;
    try {
        const auto text = Resources::LoadText(_rankingResponse);
        if (!text) {
            Debug::LogError(where + "no such resource");
            return;
        }
        // Malformed JSON ends in the catch below, before the view has been touched.
        ReadJsonTextWithPath(*text, document);
    } catch (const std::exception& error) {
        Debug::LogError(where + error.what());
        return;
    }

    auto* view = entity()->GetComponentInChildren<TimeRankingView>(true);
    if (!view) {
        Debug::LogError(where + "no rankings view below " + entity()->name());
        return;
    }
    _view = view;

    screens::TimeRankingModel model;
    model.LocalPlayerId = _localPlayerId;
    // All three tables are built before Setup, so a bad record leaves the view without a
    // half-filled model.
    try {
        model.Tracks = TableOf(_tracks);
        model.Cars = TableOf(_cars);
        model.Flags = TableOf(_flags);
    } catch (const std::exception& error) {
        Debug::LogError(where + error.what());
        return;
    }
    // Setup comes before the subscription, so a tab choice raised inside it would not reach
    // OnTabSelected.
    view->Setup(model);
    // The handler stays with the view, which may outlast this object, so it holds a Ref and tests
    // it at each call instead of keeping this.
    platform::engine::Ref<TimeRankingMocker> self(this);
    view->OnTabSelected.Subscribe([self](UniqueId trackId) {
        if (auto* mocker = self.Get()) mocker->OnTabSelected(trackId);
    });
    (void)StartRoutine(FillAfterDelay(std::move(document)));
}

// Takes the document by value so that the coroutine owns it: Start has returned by the time the
// wait ends, and a reference to its local would dangle.
Routine TimeRankingMocker::FillAfterDelay(MockerJson document) {
    co_await platform::engine::WaitForSeconds(kDelaySeconds);
    // The view is looked up again because it may have gone during the wait.
    if (auto* view = _view.Get()) view->SetInfo(document.Rankings, document.Ranking);
}

// Closes the loop: the view reports the chosen tab, and this tells it to show that tab.
void TimeRankingMocker::OnTabSelected(UniqueId trackId) {
    if (auto* view = _view.Get()) view->SelectTab(trackId);
}

}  // namespace torvane
