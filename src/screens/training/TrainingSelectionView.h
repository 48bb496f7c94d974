#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/core/Event.h"
#include "screens/training/TrainingSelectionModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Button;
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The two-or-four players toggle: a mark for each and a button that asks to flip.
struct ToggleVsPlayers {
    platform::engine::Entity* _selected2 = nullptr;
    platform::engine::Entity* _selected4 = nullptr;
    void SetTo(int selected) const;
};

// The training screen: one track at a time with its picture, name and the player's best time,
// the arrows to the other tracks, and the offline races on it.
class TrainingSelectionView final : public views::AView<TrainingSelectionModel> {
public:
    static constexpr std::string_view kClassName = "TrainingSelectionView";
    static constexpr std::string_view BestTimeKey = "training.best_time";

    void Setup(const TrainingSelectionModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override { Hide(); }
    void UpdateSelectedTrack(const TrackData& track, int index, int total, float bestTime);
    void UpdateToggleTraining(int players) const { _toggleTrainingPlayers.SetTo(players); }
    void UpdateToggleOnline(int players) const { _toggleVsPlayers.SetTo(players); }

    const platform::ui::Text& BestTime() const { return *_bestTime; }
    bool NextEnabled() const;
    bool PrevEnabled() const;
    bool TimeTrialShown() const;
    bool TrainingShown() const;

    platform::engine::Event<> OnPrevClicked;
    platform::engine::Event<> OnNextClicked;
    platform::engine::Event<> OnToggleVsClicked;
    platform::engine::Event<> OnToggleTrainingClicked;
    platform::engine::Event<> OnTutorialClicked;
    platform::engine::Event<> OnTrainingClicked;
    platform::engine::Event<> OnTimeTrialClicked;
    platform::engine::Event<> OnOnlineClicked;
    platform::engine::Event<> OnBack;

protected:
    void OnAttached() override;

private:
    platform::ui::Image* _trackThumb = nullptr;
    platform::ui::Text* _trackTitle = nullptr;
    platform::ui::Text* _bestTime = nullptr;
    platform::ui::Button* _nextTrack = nullptr;
    platform::ui::Button* _prevTrack = nullptr;
    platform::engine::Entity* _vsButton = nullptr;
    platform::engine::Entity* _timeTrialButton = nullptr;
    platform::engine::Entity* _vsOnlineButton = nullptr;
    platform::engine::Entity* _training = nullptr;
    ToggleVsPlayers _toggleVsPlayers;
    ToggleVsPlayers _toggleTrainingPlayers;
    bool hasOnlineMode = false;
};

}  // namespace torvane::screens
