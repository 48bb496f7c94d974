/*
 * Declares the card for one tour and the reward row it uses, both created through On, which binds
 * them to an instantiated template. A card is given its content by Setup, and clicks leave it as
 * events carrying the tour's id, or nothing for free coins, so whoever listens decides what
 * happens next. The accessors return bound elements by reference and therefore need On to have
 * run.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tours/TourData.h"
#include "config/tours/TrackData.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiTemplate.h"

namespace torvane::platform::ui {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One rewards row of a tour: the place, its trophies, coins and daily-chest points, and whether
// it wins a chest.
class TourCardRankingItem final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "TourCardRankingItem";

    // Adds the row to the instance's root and binds its elements. A row made any other way has
    // null elements, which SetData would dereference.
    static TourCardRankingItem& On(const platform::ui::UiInstance& instance);
    // Rank counts from 1. The trophy reward may be negative, for places that lose trophies.
    void SetData(int rank, int softReward, int trophyReward, int questReward, bool win);

    const platform::ui::Text& RankLabel() const { return *rankLabel; }
    const platform::ui::Text& TrophyLabel() const { return *trophyLabel; }

private:
    // These point at elements of the template instance, found by these same names; they are null
    // until On has bound them.
    platform::ui::Text* rankLabel = nullptr;
    platform::ui::Text* trophyLabel = nullptr;
    platform::ui::Text* softCurrencyLabel = nullptr;
    platform::ui::Text* questPointsLabel = nullptr;
    platform::engine::Entity* winTrophyIcon = nullptr;
    platform::engine::Entity* loseTrophyIcon = nullptr;
    platform::engine::Entity* noChangeTrophyIcon = nullptr;
    platform::engine::Entity* winRankingBackground = nullptr;
    platform::engine::Entity* loseRankingBackground = nullptr;
    platform::engine::Entity* winChest = nullptr;
    platform::engine::Entity* loseChest = nullptr;
};

// One tour of the tour list: its title, number, tracks, entry fee, the player's trophies in it,
// what a first and a last place are worth, its locked look with what unlocking brings, the play
// button, the first tour's free-coins button, and an overlay with the rewards of every place.
class TourCard final : public platform::engine::ScriptBehaviour {
public:
    static constexpr std::string_view kTemplateName = "TourCard";
    static constexpr std::string_view TourUnlockTrophiesKey = "tours.unlock_trophies";
    // Seconds of each half of the unlock switch.
    float _unlockAnimationDuration = 0.4f;

    // The player's and the match's numbers at the moment of Setup. The card does not keep them, so
    // a later change has to come through the update methods or another Setup.
    struct Figures {
        // Trophies won in this tour, measured against the tour's own total.
        int playerTrophies = 0;
        int playerSoftCurrency = 0;
        // Trophies over all tours; these decide whether the card is locked.
        int playerTotalTrophies = 0;
        // Also the number of rows in the rewards overlay, one for each place.
        int numberOfPlayersPerMatch = 0;
        int minDailyUnlockPoints = 0;
        int maxDailyUnlockPoints = 0;
        // Shows the card locked even though it is open, ready for SwitchFromLockedToUnlockd.
        bool newUnlock = false;
    };

    static TourCard& On(const platform::ui::UiInstance& instance);

    // Comes before UpdateRewards and PopulateRankingItems, which read the stored tour. It can be
    // called again to show another tour.
    void Setup(std::shared_ptr<const TourData> tour, const std::vector<std::shared_ptr<TrackData>>& tracks,
               const std::vector<std::string>& unlockedCars, const std::vector<std::string>& unlockedParts, const Figures& figures);
    // Refreshes the play button and the free-coins offer when the coins change, without a full
    // Setup.
    void UpdatePlayerSoft(int soft);
    void UpdateRewards(int numberOfPlayersPerMatch, int minDailyUnlockPoints, int maxDailyUnlockPoints);
    void PopulateRankingItems(int numberOfPlayersPerMatch, int minDailyUnlockPoints, int maxDailyUnlockPoints);
    // Meant to follow a Setup with newUnlock set; it fades a highlight in, swaps the groups and
    // fades it out.
    void SwitchFromLockedToUnlockd();

    // The button's interactable flag is not checked here, so a direct call raises the event even
    // when the player cannot pay.
    void FindMatch() { OnFindMatch.Invoke(TourId()); }
    void TourCardClicked() { OnTourClicked.Invoke(TourId()); }
    void FreeCoinsClicked() { OnFreeCoins.Invoke(); }

    const std::shared_ptr<const TourData>& Tour() const { return _tourData; }
    // Gives the empty id until Setup has stored a tour.
    UniqueId TourId() const { return _tourData ? _tourData->GetUniqueId() : UniqueId::Empty; }
    platform::ui::RectTransform* EnterTourRectTransform() const;
    bool PlayEnabled() const;
    bool FreeCoinsShown() const;
    bool Locked() const;
    const platform::ui::Text& WinText() const { return *_trophiesWin; }
    const platform::ui::Text& LoseText() const { return *_trophiesLose; }
    const platform::ui::Text& TrophiesText() const { return *_tourTrophies; }
    const platform::ui::Slider& TrophySlider() const { return *_trophySlider; }
    const TourCardRankingItem& FirstPlaceRewards() const { return *_firstPlaceRewards; }
    // Empty until the overlay has been filled for the first time.
    const std::vector<TourCardRankingItem*>& OverlayRows() const { return cachedTourCardRankingItems; }

    // Raised by the play button, while OnTourClicked comes from the card's own button; both pass
    // the id of the tour now shown.
    platform::engine::Event<UniqueId> OnFindMatch;
    platform::engine::Event<UniqueId> OnTourClicked;
    platform::engine::Event<> OnFreeCoins;

private:
    void Bind(const platform::ui::UiInstance& instance);
    platform::engine::Routine SwitchFromLockedToUnlockdTask();

    platform::ui::Text* _tourTitle = nullptr;
    platform::ui::Text* _tourSubtitle = nullptr;
    platform::ui::Image* _tourIcon = nullptr;
    platform::ui::Text* _entryFree = nullptr;
    platform::ui::Slider* _trophySlider = nullptr;
    platform::ui::Text* _tourTrophies = nullptr;
    platform::ui::Text* _trophiesWin = nullptr;
    platform::ui::Text* _trophiesLose = nullptr;
    // One entry per template slot, null where the template has none; the two unlock lists below
    // work the same way.
    std::vector<platform::ui::Image*> _tracks;
    platform::ui::Button* _findMatchButton = nullptr;
    platform::ui::Button* _cardButton = nullptr;
    platform::ui::Button* _freeCoinsButton = nullptr;
    platform::engine::Entity* _unlockedGroup = nullptr;
    platform::engine::Entity* _lockedGroup = nullptr;
    platform::ui::Text* _unlockTrophies = nullptr;
    std::vector<platform::ui::Image*> _unlockCars;
    std::vector<platform::ui::Image*> _unlockParts;
    platform::engine::Entity* _freeCoins = nullptr;
    // Parent under which the first-place row is created.
    platform::ui::RectTransform* _firstPlaceRoot = nullptr;
    TourCardRankingItem* _firstPlaceRewards = nullptr;
    platform::ui::Button* _showRewardsOverlayButton = nullptr;
    platform::engine::Entity* _tourRewardsOverlay = nullptr;
    platform::ui::RectTransform* ListRootElement = nullptr;
    platform::ui::Button* _closeRewardsOverlayButton = nullptr;
    platform::ui::Image* _switchHighlighter = nullptr;
    // Held for the card's lifetime, as overlay rows may be created at any later click.
    std::shared_ptr<const platform::ui::UiTemplate> _rowTemplate;
    // Index 0 is place 1. The list grows to the largest number of places asked for, and its
    // pointers refer to components living on the row instances.
    std::vector<TourCardRankingItem*> cachedTourCardRankingItems;
    // Null until Setup; TourId and UpdatePlayerSoft allow for that.
    std::shared_ptr<const TourData> _tourData;
    // The overlay button's present listener, kept so the next UpdateRewards can remove it; empty
    // before the first.
    std::optional<platform::engine::Event<>::Subscription> _overlayClick;
};

}  // namespace torvane::screens
