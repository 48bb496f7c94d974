#include "screens/race/RaceOverPanels.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/RaceState.h"
#include "screens/race/RaceOverRows.h"
#include "simulation/car/RaceCarState.h"

namespace torvane::screens {

namespace {

void ClearRows(std::vector<platform::ui::UiInstance>& rows) {
    for (const auto& row : rows) platform::engine::Object::Destroy(row.root());
    rows.clear();
}

}  // namespace

std::vector<RankedCar> CarsByRank(const RaceState& raceState) {
    std::vector<RankedCar> cars;
    if (!raceState.carStates) return cars;
    for (const auto& [id, car] : *raceState.carStates) {
        if (car) cars.push_back({id, car.get()});
    }
    std::stable_sort(cars.begin(), cars.end(), [](const RankedCar& a, const RankedCar& b) { return a.Car->rank < b.Car->rank; });
    return cars;
}

platform::ui::UiInstance AddListRow(const platform::ui::UiTemplate& rowTemplate, platform::ui::RectTransform& content) {
    auto row = rowTemplate.Instantiate(&content);
    platform::engine::Transform& transform = *row.root()->transform();
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
    row.root()->SetActive(true);
    return row;
}

std::string RaceOverPanel::FinishedPlace(int rank) {
    const char* suffix = rank == 1 ? "st" : rank == 2 ? "nd" : rank == 3 ? "rd" : "th";
    return std::to_string(rank) + suffix;
}

void RaceOverPanel::Setup(const RaceState& raceState, std::int16_t localPlayerClientId) {
    ClearRows(_rows);
    if (!_content || !_rowTemplate) return;
    for (const RankedCar& ranked : CarsByRank(raceState)) {
        _rows.push_back(AddListRow(*_rowTemplate, *_content));
        if (ranked.ClientId == localPlayerClientId && _finishedPlace) _finishedPlace->SetText(FinishedPlace(ranked.Car->rank));
    }
}

// A time trial has one car: the first entry of the end-of-race lap times.
void RaceOverTimeTrialPanel::Setup(const RaceState& raceState) {
    ClearRows(_rows);
    if (!_content || !_rowTemplate || !raceState.raceEndLapTimes || raceState.raceEndLapTimes->Empty()) return;
    int lap = 1;
    for (const float time : raceState.raceEndLapTimes->begin()->second) {
        _rows.push_back(AddListRow(*_rowTemplate, *_content));
        LapElement::On(_rows.back()).Setup(lap++, time);
    }
}

}  // namespace torvane::screens
