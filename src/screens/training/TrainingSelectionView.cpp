/*
 * Shows one training track and passes the player's clicks on as events. OnAttached binds the
 * widgets by name and must come first, since the updates use most of them without a null check.
 * Setup then fills the screen from a model, and later changes arrive through UpdateSelectedTrack
 * and the toggle updates alone.
 */
#include "screens/training/TrainingSelectionView.h"

#include <limits>

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// Falls back to the key itself when there is no localisation manager, so a label is still filled.
std::string Localized(std::string_view key) {
    if (auto* strings = Oxbel::Modules::LocalizationManager::Instance()) return strings->GetLocalizedString(key);
    return std::string(key);
}

}  // namespace

// At most one mark is on; a count other than 2 or 4 turns both off.
void ToggleVsPlayers::SetTo(int selected) const {
    if (_selected2) _selected2->SetActive(selected == 2);
    if (_selected4) _selected4->SetActive(selected == 4);
}

void TrainingSelectionView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_trackThumb", _trackThumb)
        .Bind("_trackTitle", _trackTitle)
        .Bind("_bestTime", _bestTime)
        .Bind("_nextTrack", _nextTrack)
        .Bind("_prevTrack", _prevTrack)
        .Bind("_vsButton", _vsButton)
        .Bind("_timeTrialButton", _timeTrialButton)
        .Bind("_vsOnlineButton", _vsOnlineButton)
        .Bind("_training", _training)
        .Bind("_toggleVsPlayers._selected2", _toggleVsPlayers._selected2)
        .Bind("_toggleVsPlayers._selected4", _toggleVsPlayers._selected4)
        .Bind("_toggleTrainingPlayers._selected2", _toggleTrainingPlayers._selected2)
        .Bind("_toggleTrainingPlayers._selected4", _toggleTrainingPlayers._selected4)
        .Check();
    // The events are looked up at the click and not here, so listeners may be added after the view
    // is attached.
    OnClick("_prevTrack", [this] { OnPrevClicked.Invoke(); });
    OnClick("_nextTrack", [this] { OnNextClicked.Invoke(); });
    OnClick("_tutorialButton", [this] { OnTutorialClicked.Invoke(); });
    OnClick("_training", [this] { OnTrainingClicked.Invoke(); });
    OnClick("_timeTrialButton", [this] { OnTimeTrialClicked.Invoke(); });
    OnClick("_vsOnlineButton", [this] { OnOnlineClicked.Invoke(); });
    OnClick("_toggleVsPlayers", [this] { OnToggleVsClicked.Invoke(); });
    OnClick("_toggleTrainingPlayers", [this] { OnToggleTrainingClicked.Invoke(); });
    OnClick("_backButton", [this] { OnBack.Invoke(); });
}

void TrainingSelectionView::Setup(const TrainingSelectionModel& model) {
    // Must be set before UpdateSelectedTrack, which reads it for the online button; otherwise the
    // button would follow the previous model.
    hasOnlineMode = model.Online;
    if (model.SelectedTrack) UpdateSelectedTrack(*model.SelectedTrack, model.TrackIndex, model.TracksTotal, model.BestTime);
    UpdateToggleOnline(model.OnlinePlayers);
    UpdateToggleTraining(model.TrainingPlayers);
}

void TrainingSelectionView::UpdateSelectedTrack(const TrackData& track, int index, int total, float bestTime) {
    // An empty thumbnail name clears the picture, so the one of the previous track does not stay.
    _trackThumb->SetSprite(track.Thumbnail().empty() ? nullptr : platform::ui::Sprites::Find(track.Thumbnail()));
    _trackTitle->SetText(Localized(track.TrackTitle()));
    // Zero, negative and NaN times all fail the comparison and so count as no time, shown as
    // dashes.
    const bool none = !(bestTime > std::numeric_limits<float>::denorm_min());
    _bestTime->SetText(Localized(BestTimeKey) + " " + (none ? std::string("--:--:---") : Utils::FormatTimeForRacing(bestTime)));
    // With three tracks, index 0 enables only the next arrow and index 2 only the previous one;
    // with a single track both are off.
    _nextTrack->interactable = index < total - 1;
    _prevTrack->interactable = index > 0;
    // Hidden for every track. Of the other buttons set here, a single-player track gets only the
    // training one; the rest get the time trial and, in online mode, the online race.
    _vsButton->SetActive(false);
    _timeTrialButton->SetActive(!track.IsSinglePlayer());
    _vsOnlineButton->SetActive(!track.IsSinglePlayer() && hasOnlineMode);
    _training->SetActive(track.IsSinglePlayer());
}

bool TrainingSelectionView::NextEnabled() const { return _nextTrack->interactable; }
bool TrainingSelectionView::PrevEnabled() const { return _prevTrack->interactable; }
bool TrainingSelectionView::TimeTrialShown() const { return _timeTrialButton->activeSelf(); }
bool TrainingSelectionView::TrainingShown() const { return _training->activeSelf(); }

}  // namespace torvane::screens
