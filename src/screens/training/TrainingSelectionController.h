/*
 * Declares the controller that steps through the tracks and hands the chosen one to a callback.
 * Both arrows go through Move, which changes the index, and the race buttons go through Start,
 * which passes the mode and the track at that index to the callback given at construction.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "config/game/GameMode.h"
#include "screens/training/TrainingSelectionModel.h"
#include "screens/training/TrainingSelectionView.h"
#include "views/AScreenController.h"

namespace torvane::screens {

class ITrainingSelectionController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, bool online) = 0;
};

// The training screen of the Training state. Its races run offline, started by the shell: a
// tutorial-mode race, a race against bots, or a time trial on the shown track.
class TrainingSelectionController final : public views::AScreenController<TrainingSelectionView, TrainingSelectionModel>,
                                          public ITrainingSelectionController {
public:
    using StartRace = std::function<void(GameMode mode, const TrackData& track)>;

    TrainingSelectionController(views::UIContext& uiContext, StartRace startRace)
        : AScreenController(uiContext), _startRace(std::move(startRace)) {}

    void Setup(views::IScreenContext& context, bool online) override;
    void OnPrevClicked() { Move(-1); }
    void OnNextClicked() { Move(1); }
    void OnToggleTrainingClicked();
    void Start(GameMode mode);
    void OnBack();

    int CurrentTrack() const { return _currentTrack; }
    int TrainingPlayers() const { return _selectedTrainingPlayers; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    TrainingSelectionModel BuildModel() override;

private:
    void Move(int step);
    float BestTime(const TrackData& track) const;

    // May be empty: Start checks it before the call.
    StartRace _startRace;
    bool _online = false;
    int _selectedTrainingPlayers = 2;
    // Refilled by each BuildModel. The shared pointers keep the listed tracks alive even if the
    // config lets go of them.
    std::vector<std::shared_ptr<TrackData>> _tracks;
    // Index into _tracks. It is -1 from Setup until BuildModel picks the starting track, and 0
    // while the list is empty.
    int _currentTrack = 0;
};

}  // namespace torvane::screens
