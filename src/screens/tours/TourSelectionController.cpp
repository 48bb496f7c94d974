/*
 * Drives the tour screen from building its model to handing a race to the shell. BuildModel turns
 * configuration and profile into the figures the view shows; the view's events then lead to
 * navigation, the coin request or a search. An online search passes through FindMatch,
 * OnReceiveRoom, RunReveal, ConnectToServer and Connected, while an offline one waits, makes bots
 * and starts. These steps share _search: raising it makes whatever still waits under an older
 * number drop its result. The coroutines are handed the controller weakly and test it again after
 * a wait, because the screen may be closed or gone by then.
 */
#include "screens/tours/TourSelectionController.h"

#include <algorithm>
#include <chrono>

#include "config/database/ConfigDatabase.h"
#include "config/game/GameData.h"
#include "config/rewards/ProfileRewards.h"
#include "foundation/core/Logger.h"
#include "foundation/tasks/TaskScheduler.h"
#include "foundation/text/LocalizationManager.h"
#include "match/ClientOnlineMatch.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "net/ClientApiFactory.h"
#include "net/GameplayClient.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/Random.h"
#include "race/MatchConfig.h"
#include "race/TutorialConstants.h"
#include "screens/tours/MatchDeckFigures.h"
#include "services/TorvaneAnalytics.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NavigatorState.h"
#include "views/PopUpManager.h"

namespace torvane::screens {

namespace {

using TutorialStep = PrivateProfile::TutorialStep;

// Appends the icon of each item whose table record names this tour as the one that unlocks it. A
// null item, an id the table lacks and a record without a config are skipped. It adds to the list
// and never clears it, so BuildModel can gather several part tables in one list.
template <class Table>
void AddUnlocks(const User::PlayerInventory::ItemList& items, const Table& table, int tour, std::vector<std::string>& icons) {
    for (const auto& item : items) {
        const auto record = item ? table.Find(item->GetUniqueId()) : nullptr;
        if (record && record->Config() && record->Config()->UnlockedTour() == tour) icons.push_back(record->Icon());
    }
}

// Null when the game data, its config or the mode is absent, so the caller has to test it. The
// pointer owns nothing; Connected holds the configuration for as long as it uses the result.
const GameData::GameModeInfo* ModeInfo(const ConfigDatabase& config, GameMode mode) {
    const auto& data = config.GetGameData();
    return data && data->Config() ? data->Config()->Modes().Find(mode) : nullptr;
}

}  // namespace

TourSelectionController::TourSelectionController(views::UIContext& uiContext, TourSelectionShell shell)
    : AScreenController(uiContext), _shell(std::move(shell)) {}

// Covers an end without Dismiss, when the client may still be joining. After ForceCancelFindMatch
// the member is already empty and nothing is left to do.
TourSelectionController::~TourSelectionController() {
    if (_gameplayClient) _gameplayClient->Disconnect();
}

// BuildModel reads _tourUnlocked, so it is stored before SetupScreen gets the context. A negative
// number means that no tour was just unlocked.
void TourSelectionController::Setup(views::IScreenContext& context, int tourUnlocked) {
    _tourUnlocked = tourUnlocked;
    SetupScreen(context);
}

// Starts again from an empty _tours at each call. Without a configuration or a profile the model
// keeps its defaults and _tours stays empty, which the range check in ShowEnterTourTutorial allows
// for.
TourSelectionModel TourSelectionController::BuildModel() {
    TourSelectionModel model;
    const auto config = context().config();
    const auto profile = context().profile();
    _tours.clear();
    if (!config || !profile) return model;
    // Tours without a config are left out here, which is why later code reads tour->Config()
    // without testing it again.
    for (const auto& [id, tour] : config->Tours()) {
        if (tour && tour->Config()) _tours.push_back(tour);
    }
    for (const auto& [id, track] : config->Tracks()) model.Tracks.push_back(track);

    _currentTour = 0;
    model.PlayAnimation = false;
    // Looks for the tour's number, not its place in the list: with tours numbered 0, 1 and 3 and
    // _tourUnlocked at 3, the match is at index 2 and _currentTour becomes 2.
    const auto unlocked =
        std::find_if(_tours.begin(), _tours.end(), [&](const auto& tour) { return tour->Config()->Tour() == _tourUnlocked; });
    if (_tourUnlocked >= 0 && unlocked != _tours.end()) {
        _currentTour = static_cast<int>(unlocked - _tours.begin());
        model.PlayAnimation = true;
    } else {
        // There is no break, so the last tour the player can both enter and pay for wins. With 250
        // trophies and 500 coins, and tours asking 0/50, 100/200 and 300/1000, indexes 0 and 1
        // pass, 2 fails, and _currentTour ends at 1. If none passes it stays 0.
        for (std::size_t i = 0; i < _tours.size(); ++i) {
            const auto& tour = *_tours[i]->Config();
            if (tour.UnlockTrophies() <= profile->MaxTrophies() && tour.EntryFee() <= profile->SoftCurrency())
                _currentTour = static_cast<int>(i);
        }
    }
    // The animation plays once: a rebuild after a resync centres as a plain entry does.
    _tourUnlocked = -1;

    const auto& inventory = profile->Inventory();
    const auto cars = inventory.GetAllCars();
    const auto engines = inventory.GetAllEngines();
    const auto intakes = inventory.GetAllIntakes();
    const auto brakes = inventory.GetAllBrakingSystems();
    const auto gearboxes = inventory.GetAllGearboxes();
    const auto suspensions = inventory.GetAllSuspensions();
    for (const auto& tour : _tours) {
        const int number = tour->Config()->Tour();
        // Indexing the map creates the entry, so a tour that unlocks nothing still gets an empty
        // list.
        auto& carIcons = model.UnlockedCars[number];
        AddUnlocks(cars, config->Cars(), number, carIcons);
        auto& partIcons = model.UnlockedParts[number];
        AddUnlocks(engines, config->CarEngines(), number, partIcons);
        AddUnlocks(intakes, config->CarIntakes(), number, partIcons);
        AddUnlocks(brakes, config->CarBrakingSystems(), number, partIcons);
        AddUnlocks(gearboxes, config->CarGearboxes(), number, partIcons);
        AddUnlocks(suspensions, config->CarSuspensions(), number, partIcons);
    }

    // _currentTour is a valid index whenever _tours is not empty: it is 0, the place of the
    // unlocked tour or an index from the loop above.
    model.SelectedTour = _tours.empty() ? UniqueId::Empty : _tours[static_cast<std::size_t>(_currentTour)]->GetUniqueId();
    model.Tours = _tours;
    // This shared pointer points at the map inside the profile but shares ownership of the profile
    // itself. The map is not copied, and it lives at least as long as a model refers to it.
    model.PlayerTrophies = std::shared_ptr<const OrderedMap<UniqueId, std::int32_t>>(profile, &profile->TourTrophies());
    model.PlayerSoftCurrency = profile->SoftCurrency();
    model.PlayerMaxTrophies = profile->MaxTrophies();
    model.NumberOfPlayersPerMatch = VersusSeats(*config);
    if (const auto& data = config->GetGameData(); data && data->Config()) {
        model.MinDailyUnlockPoints = data->Config()->Chest().MinDailyUnlockPoints();
        model.MaxDailyUnlockPoints = data->Config()->Chest().MaxDailyUnlockPoints();
    }
    // OnFindMatch tests the same step, so the overlay is wanted just as long as a press on play
    // leads to an offline race.
    _showEnterTourTutorial = !profile->IsTutorialStepFinished(TutorialStep::SecondRace);
    return model;
}

void TourSelectionController::OnModelBuilt() {
    // A resync rebuilds the list on the new profile: a search of the old one ends.
    ForceCancelFindMatch();
    // Before the first Present there is nothing to lay the overlay over, and Present shows it
    // itself. After that a rebuild may have moved _currentTour, so the overlay is placed anew.
    if (_presented) ShowEnterTourTutorial();
}

void TourSelectionController::Present(bool wasOnScreen) {
    AScreenController::Present(wasOnScreen);
    _presented = true;
    ShowEnterTourTutorial();
}

// Either shows the overlay or closes it, so it can be called after any change of model or view. A
// finished tutorial, no view, or no card or tour at _currentTour all lead to closing.
void TourSelectionController::ShowEnterTourTutorial() {
    auto* shown = view();
    const auto index = static_cast<std::size_t>(_currentTour);
    if (!_showEnterTourTutorial || !shown || index >= shown->TourCards().size() || index >= _tours.size()) {
        _enterTourTutorial.Close();
        return;
    }
    // The callback keeps the id and not the index, since a rebuild may put another tour at that
    // index. It goes straight to FindOfflineMatch because the overlay is shown only while the
    // second race is still to be done.
    const UniqueId tourId = _tours[index]->GetUniqueId();
    _enterTourTutorial.Show(uiContext(), context(), shown->TourCards()[index]->EnterTourRectTransform(), [this, tourId] {
        _enterTourTutorial.Close();
        FindOfflineMatch(tourId);
    });
}

void TourSelectionController::ResgisterViewEvents() {
    auto* shown = view();
    if (!shown) return;
    Listen(shown->OnFindMatch, [this](UniqueId tourId) { OnFindMatch(tourId); });
    Listen(shown->OnEnterTraining, [this] { OnEnterTraining(); });
    Listen(shown->OnViewRanking, [this] { OnViewRanking(); });
    Listen(shown->OnFreeCoins, [this] { OnFreeCoins(); });
    Listen(shown->OnBack, [this] { OnBack(); });
}

void TourSelectionController::Dismiss() {
    _enterTourTutorial.Close();
    ForceCancelFindMatch();
    // From here Current is false for every number, so a coroutine that wakes later stops even if
    // something still holds the controller. Nothing in this class sets _closed back.
    _closed = true;
    AScreenController::Dismiss();
}

// Without a localisation manager the key itself is returned, so an error pop-up still has some
// text to show.
std::string TourSelectionController::Localized(const std::string& key) const {
    if (auto* strings = context().localisation()) return strings->GetLocalizedString(key);
    return key;
}

void TourSelectionController::OnEnterTraining() {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    static_cast<void>(context().navigator().GotoState(static_cast<int>(NavigatorState::Training), nullptr, 0.0f, nullptr));
}

void TourSelectionController::OnViewRanking() {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    // The shell's functions may be left empty, and calling an empty std::function throws, so each
    // is tested before its call.
    if (_shell.CreateTimeRanking) context().popUps().ShowPopUp(_shell.CreateTimeRanking());
}

void TourSelectionController::OnBack() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    static_cast<void>(context().navigator().GotoState(static_cast<int>(NavigatorState::Home), nullptr, 0.0f, nullptr));
}

// The stand-in decides: the coins are granted here only once it has granted them, so a refused
// request leaves the wallet as the server keeps it.
void TourSelectionController::OnFreeCoins() {
    auto provider = context().profileProvider();
    // One request runs at a time: a press made while the answer is awaited is dropped, not queued.
    // RunFreeCoins clears the flag.
    if (!provider || _freeCoinsPending) return;
    _freeCoinsPending = true;
    static_cast<void>(RunFreeCoins(weak_from_this(), std::move(provider)));
}

Task<void> TourSelectionController::RunFreeCoins(std::weak_ptr<TourSelectionController> self, std::shared_ptr<ProfileProvider> provider) {
    const auto error = co_await provider->GetFreeCoins();
    auto controller = self.lock();
    if (!controller) co_return;
    // Cleared before the checks that can end the coroutine, so that a refusal lets the player ask
    // again.
    controller->_freeCoinsPending = false;
    if (controller->_closed) co_return;
    if (error) {
        Logger::LogWarning("Tours: the free coins were refused: {0}", error->ToString());
        co_return;
    }
    const auto profile = controller->context().profile();
    // The amount is the entry fee of the tour numbered 0, searched by number because the list
    // order is not relied on. A fee of 100 gives CurrencyReward(100, 0).
    const auto first =
        std::find_if(controller->_tours.begin(), controller->_tours.end(), [](const auto& tour) { return tour->Config()->Tour() == 0; });
    if (!profile || first == controller->_tours.end()) co_return;
    profile->ApplyReward(CurrencyReward((*first)->Config()->EntryFee(), 0));
    if (auto* shown = controller->view()) shown->UpdateSoft(profile->SoftCurrency());
}

// Lets go of an earlier pop-up first, so at most one is held. Without a factory the search goes on
// unseen, which is why later uses test _findMatchController.
void TourSelectionController::ShowFindingMatch(bool offline) {
    CloseFindingMatch();
    if (!_shell.CreateFindingMatchPopUp) return;
    _findMatchController = _shell.CreateFindingMatchPopUp();
    context().popUps().ShowPopUp(_findMatchController);
    if (auto* analytics = context().analytics()) analytics->MatchFind();
    // The pop-up is captured weakly because the callback is stored with the pop-up's own event; a
    // shared pointer there would make the pop-up keep itself alive.
    _findMatchController->OnCancelClicked().Subscribe([this, offline, popUp = std::weak_ptr(_findMatchController)] {
        // A pop-up this screen has let go of is no longer its search.
        if (popUp.lock() != _findMatchController) return;
        // Offline there is no server to ask: raising _search stops RunOfflineSearch at its next
        // check, and the pop-up closes at once. Online the pop-up stays until the server has
        // agreed to the cancel.
        if (offline) {
            ++_search;
            CloseFindingMatch();
            if (_showEnterTourTutorial) {
                static_cast<void>(context().navigator().GotoState(static_cast<int>(NavigatorState::Home), nullptr, 0.0f, nullptr));
            }
        } else {
            CancelFindMatch();
        }
    });
}

// The member is emptied before Close is called, so a nested call finds nothing to close and
// Searching() is already false. The local pointer keeps the pop-up alive until Close has returned.
void TourSelectionController::CloseFindingMatch() {
    if (!_findMatchController) return;
    const auto popUp = std::move(_findMatchController);
    _findMatchController.reset();
    context().popUps().Close(*popUp);
}

void TourSelectionController::OnFindMatch(UniqueId tourId) {
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    const auto profile = context().profile();
    if (!profile) return;
    // Until this step is finished a press never reaches the match provider.
    if (!profile->IsTutorialStepFinished(TutorialStep::SecondRace)) {
        FindOfflineMatch(tourId);
        return;
    }
    ShowFindingMatch(false);
    // Taken here and not in FindMatch, so that the time reported by Connected also covers searches
    // repeated after a failed join.
    _findMatchTime = platform::engine::Time::time();
    FindMatch(tourId);
}

// The entry for a first search and for each repeat from ConnectionFailed. The new number cuts off
// late answers to the attempt before it, while the pop-up stays as it is.
void TourSelectionController::FindMatch(UniqueId tourId) {
    const int search = ++_search;
    auto provider = context().matchProvider();
    const auto profile = context().profile();
    // A missing provider or profile ends like a refused request, with code 402.
    if (!provider || !profile) {
        FindMatchFail(Localized(_localizationKeys.FindMatchConnectionFail), "402");
        return;
    }
    static_cast<void>(RunFindMatch(weak_from_this(), search, tourId, std::move(provider), profile->SelectedDeckIndex()));
}

// The two results come by different ways: the awaited value tells only whether the request failed,
// and the room arrives through onReceive. The provider is a parameter so that it lives as long as
// the wait.
Task<void> TourSelectionController::RunFindMatch(std::weak_ptr<TourSelectionController> self, int search, UniqueId tourId,
                                                 std::shared_ptr<MatchProvider> provider, std::int32_t deck) {
    // The callback is made outside the awaited expression, whose temporaries the compiler does
    // not keep safely across the suspension.
    MatchProvider::MatchCallback onReceive = [self, search](const MatchResponse& response) {
        if (auto controller = self.lock()) controller->OnReceiveRoom(response, search);
    };
    auto asked = provider->FindMatch(GameMode::Versus, tourId, deck, std::move(onReceive));
    const auto error = co_await asked;
    auto controller = self.lock();
    // Without an error the coroutine simply ends, and the search stays open until onReceive brings
    // a response.
    if (!controller || !controller->Current(search) || !error) co_return;
    Logger::LogWarning("Tours: the search was refused: {0}", error->ToString());
    controller->FindMatchFail(controller->Localized(controller->_localizationKeys.FindMatchConnectionFail), "402");
}

// Only the found code and 400 have an effect; after any other code the search goes on waiting. The
// number is not raised when a room is found, so a cancel during the reveal still prevents the
// join.
void TourSelectionController::OnReceiveRoom(const MatchResponse& response, int search) {
    if (!Current(search)) return;
    if (response.Code == MatchResponse::FoundCode) {
        if (_findMatchController && response.MatchProfiles) _findMatchController->SetMatchFound(*response.MatchProfiles);
        static_cast<void>(RunReveal(weak_from_this(), search, response));
    } else if (response.Code == "400") {
        FindMatchFail(Localized(_localizationKeys.FindMatchConnectionFail), "400");
    }
}

// The response is taken by value because the caller's reference may no longer be valid once the
// delay is over.
Task<void> TourSelectionController::RunReveal(std::weak_ptr<TourSelectionController> self, int search, MatchResponse response) {
    co_await TaskScheduler::Main().Delay(TaskScheduler::Span(kRevealTime));
    auto controller = self.lock();
    if (!controller || !controller->Current(search)) co_return;
    UniqueId matchId;
    const auto profile = controller->context().profile();
    // What the push holds is tested before a client is made from it: ports 0 and 65536 are
    // refused, 1 and 65535 pass. TryParse also fills matchId, which the join below needs.
    if (!profile || response.Host.empty() || response.Port < 1 || response.Port > 65535 || !UniqueId::TryParse(response.MatchID, matchId)) {
        Logger::LogError("Tours: the found match is unusable: host \"{0}\", port {1}, match \"{2}\"", response.Host, response.Port,
                         response.MatchID);
        controller->FindMatchFail(controller->Localized(controller->_localizationKeys.FindMatchConnectionFail), "400");
        co_return;
    }
    controller->ConnectToServer(matchId, profile->PublicId(), response.Host, response.Port, response.TourID);
}

void TourSelectionController::ConnectToServer(UniqueId matchId, UniqueId publicId, const std::string& host, int port, UniqueId tourId) {
    // With kMaxServerRetries at 2, the first failed join sets the count to 1 and the second to 2,
    // each followed by a new search. The next room then meets 2 >= 2 and ends with code 403.
    if (_serverRetries >= kMaxServerRetries) {
        FindMatchFail(Localized(_localizationKeys.FindMatchConnectionFail), "403");
        // Set back so that the player's next press has its retries again.
        _serverRetries = 0;
        return;
    }
    const int search = _search;
    // The callback that put a client here has returned by now, since the reveal delay lies between
    // that failure and this join, so the client can be destroyed.
    _failedClient.reset();
    if (_gameplayClient) _gameplayClient->Disconnect();
    _gameplayClient = std::make_shared<GameplayClient>(matchId, host, port, ClientApiFactory::CreateClient(ConnectionAPI::NetLib));
    const auto self = weak_from_this();
    // Both callbacks hold the controller weakly, because the controller owns the client and a
    // shared pointer back would form a cycle. They carry the search number to be recognised as
    // late after a cancel.
    _gameplayClient->Connect(
        publicId, nullptr,
        [self, search, matchId, publicId, tourId](const PrepareMatchMessage& message) {
            if (auto controller = self.lock()) controller->Connected(search, matchId, publicId, tourId, message.trackId);
        },
        [self, search, tourId](const ConnectionErrorMessage& message) {
            Logger::LogWarning("Tours: the game server could not be joined: {0} ({1})", message.Message, message.Code);
            if (auto controller = self.lock()) controller->ConnectionFailed(search, tourId);
        });
}

// Runs inside the failed client's own update: it is kept until the next join, never dropped here.
void TourSelectionController::ConnectionFailed(int search, UniqueId tourId) {
    if (!Current(search)) return;
    ++_serverRetries;
    if (_gameplayClient) _gameplayClient->Disconnect();
    _failedClient = std::move(_gameplayClient);
    _gameplayClient.reset();
    // Asks for another room instead of trying the same server again.
    FindMatch(tourId);
}

void TourSelectionController::Connected(int search, UniqueId matchId, UniqueId publicId, UniqueId tourId, UniqueId trackId) {
    // Taken out of the member at once, because ownership is about to pass to the match. A
    // ForceCancelFindMatch reached from here through FindMatchFail then finds no client to
    // disconnect.
    auto gameplayClient = std::move(_gameplayClient);
    _gameplayClient.reset();
    if (!Current(search)) {
        if (gameplayClient) gameplayClient->Disconnect();
        return;
    }
    const auto config = context().config();
    const auto track = config ? config->Tracks().Find(trackId) : nullptr;
    const auto tour = config ? config->Tours().Find(tourId) : nullptr;
    const TourData::TourConfig* tourConfig = tour ? tour->Config().get() : nullptr;
    // Without a tour config the iterator is a default one that must not be compared with a real
    // end. The test below looks at tourConfig first and so never gets to that comparison.
    const auto entry = tourConfig ? std::find_if(tourConfig->Tracks().begin(), tourConfig->Tracks().end(),
                                                 [&](const auto& e) { return e.TrackId() == trackId; })
                                  : std::vector<TourData::TrackTour>::const_iterator{};
    // A race the client cannot lap as the server does is not joined.
    if (!track || !tourConfig || entry == tourConfig->Tracks().end()) {
        Logger::LogError("Tours: the server races track {0}, which tour {1} does not list", trackId.ToString(), tourId.ToString());
        gameplayClient->Disconnect();
        FindMatchFail(Localized(_localizationKeys.FindMatchConnectionFail), "404");
        return;
    }
    const GameData::GameModeInfo* versus = ModeInfo(*config, GameMode::Versus);
    // The laps belong to the pair of tour and track, so a track listed by two tours can have a
    // different count in each.
    MatchConfig matchConfig(GameMode::Versus, entry->Laps(), versus ? versus->GetAbilityConfig() : nullptr, matchId, tourId);
    auto match = std::make_shared<ClientOnlineMatch>(publicId, track, matchConfig, std::move(gameplayClient));
    if (auto* analytics = context().analytics()) {
        // A search begun at 12.0 and accepted at 20.5 is reported as 8.5 seconds.
        analytics->MatchFound(platform::engine::Time::time() - _findMatchTime, matchId, track->TrackTitle(), nullptr);
    }
    // The search is over before the shell takes the match: a cancel still waiting for its answer
    // no longer passes Current and cannot act on the started race.
    ++_search;
    CloseFindingMatch();
    if (_shell.StartOnlineMatch) _shell.StartOnlineMatch(std::move(match), track);
}

// Does not end the search itself. _search keeps its value while the server is asked, so a room
// pushed in the meantime is still accepted; only RunCancel ends the search, on success.
void TourSelectionController::CancelFindMatch() {
    auto provider = context().matchProvider();
    if (!provider) {
        ForceCancelFindMatch();
        return;
    }
    static_cast<void>(RunCancel(weak_from_this(), _search, std::move(provider)));
}

Task<void> TourSelectionController::RunCancel(std::weak_ptr<TourSelectionController> self, int search,
                                              std::shared_ptr<MatchProvider> provider) {
    const auto error = co_await provider->CancelFindMatch();
    auto controller = self.lock();
    // The answer counts only for the search it was asked for, not for one that has started since
    // or a match already handed over.
    if (!controller || !controller->Current(search)) co_return;
    if (error) {
        Logger::LogWarning("Tours: the search could not be cancelled, it goes on: {0}", error->ToString());
        co_return;
    }
    controller->ForceCancelFindMatch();
}

// May run inside a join's callback (a failure shown from it): the client is kept, not dropped.
void TourSelectionController::ForceCancelFindMatch() {
    // Raised before Disconnect, so that an error the client might report while disconnecting is
    // dropped by ConnectionFailed and does not start another search.
    ++_search;
    if (_gameplayClient) {
        _gameplayClient->Disconnect();
        _failedClient = std::move(_gameplayClient);
        _gameplayClient.reset();
    }
    CloseFindingMatch();
}

// The common end of a failed online search. ForceCancelFindMatch closes the search pop-up before
// the error pop-up is shown. The analytics text joins both parts, as in "message Code: 403".
void TourSelectionController::FindMatchFail(const std::string& message, const std::string& code) {
    if (auto* analytics = context().analytics()) analytics->MatchFindError(message + " Code: " + code);
    ForceCancelFindMatch();
    if (_shell.CreateErrorPopUp)
        context().popUps().ShowPopUp(_shell.CreateErrorPopUp(Localized(_localizationKeys.FindMatchFailTitle), code, message));
}

// Each bot drives with the player's own selected deck; only flag, image and car are drawn at
// random. Three bots get the slots 1, 2 and 3. No configuration, no profile or a count of 0 or
// less gives an empty list.
std::vector<MatchProfile> TourSelectionController::CreateBotProfiles(int bots, int tour) const {
    std::vector<MatchProfile> profiles;
    const auto config = context().config();
    const auto profile = context().profile();
    if (!config || !profile || bots <= 0) return profiles;
    const MatchProfile::OwnedDeck deck = OwnedDeckOf(profile->SelectedDeck());
    for (int i = 0; i < bots; ++i) {
        const auto flag = config->RandomFlag();
        const auto image = config->RandomProfileImage();
        const auto car = config->RandomCar(tour);
        // Each random draw may come back null: flag and image then become the empty id, and the
        // car falls back to the one in slot 0 of the player's deck.
        profiles.push_back(MatchProfile::CreateBotProfile(
            static_cast<std::int16_t>(i + 1), UniqueId::Generate(), deck.Slots[0].RecordId, flag ? flag->GetUniqueId() : UniqueId::Empty,
            image ? image->GetUniqueId() : UniqueId::Empty, car ? car->GetUniqueId() : deck.Slots[0].RecordId, deck, 1.0f));
    }
    return profiles;
}

void TourSelectionController::FindOfflineMatch(UniqueId tourId) {
    const auto profile = context().profile();
    const auto config = context().config();
    if (!profile || !config) return;
    ShowFindingMatch(true);
    OfflineMatchFound found;
    found.TourId = tourId;
    // One test picks match id, track and laps together, so the three have to be changed together.
    const bool firstDone = profile->IsTutorialStepFinished(TutorialStep::FirstRace);
    found.MatchId = firstDone ? TutorialConstants::ThirdRaceTutorialMatchId() : TutorialConstants::SecondRaceTutorialMatchId();
    found.TrackId = firstDone ? TutorialConstants::FirstRaceTutorialTrackId() : TutorialConstants::SecondRaceTutorialTrackId();
    found.Laps = firstDone ? 2 : 1;
    const int seconds = platform::engine::Random::Range(3, 6);
    // Raising _search ends any earlier search and gives this one its number in the same step.
    static_cast<void>(RunOfflineSearch(weak_from_this(), ++_search, std::move(found), seconds));
}

Task<void> TourSelectionController::RunOfflineSearch(std::weak_ptr<TourSelectionController> self, int search, OfflineMatchFound found,
                                                     int seconds) {
    co_await TaskScheduler::Main().Delay(TaskScheduler::Span(seconds));
    auto controller = self.lock();
    if (!controller || !controller->Current(search)) co_return;
    const auto config = controller->context().config();
    // The player takes one seat: four seats make three bots. Without a configuration the count is
    // 0 and the race has no bots.
    found.Bots = controller->CreateBotProfiles(config ? VersusSeats(*config) - 1 : 0, 0);
    if (controller->_findMatchController) controller->_findMatchController->SetMatchFound(found.Bots);
    co_await TaskScheduler::Main().Delay(TaskScheduler::Span(kRevealTime));
    // The player can still cancel during the reveal, so the number is checked a second time before
    // the race starts.
    controller = self.lock();
    if (!controller || !controller->Current(search)) co_return;
    ++controller->_search;
    controller->CloseFindingMatch();
    if (controller->_shell.StartOfflineMatch) controller->_shell.StartOfflineMatch(found);
}

}  // namespace torvane::screens
