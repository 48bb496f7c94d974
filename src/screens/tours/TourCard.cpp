/*
 * Fills and animates a tour card and the reward rows it contains. On adds the component to an
 * instantiated template and binds its elements, after which Setup writes a tour's texts, pictures
 * and lock state and passes on to the coin and reward updates. Those two can also be called alone
 * when their figures change. The reward overlay is filled when its button is clicked, with the
 * numbers from the latest reward update. The unlock switch is a routine that swaps the locked and
 * unlocked groups behind a highlight.
 */
#include "screens/tours/TourCard.h"

#include <algorithm>

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/rewards/MatchRewardCalculator.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

using platform::engine::Entity;
using platform::ui::Image;
using platform::ui::Text;

namespace {

// The slots of a card's track and unlock pictures, as its template numbers them.
constexpr int kTrackSlots = 4;
constexpr int kUnlockSlots = 3;

// Without a localization manager the key itself is shown and the arguments are dropped.
template <class... Args>
std::string Localized(std::string_view key, const Args&... args) {
    if (auto* strings = Oxbel::Modules::LocalizationManager::Instance()) return strings->GetLocalizedString(key, args...);
    return std::string(key);
}

std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::string& name) {
    return name.empty() ? nullptr : platform::ui::Sprites::Find(name);
}

// Template pictures bound as optional may be null, and those are skipped. An empty name clears the
// picture.
void SetSprite(Image* image, const std::string& name) {
    if (!image) return;
    image->SetSprite(SpriteOf(name));
}

// Eases a fraction from 0 to 1, slow at both ends: 0.25 gives 0.0625, 0.5 gives 0.5 and 0.75 gives
// 0.9375. Callers clamp the input, because outside 0 to 1 the curve leaves that range as well.
float InOutCubic(float t) {
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) / 2.0f;
}

}  // namespace

TourCardRankingItem& TourCardRankingItem::On(const platform::ui::UiInstance& instance) {
    auto* item = instance.root()->AddComponent<TourCardRankingItem>();
    views::ViewBinder(instance)
        .Bind("rankLabel", item->rankLabel)
        .Bind("trophyLabel", item->trophyLabel)
        .Bind("softCurrencyLabel", item->softCurrencyLabel)
        .Bind("questPointsLabel", item->questPointsLabel)
        .Bind("winTrophyIcon", item->winTrophyIcon)
        .Bind("loseTrophyIcon", item->loseTrophyIcon)
        .Bind("noChangeTrophyIcon", item->noChangeTrophyIcon)
        .Bind("winRankingBackground", item->winRankingBackground)
        .Bind("loseRankingBackground", item->loseRankingBackground)
        .Bind("winChest", item->winChest)
        .Bind("loseChest", item->loseChest)
        .Check();
    return *item;
}

// The trophy icon follows the sign of the reward, while background and chest follow the win flag,
// so a place without a chest can still show a trophy gain. A loss carries its own minus sign in
// the text.
void TourCardRankingItem::SetData(int rank, int softReward, int trophyReward, int questReward, bool win) {
    rankLabel->SetText(Utils::ToOrdinal(rank));
    trophyLabel->SetText(std::to_string(trophyReward));
    softCurrencyLabel->SetText(std::to_string(softReward));
    questPointsLabel->SetText(std::to_string(questReward));
    winTrophyIcon->SetActive(trophyReward > 0);
    loseTrophyIcon->SetActive(trophyReward < 0);
    noChangeTrophyIcon->SetActive(trophyReward == 0);
    winRankingBackground->SetActive(win);
    winChest->SetActive(win);
    loseRankingBackground->SetActive(!win);
    loseChest->SetActive(!win);
}

TourCard& TourCard::On(const platform::ui::UiInstance& instance) {
    auto* card = instance.root()->AddComponent<TourCard>();
    card->Bind(instance);
    return *card;
}

// Runs once per card, from On. It makes the first-place row and the button subscriptions that last
// as long as the card's bindings; the overlay button is left to UpdateRewards, whose listener
// depends on changing numbers.
void TourCard::Bind(const platform::ui::UiInstance& instance) {
    views::ViewBinder binder(instance);
    binder.Bind("_tourTitle", _tourTitle)
        .Bind("_tourSubtitle", _tourSubtitle)
        .Optional("_tourIcon", _tourIcon)
        .Bind("_entryFree", _entryFree)
        .Bind("_trophySlider", _trophySlider)
        .Bind("_tourTrophies", _tourTrophies)
        .Bind("_trophiesWin", _trophiesWin)
        .Bind("_trophiesLose", _trophiesLose)
        .Bind("_findMatchButton", _findMatchButton)
        .Bind("_cardButton", _cardButton)
        .Bind("_unlockedGroup", _unlockedGroup)
        .Bind("_lockedGroup", _lockedGroup)
        .Bind("_unlockTrophies", _unlockTrophies)
        .Bind("_freeCoins", _freeCoins)
        .Bind("_freeCoinsButton", _freeCoinsButton)
        .Bind("_showRewardsOverlayButton", _showRewardsOverlayButton)
        .Bind("_tourRewardsOverlay", _tourRewardsOverlay)
        .Bind("ListRootElement", ListRootElement)
        .Bind("_closeRewardsOverlayButton", _closeRewardsOverlayButton)
        .Bind("_switchHighlighter", _switchHighlighter)
        .Bind("_firstPlaceRewards", _firstPlaceRoot);
    // The lists get their full size before binding, so there is an element to bind for each of
    // _tracks0 to _tracks3. A slot the template lacks stays null, and Setup skips it.
    _tracks.assign(kTrackSlots, nullptr);
    for (int i = 0; i < kTrackSlots; ++i) binder.Optional("_tracks" + std::to_string(i), _tracks[static_cast<std::size_t>(i)]);
    _unlockCars.assign(kUnlockSlots, nullptr);
    _unlockParts.assign(kUnlockSlots, nullptr);
    for (int i = 0; i < kUnlockSlots; ++i) {
        binder.Optional("_unlockCars" + std::to_string(i), _unlockCars[static_cast<std::size_t>(i)]);
        binder.Optional("_unlockParts" + std::to_string(i), _unlockParts[static_cast<std::size_t>(i)]);
    }
    binder.Check();
    // Kept after this first use, because the overlay makes its rows from the same template later.
    _rowTemplate = platform::ui::UiTemplate::LoadOrThrow(TourCardRankingItem::kTemplateName);
    _firstPlaceRewards = &TourCardRankingItem::On(_rowTemplate->Instantiate(_firstPlaceRoot));
    _findMatchButton->onClick.Subscribe([this] { FindMatch(); });
    _cardButton->onClick.Subscribe([this] { TourCardClicked(); });
    _freeCoinsButton->onClick.Subscribe([this] { FreeCoinsClicked(); });
    _closeRewardsOverlayButton->onClick.Subscribe([this] { _tourRewardsOverlay->SetActive(false); });
    _tourRewardsOverlay->SetActive(false);
    _switchHighlighter->entity()->SetActive(false);
}

// The tour and its config must not be null. The tour is stored before anything else because the
// coin and reward updates called further down read it from the member.
void TourCard::Setup(std::shared_ptr<const TourData> tour, const std::vector<std::shared_ptr<TrackData>>& tracks,
                     const std::vector<std::string>& unlockedCars, const std::vector<std::string>& unlockedParts, const Figures& figures) {
    _tourData = std::move(tour);
    const TourData::TourConfig& config = *_tourData->Config();
    _tourTitle->SetText(_tourData->Title());
    // Tours count from 0 in the config and from 1 on screen, so tour 0 reads as 1.
    _tourSubtitle->SetText(Localized("tours.subtitle", std::to_string(config.Tour() + 1)));
    SetSprite(_tourIcon, _tourData->Icon());

    // Reaching the threshold is enough: with 100 needed, 99 total trophies leave the card locked
    // and 100 open it. This compares the total over all tours, not the trophies in this one.
    const bool locked = figures.playerTotalTrophies < config.UnlockTrophies();
    _unlockedGroup->SetActive(!locked);
    _lockedGroup->SetActive(locked);
    _unlockTrophies->SetText(Localized(TourUnlockTrophiesKey, std::to_string(config.UnlockTrophies())));
    // Names beyond the available slots are dropped, as are names whose slot the template lacks.
    for (std::size_t i = 0; i < unlockedCars.size() && i < _unlockCars.size(); ++i) {
        if (!_unlockCars[i]) continue;
        SetSprite(_unlockCars[i], unlockedCars[i]);
        _unlockCars[i]->entity()->SetActive(true);
    }
    for (std::size_t i = 0; i < unlockedParts.size() && i < _unlockParts.size(); ++i) {
        if (!_unlockParts[i]) continue;
        SetSprite(_unlockParts[i], unlockedParts[i]);
        _unlockParts[i]->entity()->SetActive(true);
    }

    _entryFree->SetText(std::to_string(config.EntryFee()));
    const int total = config.TotalTrophies();
    // A tour with no trophy total shows a full bar.
    _trophySlider->SetRange(total > 0 ? 0.0f : -1.0f, static_cast<float>(total));
    _trophySlider->SetValueWithoutNotify(static_cast<float>(figures.playerTrophies));
    _tourTrophies->SetText(std::to_string(figures.playerTrophies) + "/" + std::to_string(total));
    // A win cannot lift the tour above its total: with a total of 100, a prize of 10 and 95
    // trophies held, the card shows +5. At or past the total it shows +0.
    _trophiesWin->SetText("+" + std::to_string(std::max(0, std::min(config.WinTrophies(), total - figures.playerTrophies))));
    // A loss cannot take more than the player holds: a loss of 8 with 5 trophies shows -5, and
    // with none it shows 0.
    _trophiesLose->SetText(std::to_string(-std::min(config.LoseTrophies(), figures.playerTrophies)));

    UpdatePlayerSoft(figures.playerSoftCurrency);
    UpdateRewards(figures.numberOfPlayersPerMatch, figures.minDailyUnlockPoints, figures.maxDailyUnlockPoints);

    const auto& entries = config.Tracks();
    // The loop runs over the slots, not the configured tracks, so a slot with no entry, or with a
    // track id that is not in the given list, gets hidden.
    for (std::size_t i = 0; i < _tracks.size(); ++i) {
        Image* slot = _tracks[i];
        if (!slot) continue;
        std::shared_ptr<TrackData> track;
        if (i < entries.size()) {
            const auto found =
                std::find_if(tracks.begin(), tracks.end(), [&](const auto& known) { return known && known->Id() == entries[i].TrackId(); });
            if (found != tracks.end()) track = *found;
        }
        slot->entity()->SetActive(track != nullptr);
        if (track) SetSprite(slot, track->Thumbnail());
    }

    // This has to follow the normal lock state above, which it overrides: the trophies already
    // suffice, but the card must look locked for the unlock switch to start from.
    if (figures.newUnlock) {
        _unlockedGroup->SetActive(false);
        _lockedGroup->SetActive(true);
    }
}

// Before Setup there is no fee to compare with, so the call does nothing. With a fee of 100, 100
// coins enable play and 99 do not; the free-coins offer then appears on tour 0 alone.
void TourCard::UpdatePlayerSoft(int soft) {
    if (!_tourData) return;
    const int fee = _tourData->Config()->EntryFee();
    _findMatchButton->interactable = soft >= fee;
    _freeCoins->SetActive(_tourData->Config()->Tour() == 0 && soft < fee);
}

// Needs a tour from Setup, as it reads the tour without a check. First place is written at once
// because its row is on the card itself.
void TourCard::UpdateRewards(int numberOfPlayersPerMatch, int minDailyUnlockPoints, int maxDailyUnlockPoints) {
    const MatchRewardCalculator calculator;
    const TourData& tour = *_tourData;
    _firstPlaceRewards->SetData(1, calculator.CalculateSoftPrize(1, numberOfPlayersPerMatch, tour),
                                calculator.CalculatePositionTrophies(1, numberOfPlayersPerMatch, tour),
                                calculator.GetPointsForDailyChest(1, numberOfPlayersPerMatch, minDailyUnlockPoints, maxDailyUnlockPoints),
                                calculator.ShouldReceiveChest(1, numberOfPlayersPerMatch));
    // One listener however often the card is set up.
    if (_overlayClick) _showRewardsOverlayButton->onClick.Unsubscribe(*_overlayClick);
    // The three numbers are captured by value, so the overlay keeps showing those of the latest
    // update until the next one replaces this listener.
    _overlayClick =
        _showRewardsOverlayButton->onClick.Subscribe([this, numberOfPlayersPerMatch, minDailyUnlockPoints, maxDailyUnlockPoints] {
            PopulateRankingItems(numberOfPlayersPerMatch, minDailyUnlockPoints, maxDailyUnlockPoints);
            _tourRewardsOverlay->SetActive(true);
        });
}

// Rows are made on demand and then reused: a first call for 4 players creates four, a later one
// for 6 creates two more and rewrites the others.
void TourCard::PopulateRankingItems(int numberOfPlayersPerMatch, int minDailyUnlockPoints, int maxDailyUnlockPoints) {
    const MatchRewardCalculator calculator;
    const TourData& tour = *_tourData;
    for (int place = 1; place <= numberOfPlayersPerMatch; ++place) {
        // Places start at 1 and rows at 0. As the index rises by one each turn, adding a single
        // row is enough to make it valid.
        const auto index = static_cast<std::size_t>(place - 1);
        if (index >= cachedTourCardRankingItems.size()) {
            cachedTourCardRankingItems.push_back(&TourCardRankingItem::On(_rowTemplate->Instantiate(ListRootElement)));
        }
        cachedTourCardRankingItems[index]->SetData(
            place, calculator.CalculateSoftPrize(place, numberOfPlayersPerMatch, tour),
            calculator.CalculatePositionTrophies(place, numberOfPlayersPerMatch, tour),
            calculator.GetPointsForDailyChest(place, numberOfPlayersPerMatch, minDailyUnlockPoints, maxDailyUnlockPoints),
            calculator.ShouldReceiveChest(place, numberOfPlayersPerMatch));
    }
}

// An inactive card plays nothing and keeps the look it has.
void TourCard::SwitchFromLockedToUnlockd() {
    if (entity()->activeInHierarchy()) StartRoutine(SwitchFromLockedToUnlockdTask());
}

platform::engine::Routine TourCard::SwitchFromLockedToUnlockdTask() {
    _switchHighlighter->entity()->SetActive(true);
    // The floor keeps the divisions below from dividing by zero when the duration is set to 0.
    const float duration = std::max(_unlockAnimationDuration, 0.001f);
    auto colour = _switchHighlighter->color();
    for (float timer = 0.0f; timer < duration;) {
        timer += platform::engine::Time::deltaTime();
        // The last step usually overshoots the duration, so the fraction is capped at 1 and the
        // highlight ends fully opaque. With 0.4 seconds, 0.1 seconds in gives an alpha of 0.0625.
        colour.a = InOutCubic(std::min(timer / duration, 1.0f));
        _switchHighlighter->SetColor(colour);
        co_await platform::engine::NextFrame();
    }
    // The groups change places while the highlight is at full alpha, between fading in and fading
    // out, so the swap itself does not show as a jump.
    _lockedGroup->SetActive(false);
    _unlockedGroup->SetActive(true);
    // Counting down runs the same curve backwards; the floor at 0 absorbs the overshoot of the
    // last frame.
    for (float timer = duration; timer > 0.0f;) {
        timer -= platform::engine::Time::deltaTime();
        colour.a = InOutCubic(std::max(timer / duration, 0.0f));
        _switchHighlighter->SetColor(colour);
        co_await platform::engine::NextFrame();
    }
    _switchHighlighter->entity()->SetActive(false);
}

platform::ui::RectTransform* TourCard::EnterTourRectTransform() const {
    return &platform::ui::RectTransform::Of(*_findMatchButton->entity());
}

bool TourCard::PlayEnabled() const { return _findMatchButton->interactable; }
// The element's own flag is enough, so the offer counts as shown even while a parent is inactive.
bool TourCard::FreeCoinsShown() const { return _freeCoins->activeInHierarchy() || _freeCoins->activeSelf(); }
// Reads the look, not the trophies: a newly unlocked card still counts as locked until its switch
// reaches the halfway swap.
bool TourCard::Locked() const { return _lockedGroup->activeSelf(); }

}  // namespace torvane::screens
