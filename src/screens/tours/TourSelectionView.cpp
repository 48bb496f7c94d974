/*
 * Builds and runs the scrolling row of the tour screen: a training card at element 0, then one
 * card for each tour, so that tour i lies at element i + 1. OnAttached binds the parts and loads
 * the templates, the first Setup makes the cards, and later ones only refill them. Presses on the
 * cards are passed on through the view's own events, except a click on a tour card, which scrolls
 * to it. While the view is presented, a change of the selected element swaps the background. When
 * the model asks for it, Setup also starts the animation of a newly unlocked tour.
 */
#include "screens/tours/TourSelectionView.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "views/BackgroundFader.h"
#include "views/SnapScroll.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::ui::RectTransform;
using platform::ui::UiTemplate;

namespace {

// Seconds before the new-tour-unlocked visual shows, and how long it stays.
constexpr float kUnlockDelay = 1.0f;
// Counts the fade-in as part of the time; the fade-out of half a second comes on top.
constexpr float kUnlockShown = 2.0f;

std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& name) {
    return name.empty() ? nullptr : platform::ui::Sprites::Find(name);
}

// Gives a new instance the plain local transform, so that no offset, turn or scale from its
// template carries over into the row.
void ResetLocalTransform(platform::engine::Transform& transform) {
    transform.SetLocalPosition({});
    transform.SetLocalRotation(platform::engine::Quaternion::Identity());
    transform.SetLocalScale({1.0f, 1.0f, 1.0f});
}

}  // namespace

TrainingCard& TrainingCard::On(const platform::ui::UiInstance& instance) {
    auto* card = instance.root()->AddComponent<TrainingCard>();
    platform::ui::Button* training = nullptr;
    platform::ui::Button* ranking = nullptr;
    // Check comes before the first use of the two button pointers, which start as null.
    views::ViewBinder(instance).Bind("_trainingButton", training).Bind("_rankingButton", ranking).Check();
    training->onClick.Subscribe([card] { card->EnterTraining(); });
    ranking->onClick.Subscribe([card] { card->ViewRanking(); });
    return *card;
}

// Only the background fader is optional, so its users test it for null; the other bound parts are
// used without a test.
void TourSelectionView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_snapScroll", _snapScroll)
        .Bind("_content", _content)
        .Optional("_backgroundFader", _backgroundFader)
        .Bind("_newTourUnlocked", _newTourUnlocked)
        .Bind("_newTourUnlockedVisual", _newTourUnlockedVisual)
        .Check();
    _tourCardTemplate = UiTemplate::LoadOrThrow(TourCard::kTemplateName);
    _trainingCardTemplate = UiTemplate::LoadOrThrow(TrainingCard::kTemplateName);
    OnClick("_backButton", [this] { OnBack.Invoke(); });
    _newTourUnlocked->SetActive(false);
}

// The training card is made first because the rest of the view counts on it being element 0.
// _tourCards keeps the order of the model's tours. A second call would add a second row, which
// Setup prevents.
void TourSelectionView::MakeCards(std::size_t tours) {
    const auto training = _trainingCardTemplate->Instantiate(_content);
    ResetLocalTransform(*training.root()->transform());
    training.root()->SetActive(true);
    _trainingCard = &TrainingCard::On(training);
    _trainingCard->OnEnterTraining.Subscribe([this] { OnEnterTraining.Invoke(); });
    _trainingCard->OnViewRanking.Subscribe([this] { OnViewRanking.Invoke(); });
    for (std::size_t i = 0; i < tours; ++i) {
        const auto made = _tourCardTemplate->Instantiate(_content);
        ResetLocalTransform(*made.root()->transform());
        made.root()->SetActive(true);
        TourCard& card = TourCard::On(made);
        card.OnFindMatch.Subscribe([this](UniqueId tourId) { OnFindMatch.Invoke(tourId); });
        card.OnTourClicked.Subscribe([this](UniqueId tourId) { SnapToTourById(tourId); });
        card.OnFreeCoins.Subscribe([this] { OnFreeCoins.Invoke(); });
        _tourCards.push_back(&card);
    }
}

void TourSelectionView::Setup(const TourSelectionModel& model) {
    // _trainingCard also serves as the sign that the cards exist, so the first model fixes their
    // number.
    if (!_trainingCard) MakeCards(model.Tours.size());
    if (_backgroundFader) _backgroundFader->SetupImage(SpriteOf(_trainingBackground), false);

    // The configuration does not change while the client runs; a card list made for another
    // count shows the tours it has cards for.
    const std::size_t shown = std::min(model.Tours.size(), _tourCards.size());
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& tour = model.Tours[i];
        const int number = tour->Config()->Tour();
        // A tour the map does not hold counts as 0 trophies, and so does every tour when the map
        // is null.
        int trophies = 0;
        if (model.PlayerTrophies) {
            if (const auto* held = model.PlayerTrophies->Find(tour->GetUniqueId())) trophies = *held;
        }
        const auto cars = model.UnlockedCars.find(number);
        const auto parts = model.UnlockedParts.find(number);
        // A shared empty list lets both branches of the conditionals below be references, so
        // choosing between them copies nothing.
        static const std::vector<std::string> none;
        TourCard::Figures figures{trophies,
                                  model.PlayerSoftCurrency,
                                  model.PlayerMaxTrophies,
                                  model.NumberOfPlayersPerMatch,
                                  model.MinDailyUnlockPoints,
                                  model.MaxDailyUnlockPoints,
                                  model.PlayAnimation && tour->GetUniqueId() == model.SelectedTour};
        _tourCards[i]->Setup(tour, model.Tracks, cars == model.UnlockedCars.end() ? none : cars->second,
                             parts == model.UnlockedParts.end() ? none : parts->second, figures);
    }

    // If the selected tour is not among the shown ones, index stays 0 and the row goes to the
    // first tour's element.
    int index = 0;
    for (std::size_t i = 0; i < shown; ++i) {
        if (model.Tours[i]->GetUniqueId() == model.SelectedTour) {
            index = static_cast<int>(i);
            break;
        }
    }
    _snapScroll->SnapToTarget(index + 1, false);
    // Called directly because the scroll's event is subscribed only in Present, so before that a
    // snap would not set the background. A selected tour at index 2 gives element 3.
    OnElementChanged(0, index + 1);
    // The second test covers an empty list, where index 0 has no card.
    if (model.PlayAnimation && static_cast<std::size_t>(index) < shown) {
        _newTourUnlocked->SetActive(true);
        TourCard* card = _tourCards[static_cast<std::size_t>(index)];
        if (card->entity()->activeInHierarchy()) card->StartRoutine(PlayAnimation(card));
    }
}

void TourSelectionView::Present(bool) {
    // The stored subscription keeps a second Present without a Dismiss from subscribing twice;
    // Dismiss clears it so that the next Present subscribes again.
    if (!_elementChanged)
        _elementChanged = _snapScroll->SelectedElementChanged.Subscribe([this](int from, int to) { OnElementChanged(from, to); });
    Show();
}

void TourSelectionView::Dismiss() {
    if (_elementChanged) _snapScroll->SelectedElementChanged.Unsubscribe(*_elementChanged);
    _elementChanged.reset();
    Hide();
}

TourCard* TourSelectionView::TourCardForId(UniqueId tourId) const {
    for (TourCard* card : _tourCards) {
        if (card->TourId() == tourId) return card;
    }
    return nullptr;
}

void TourSelectionView::UpdateSoft(int playerSoftCurrency) {
    for (TourCard* card : _tourCards) card->UpdatePlayerSoft(playerSoftCurrency);
}

void TourSelectionView::SnapToTourById(UniqueId tourId) {
    for (std::size_t i = 0; i < _tourCards.size(); ++i) {
        if (_tourCards[i]->TourId() == tourId) _snapScroll->SnapToTarget(static_cast<int>(i) + 1, false);
    }
}

void TourSelectionView::OnElementChanged(int, int to) {
    if (!_backgroundFader) return;
    // With three cards, elements 1 to 3 lead to cards 0 to 2, while 0 and 4 give the training
    // background. Testing for to <= 0 first keeps a negative value from being cast to a huge
    // index. A card that holds no tour also counts as training.
    if (to <= 0 || static_cast<std::size_t>(to) > _tourCards.size() || !_tourCards[static_cast<std::size_t>(to - 1)]->Tour()) {
        _backgroundFader->SetupImage(SpriteOf(_trainingBackground), true);
        return;
    }
    _backgroundFader->SetupImage(SpriteOf(_tourCards[static_cast<std::size_t>(to - 1)]->Tour()->Background()), true);
}

int TourSelectionView::SelectedElement() const { return _snapScroll->selectedElement(); }

// Asks the outer object, which Setup switches on, so it can be true during the delay before the
// visual appears.
bool TourSelectionView::UnlockAnimationShown() const { return _newTourUnlocked->activeInHierarchy(); }

// Runs on the card, so that it ends with the view's objects.
platform::engine::Routine TourSelectionView::PlayAnimation(TourCard* card) {
    co_await platform::engine::WaitForSeconds(kUnlockDelay);
    _newTourUnlockedVisual->entity()->SetActive(true);
    // Alpha is twice the time, capped at 1: 0.5 after a quarter of a second, full from half a
    // second until the loop ends.
    for (float timer = 0.0f; timer < kUnlockShown;) {
        timer += platform::engine::Time::deltaTime();
        _newTourUnlockedVisual->SetAlpha(std::min(2.0f * timer, 1.0f));
        co_await platform::engine::NextFrame();
    }
    // Starts at 0.5 because 2 * 0.5 is full alpha, so the fade-out begins without a jump. Delay,
    // showing and fade-out take about 1 + 2 + 0.5 = 3.5 seconds.
    for (float timer = 0.5f; timer > 0.0f;) {
        timer -= platform::engine::Time::deltaTime();
        _newTourUnlockedVisual->SetAlpha(std::min(2.0f * timer, 1.0f));
        co_await platform::engine::NextFrame();
    }
    card->SwitchFromLockedToUnlockd();
    _newTourUnlocked->SetActive(false);
}

}  // namespace torvane::screens
