#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "race/MatchConfig.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane {
class RaceState;
}

namespace torvane::platform::ui {
class RectTransform;
}

namespace torvane::screens {

struct RaceOverTimeTrialPopUpModel {
    // Seconds per lap of the race's one car.
    std::vector<float> LapTimes;
};

// The end of a time trial: one row per lap with its time, and Continue back to the menu.
class RaceOverTimeTrialPopUpView final : public views::AView<RaceOverTimeTrialPopUpModel> {
public:
    static constexpr std::string_view kClassName = "RaceOverTimeTrialPopUpView";
    static constexpr std::string_view kRowTemplate = "LapElement";

    void Setup(const RaceOverTimeTrialPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void ContinueClicked() { OnContinueClicked.Invoke(); }

    // Each row's lap number and time, as shown.
    std::vector<std::pair<std::string, std::string>> Rows() const;

    platform::engine::Event<> OnContinueClicked;

protected:
    void OnAttached() override;

private:
    platform::ui::RectTransform* _content = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;
    std::vector<platform::ui::UiInstance> _rows;
};

class IRaceOverTimeTrialPopUpController : public virtual views::IViewController {
public:
    // backToMenu: the shell's way back to the menu, which ends the race.
    virtual void Setup(views::IScreenContext& context, const RaceState& raceState, const MatchConfig& matchConfig,
                       std::function<void()> backToMenu) = 0;
};

class RaceOverTimeTrialPopUpController final : public views::AScreenController<RaceOverTimeTrialPopUpView, RaceOverTimeTrialPopUpModel>,
                                               public IRaceOverTimeTrialPopUpController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, const RaceState& raceState, const MatchConfig& matchConfig,
               std::function<void()> backToMenu) override;
    void OnContinue();

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    RaceOverTimeTrialPopUpModel BuildModel() override { return _built; }

private:
    RaceOverTimeTrialPopUpModel _built;
    MatchConfig _matchConfig;
    std::function<void()> _backToMenu;
};

}  // namespace torvane::screens
