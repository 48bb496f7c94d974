/*
 * Fills the finding-match pop-up from the profile and configuration, then hands the opponents to
 * the view once a match is known. Cancelling only raises an event, whether it comes from the back
 * button or from a second model build. SetMatchFound needs a view that is already set up, because
 * each opponent goes to a reel made there.
 */
#include "screens/tours/FindingMatchPopUpController.h"

#include "config/database/ConfigDatabase.h"
#include "metagame/profile/PrivateProfile.h"
#include "screens/tours/MatchDeckFigures.h"
#include "views/IMenuAudioPlayer.h"

namespace torvane::screens {

FindingMatchPopUpModel FindingMatchPopUpController::BuildModel() {
    FindingMatchPopUpModel model;
    const auto config = context().config();
    const auto profile = context().profile();
    // Without configuration or profile the model keeps its defaults; its 0 seats produce no reels.
    if (!config || !profile) return model;
    model.PlayerName = profile->Name();
    const auto flag = config->GetFlag(profile->FlagId());
    model.PlayerFlag = SpriteOf(flag ? flag->SpritePath() : std::string());
    const auto image = config->GetProfileImage(profile->ProfileImageId());
    model.PlayerImage = SpriteOf(image ? image->SpritePath() : std::string());
    const auto& deck = profile->SelectedDeck();
    if (const auto car = deck.GetCar() ? deck.GetCar()->Data() : nullptr) model.PlayerCar = SpriteOf(car->Icon());
    model.PlayerAverageLevel = deck.GetAvarageLevel();
    // An aliasing pointer: it points at the image table but shares ownership of the whole
    // configuration, so the table stays valid while the view's reels use it.
    model.ProfileImages = std::shared_ptr<const IdTable<ProfileImageData>>(config, &config->ProfileImages());
    model.NPlayers = VersusSeats(*config);
    return model;
}

// The first build only sets the flag; each later one counts as a cancel, including its button
// sound.
void FindingMatchPopUpController::OnModelBuilt() {
    if (_built) Cancel();
    _built = true;
}

void FindingMatchPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->OnBackClicked, [this] { Cancel(); });
}

void FindingMatchPopUpController::Cancel() {
    if (auto* audio = context().menuAudio()) audio->ButtonBack();
    _onCancelClicked.Invoke();
}

void FindingMatchPopUpController::SetMatchFound(const std::vector<MatchProfile>& profiles) {
    auto* shown = view();
    const auto config = context().config();
    const auto profile = context().profile();
    if (!shown || !config || profiles.empty()) return;
    // With no profile nothing is known to skip but an empty id.
    const UniqueId self = profile ? profile->PublicId() : UniqueId::Empty;
    int index = 0;
    for (const MatchProfile& opponent : profiles) {
        // The index advances only for opponents, so the player's own entry leaves no gap: for A,
        // self, B, the reels 0 and 1 get A and B.
        if (opponent.PublicId == self) continue;
        const auto image = config->GetProfileImage(opponent.ProfileImageId);
        const auto flag = config->GetFlag(opponent.FlagId);
        const MatchDeckFigures deck = MatchDeckFigures::Of(opponent, *config);
        shown->OpponentFound(SpriteOf(image ? image->SpritePath() : std::string()), opponent.PlayerName,
                             SpriteOf(flag ? flag->SpritePath() : std::string()), deck.CarIcon, deck.AverageLevel, index);
        ++index;
    }
}

}  // namespace torvane::screens
