/*
 * Drives the choice of a training track: it keeps the track list, the index of the shown track and
 * the player count, and turns the view's events into view updates or a race start. BuildModel
 * refills the list from the config and fits the index to it. Move and Start work on that list and
 * do nothing while it is empty. Moving and toggling change the view in place, without building a
 * new model.
 */
#include "screens/training/TrainingSelectionController.h"

#include <algorithm>

#include "config/database/ConfigDatabase.h"
#include "metagame/profile/PrivateProfile.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NavigatorState.h"

namespace torvane::screens {

void TrainingSelectionController::Setup(views::IScreenContext& context, bool online) {
    _online = online;
    _selectedTrainingPlayers = 2;
    // The second track, or the last one of a shorter list.
    _currentTrack = -1;
    // Comes last because BuildModel reads the fields set above.
    SetupScreen(context);
}

TrainingSelectionModel TrainingSelectionController::BuildModel() {
    TrainingSelectionModel model;
    _tracks.clear();
    if (const auto config = context().config()) {
        for (const auto& [id, track] : config->Tracks()) _tracks.push_back(track);
    }
    // A negative index is the mark left by Setup. Any other index is kept, so a rebuild stays on
    // the track the player had reached.
    if (_currentTrack < 0) _currentTrack = 1;
    // With one track, index 1 becomes 0. With none, the upper bound is max(0, -1) = 0, since clamp
    // needs bounds that are in order.
    _currentTrack = std::clamp(_currentTrack, 0, std::max(0, static_cast<int>(_tracks.size()) - 1));
    model.TrackIndex = _currentTrack;
    model.TracksTotal = static_cast<int>(_tracks.size());
    model.TrainingPlayers = _selectedTrainingPlayers;
    model.OnlinePlayers = _selectedTrainingPlayers;
    model.Online = _online;
    // Without tracks SelectedTrack stays null, and the view checks for that.
    if (!_tracks.empty()) {
        model.SelectedTrack = _tracks[static_cast<std::size_t>(_currentTrack)];
        model.BestTime = BestTime(*model.SelectedTrack);
    }
    return model;
}

float TrainingSelectionController::BestTime(const TrackData& track) const {
    const auto profile = context().profile();
    return profile ? profile->GetBestTime(track.Id()) : 0.0f;
}

void TrainingSelectionController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnPrevClicked, [this] { OnPrevClicked(); });
    Listen(shown->OnNextClicked, [this] { OnNextClicked(); });
    Listen(shown->OnToggleTrainingClicked, [this] { OnToggleTrainingClicked(); });
    Listen(shown->OnTutorialClicked, [this] { Start(GameMode::Tutorial); });
    Listen(shown->OnTrainingClicked, [this] { Start(GameMode::Versus); });
    Listen(shown->OnTimeTrialClicked, [this] { Start(GameMode::TimeTrial); });
    Listen(shown->OnBack, [this] { OnBack(); });
}

void TrainingSelectionController::Move(int step) {
    if (_tracks.empty()) return;
    // The ends do not wrap: on the last of five tracks, index 4, a step of 1 gives 5 and is
    // clamped back to 4.
    _currentTrack = std::clamp(_currentTrack + step, 0, static_cast<int>(_tracks.size()) - 1);
    const auto& track = *_tracks[static_cast<std::size_t>(_currentTrack)];
    if (auto* shown = view()) shown->UpdateSelectedTrack(track, _currentTrack, static_cast<int>(_tracks.size()), BestTime(track));
}

void TrainingSelectionController::OnToggleTrainingClicked() {
    _selectedTrainingPlayers = _selectedTrainingPlayers == 2 ? 4 : 2;
    if (auto* shown = view()) shown->UpdateToggleTraining(_selectedTrainingPlayers);
}

void TrainingSelectionController::Start(GameMode mode) {
    if (_tracks.empty()) return;
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    if (_startRace) _startRace(mode, *_tracks[static_cast<std::size_t>(_currentTrack)]);
}

void TrainingSelectionController::OnBack() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    static_cast<void>(context().navigator().GotoState(static_cast<int>(NavigatorState::Tours), nullptr, 0.0f, nullptr));
}

}  // namespace torvane::screens
