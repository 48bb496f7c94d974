#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/ui/UiTemplate.h"

namespace torvane {
class RaceState;
struct RaceCarState;
}  // namespace torvane

namespace torvane::platform::ui {
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct RankedCar {
    std::int16_t ClientId = 0;
    const RaceCarState* Car = nullptr;
};

// The race state's cars by rank, ascending; cars of the same rank keep the state's order.
std::vector<RankedCar> CarsByRank(const RaceState& raceState);
// A row of the template made inside the container, placed as the container lays it out, shown.
platform::ui::UiInstance AddListRow(const platform::ui::UiTemplate& rowTemplate, platform::ui::RectTransform& content);

// The ranking list of a race's end inside any container: one row per car, by rank, and the local
// player's place with its English suffix. The rows are laid out, not filled.
class RaceOverPanel final : public platform::engine::Behaviour {
public:
    void Setup(const RaceState& raceState, std::int16_t localPlayerClientId);
    // The English ordinal of a place as the panel writes it: 1st, 2nd, 3rd, every other place th.
    static std::string FinishedPlace(int rank);

    platform::ui::RectTransform* _content = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;
    platform::ui::Text* _finishedPlace = nullptr;

    const std::vector<platform::ui::UiInstance>& Rows() const { return _rows; }

private:
    std::vector<platform::ui::UiInstance> _rows;
};

// The lap list of a time trial's end inside any container: the laps of its one car.
class RaceOverTimeTrialPanel final : public platform::engine::Behaviour {
public:
    void Setup(const RaceState& raceState);

    platform::ui::RectTransform* _content = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;

    const std::vector<platform::ui::UiInstance>& Rows() const { return _rows; }

private:
    std::vector<platform::ui::UiInstance> _rows;
};

}  // namespace torvane::screens
