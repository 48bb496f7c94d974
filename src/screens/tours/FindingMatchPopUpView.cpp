/*
 * Shows the player's card and a running search clock while one reel per opponent rolls. Setup
 * resets the clock, draws a new estimate and makes the reels; Update advances the clock until
 * OpponentFound stops it and ends the matching reel's roll. The found flag is shared between them,
 * and only Setup clears it, so the view must be set up again before another search.
 */
#include "screens/tours/FindingMatchPopUpView.h"

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/services/Random.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// Seconds; the estimate is drawn between them.
constexpr float kEstimateMin = 9.0f;
constexpr float kEstimateMax = 11.0f;

// Without a manager the bare argument is returned, so the number still shows, only without its
// wording.
std::string Localized(std::string_view key, const std::string& argument) {
    if (auto* strings = Oxbel::Modules::LocalizationManager::Instance()) return strings->GetLocalizedString(key, argument);
    return argument;
}

}  // namespace

void FindingMatchPopUpView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_estimatedTime", _estimatedTime)
        .Bind("_searchTime", _searchTime)
        .Bind("_playerImage", _playerImage)
        .Bind("_playerFlag", _playerFlag)
        .Bind("_car", _car)
        .Bind("_playerName", _playerName)
        .Bind("_carLevel", _carLevel)
        .Bind("_backButton", _backButton)
        .Bind("_playerPanel", _playerPanel)
        .Check();
    _rollerTemplate = platform::ui::UiTemplate::LoadOrThrow(OpponentRoller::kTemplateName);
    OnClick("_backButton", [this] { ClickBackButton(); });
}

void FindingMatchPopUpView::Setup(const FindingMatchPopUpModel& model) {
    _searchTimer = 0.0f;
    _matchFound = false;
    // Drawn once per Setup and for display only: nothing here compares it with the clock or ends
    // the search when it passes.
    const float estimate = platform::engine::Random::Range(kEstimateMin, kEstimateMax);
    _estimatedTime->SetText(Localized(EstimatedTimeKey, Utils::FormatFixed(estimate, 1)));
    _searchTime->SetText(Utils::FormatFixed(0.0, 1) + "s");
    _playerFlag->SetSprite(model.PlayerFlag);
    _playerImage->SetSprite(model.PlayerImage);
    _playerName->SetText(model.PlayerName);
    _car->SetSprite(model.PlayerCar);
    // The average is shown one higher than it is stored, so 2.5 reads as 3.5.
    _carLevel->SetText(Localized(LevelKey, Utils::FormatFixed(model.PlayerAverageLevel + 1.0, 1)));
    // Setup may run again without a Dismiss in between, and the old reels would otherwise stay
    // beside the new ones.
    DestroyRollers();
    // Starts at 1 because one seat is the player's: 4 seats make 3 reels. The reel told it is
    // number 1 sits in slot 0, which is the index OpponentFound uses.
    for (int index = 1; index < model.NPlayers; ++index) {
        OpponentRoller& roller = OpponentRoller::On(_rollerTemplate->Instantiate(_playerPanel));
        roller.entity()->SetActive(true);
        roller.Setup(model.ProfileImages, index);
        _rollers.push_back(&roller);
    }
    // OpponentFound hides the button, so a view used again has to bring it back.
    _backButton->SetActive(true);
}

void FindingMatchPopUpView::Update() {
    if (_matchFound) return;
    _searchTimer += platform::engine::Time::deltaTime();
    _searchTime->SetText(Utils::FormatFixed(_searchTimer, 1) + "s");
}

void FindingMatchPopUpView::OpponentFound(std::shared_ptr<const platform::ui::Sprite> opponentImage, const std::string& name,
                                          std::shared_ptr<const platform::ui::Sprite> flag, std::shared_ptr<const platform::ui::Sprite> car,
                                          float averageLevel, int index) {
    // Set before the range check, so even an opponent without a reel stops the clock and takes
    // away the back button. Calls for further opponents repeat this harmlessly.
    _matchFound = true;
    _backButton->SetActive(false);
    if (index < 0 || static_cast<std::size_t>(index) >= _rollers.size()) return;
    _rollers[static_cast<std::size_t>(index)]->FinishRoll(std::move(opponentImage), name, std::move(flag), std::move(car), averageLevel);
}

bool FindingMatchPopUpView::BackShown() const { return _backButton->activeSelf(); }

// The list is emptied along with the entities because its pointers do not own them. A second call
// then finds nothing to destroy.
void FindingMatchPopUpView::DestroyRollers() {
    for (OpponentRoller* roller : _rollers) platform::engine::Object::Destroy(roller->entity());
    _rollers.clear();
}

void FindingMatchPopUpView::Dismiss() {
    DestroyRollers();
    Hide();
}

}  // namespace torvane::screens
