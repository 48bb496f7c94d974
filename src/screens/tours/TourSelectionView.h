#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Routine.h"
#include "platform/ui/UiTemplate.h"
#include "screens/tours/TourCard.h"
#include "screens/tours/TourSelectionModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class CanvasGroup;
class RectTransform;
}  // namespace torvane::platform::ui

namespace torvane::views {
class BackgroundFader;
class SnapScroll;
}  // namespace torvane::views

namespace torvane::screens {

// The first tile of the tour list: the way to the training screen and to the rankings.
class TrainingCard final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "TrainingCard";

    static TrainingCard& On(const platform::ui::UiInstance& instance);
    void EnterTraining() { OnEnterTraining.Invoke(); }
    void ViewRanking() { OnViewRanking.Invoke(); }

    platform::engine::Event<> OnEnterTraining;
    platform::engine::Event<> OnViewRanking;
};

// The tour list: a snapping carousel of the training card and one card per tour, the background
// of the centred tour, and the new-tour-unlocked animation. Element 0 of the carousel is the
// training card, element i + 1 the card of tour i. The cards are made once per view and set up
// again at every Setup.
class TourSelectionView final : public views::AView<TourSelectionModel> {
public:
    static constexpr std::string_view kClassName = "TourSelectionView";

    void Setup(const TourSelectionModel& model) override;
    void Present(bool) override;
    void Dismiss() override;

    TourCard* TourCardForId(UniqueId tourId) const;
    void UpdateSoft(int playerSoftCurrency);
    void SnapToTourById(UniqueId tourId);
    void OnElementChanged(int from, int to);

    const std::vector<TourCard*>& TourCards() const { return _tourCards; }
    TrainingCard* Training() const { return _trainingCard; }
    // The element the carousel stands on or glides to.
    int SelectedElement() const;
    // The new-tour-unlocked visual while its animation plays.
    bool UnlockAnimationShown() const;

    platform::engine::Event<UniqueId> OnFindMatch;
    platform::engine::Event<> OnEnterTraining;
    platform::engine::Event<> OnViewRanking;
    platform::engine::Event<> OnFreeCoins;
    platform::engine::Event<> OnBack;

protected:
    void OnAttached() override;

private:
    void MakeCards(std::size_t tours);
    platform::engine::Routine PlayAnimation(TourCard* card);

    std::shared_ptr<const platform::ui::UiTemplate> _tourCardTemplate;
    std::shared_ptr<const platform::ui::UiTemplate> _trainingCardTemplate;
    views::SnapScroll* _snapScroll = nullptr;
    platform::ui::RectTransform* _content = nullptr;
    views::BackgroundFader* _backgroundFader = nullptr;
    platform::engine::Entity* _newTourUnlocked = nullptr;
    platform::ui::CanvasGroup* _newTourUnlockedVisual = nullptr;
    std::string _trainingBackground = "TrackScenes/AcademyLoop/Thumbnail";
    TrainingCard* _trainingCard = nullptr;
    std::vector<TourCard*> _tourCards;
    std::optional<platform::engine::Event<int, int>::Subscription> _elementChanged;
};

}  // namespace torvane::screens
