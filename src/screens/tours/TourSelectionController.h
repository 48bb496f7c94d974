#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "foundation/tasks/Task.h"
#include "metagame/responses/MatchResponse.h"
#include "net/messages/MatchProfile.h"
#include "screens/tours/IFindingMatchPopUpController.h"
#include "screens/tours/ITourSelectionController.h"
#include "screens/tours/TourSelectionModel.h"
#include "screens/tours/TourSelectionView.h"
#include "views/AScreenController.h"
#include "views/tutorial/TutorialOverlay.h"

namespace torvane {
class ClientOnlineMatch;
class GameplayClient;
class MatchProvider;
class ProfileProvider;
class TrackData;
}  // namespace torvane

namespace torvane::screens {

// An offline race the tour screen found: the tutorial races before the second one is done.
struct OfflineMatchFound {
    UniqueId TourId;
    UniqueId TrackId;
    UniqueId MatchId;
    int Laps = 0;
    // Bots by spawn slot from 1; the player takes slot 0.
    std::vector<MatchProfile> Bots;
};

// What the tour screen makes and starts through the client shell.
struct TourSelectionShell {
    std::function<std::shared_ptr<IFindingMatchPopUpController>()> CreateFindingMatchPopUp;
    std::function<std::shared_ptr<views::IViewController>(std::string title, std::string code, std::string message)> CreateErrorPopUp;
    std::function<std::shared_ptr<views::IViewController>()> CreateTimeRanking;
    // The online match, accepted by its server, ready for StartGame, and the track it races.
    std::function<void(std::shared_ptr<ClientOnlineMatch>, std::shared_ptr<const TrackData>)> StartOnlineMatch;
    std::function<void(const OfflineMatchFound&)> StartOfflineMatch;
};

// The tour screen: the tour list, the free coins of the first tour, the way to training and to
// the rankings, and the search for a race when a card's play is pressed.
//
// The search: the metagame server is asked for a match on the tour; when it pushes a room, the
// client joins the room's dedicated server and, once accepted, hands the online match to the
// shell. The laps are those of the tour the push names. A room that cannot be reached leads to
// another search, and the third room after two failed ones is refused. Before the second
// tutorial race is done no server is asked: a short fake search finds bots for a tutorial race.
//
// Every search has a number: a push, an answer or a join that belongs to a search cancelled or
// replaced meanwhile is dropped. The screen closes only the pop-ups it opened. Made shared: its
// requests hold it weakly.
class TourSelectionController final : public views::AScreenController<TourSelectionView, TourSelectionModel>,
                                      public ITourSelectionController,
                                      public std::enable_shared_from_this<TourSelectionController> {
public:
    struct LocalizationKeys {
        std::string FindMatchFailTitle = "error.find_match_fail_title";
        std::string FindMatchConnectionFail = "error.find_match_connection_fail";
    };
    // Seconds between the opponents landing and the join.
    static constexpr float kRevealTime = 1.5f;
    static constexpr int kMaxServerRetries = 2;

    TourSelectionController(views::UIContext& uiContext, TourSelectionShell shell);
    ~TourSelectionController() override;

    void Setup(views::IScreenContext& context, int tourUnlocked) override;
    void Present(bool wasOnScreen) override;
    void Dismiss() override;

    void OnFindMatch(UniqueId tourId);
    void OnEnterTraining();
    void OnViewRanking();
    void OnFreeCoins();
    void OnBack();
    void CancelFindMatch();
    void ForceCancelFindMatch();
    void FindMatchFail(const std::string& message, const std::string& code);
    void OnReceiveRoom(const MatchResponse& response, int search);
    // Bots for an offline race, of cars the given tour unlocks.
    std::vector<MatchProfile> CreateBotProfiles(int bots, int tour) const;

    int CurrentTour() const { return _currentTour; }
    int ServerRetries() const { return _serverRetries; }
    bool Searching() const { return _findMatchController != nullptr; }
    bool EnterTourTutorialShown() const { return _enterTourTutorial.Shown(); }
    const std::shared_ptr<IFindingMatchPopUpController>& FindingMatch() const { return _findMatchController; }

protected:
    void ResgisterViewEvents() override;
    void UnresgisterViewEvents() override {}
    TourSelectionModel BuildModel() override;
    void OnModelBuilt() override;

private:
    // Over the shown screen only, so that the blocker lies over it.
    void ShowEnterTourTutorial();
    void ShowFindingMatch(bool offline);
    void CloseFindingMatch();
    void FindMatch(UniqueId tourId);
    void FindOfflineMatch(UniqueId tourId);
    void ConnectToServer(UniqueId matchId, UniqueId publicId, const std::string& host, int port, UniqueId tourId);
    void Connected(int search, UniqueId matchId, UniqueId publicId, UniqueId tourId, UniqueId trackId);
    void ConnectionFailed(int search, UniqueId tourId);
    std::string Localized(const std::string& key) const;
    bool Current(int search) const { return !_closed && search == _search; }

    static Task<void> RunFindMatch(std::weak_ptr<TourSelectionController> self, int search, UniqueId tourId,
                                   std::shared_ptr<MatchProvider> provider, std::int32_t deck);
    static Task<void> RunReveal(std::weak_ptr<TourSelectionController> self, int search, MatchResponse response);
    static Task<void> RunCancel(std::weak_ptr<TourSelectionController> self, int search, std::shared_ptr<MatchProvider> provider);
    static Task<void> RunFreeCoins(std::weak_ptr<TourSelectionController> self, std::shared_ptr<ProfileProvider> provider);
    static Task<void> RunOfflineSearch(std::weak_ptr<TourSelectionController> self, int search, OfflineMatchFound found, int seconds);

    TourSelectionShell _shell;
    LocalizationKeys _localizationKeys;
    std::vector<std::shared_ptr<const TourData>> _tours;
    int _currentTour = 0;
    int _tourUnlocked = -1;
    bool _showEnterTourTutorial = false;
    bool _presented = false;
    views::TutorialOverlay _enterTourTutorial;
    int _serverRetries = 0;
    float _findMatchTime = 0.0f;
    int _search = 0;
    bool _closed = false;
    bool _freeCoinsPending = false;
    std::shared_ptr<IFindingMatchPopUpController> _findMatchController;
    std::shared_ptr<GameplayClient> _gameplayClient;
    // A client whose join failed, kept past the callback that told it.
    std::shared_ptr<GameplayClient> _failedClient;
};

}  // namespace torvane::screens
