#include "screens/race/RaceOverPopUp.h"

#include "config/database/ConfigDatabase.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/race/RaceOverPanels.h"
#include "screens/race/RaceOverRows.h"
#include "services/TorvaneAnalytics.h"
#include "simulation/car/RaceCarState.h"
#include "views/IMenuAudioPlayer.h"
#include "views/PopUpManager.h"
#include "views/ToggleItem.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// A configured picture, or none for an id the table lacks.
template <class Record>
std::shared_ptr<const platform::ui::Sprite> SpriteOf(const std::shared_ptr<const IdTable<Record>>& table, const UniqueId& id) {
    const auto record = table ? table->Find(id) : nullptr;
    return record && !record->SpritePath().empty() ? platform::ui::Sprites::Find(record->SpritePath()) : nullptr;
}

}  // namespace

void RaceOverPopUpView::OnAttached() {
    views::ViewBinder(instance())
        .Bind("_content", _content)
        .Bind("_finishedPlace", _finishedPlace)
        .Bind("_onlineGroup", _onlineGroup)
        .Bind("_trophies", _trophies)
        .Bind("_prizeMoney", _prizeMoney)
        .Bind("_chestThumb", _chestThumb)
        .Bind("_noEmptySlots", _noEmptySlots)
        .Check();
    _rowTemplate = platform::ui::UiTemplate::LoadOrThrow(kRowTemplate);
    OnClick("_continueButton", [this] { ContinueClicked(); });
}

void RaceOverPopUpView::Setup(const RaceOverPopUpModel& model) {
    for (const auto& row : _rows) platform::engine::Object::Destroy(row.root());
    _rows.clear();
    for (const RankedCar& ranked : CarsByRank(model.State)) {
        const RaceCarState& car = *ranked.Car;
        const bool local = ranked.ClientId == model.LocalPlayerClientId;
        _rows.push_back(AddListRow(*_rowTemplate, *_content));
        RankingElement::On(_rows.back())
            .Setup(car.rank, car.name, local, SpriteOf(model.Flags, car.flagId), SpriteOf(model.ProfileImages, car.profileImageId));
        if (local) _finishedPlace->SetText(std::to_string(car.rank) + views::LocalizedText(_localizationKeys.GenericPositionSufix));
    }
    _onlineGroup->entity()->SetActive(model.Online);
    if (!model.Online) return;
    if (model.Trophies > 0) {
        _trophies->SetText("+" + std::to_string(model.Trophies));
        _chestThumb->SetSprite(model.ChestSprite);
        _chestThumb->entity()->SetActive(!model.NoEmpty);
        _noEmptySlots->SetActive(model.NoEmpty);
        _onlineGroup->SetColor(_winColor);
    } else {
        _trophies->SetText(std::to_string(model.Trophies));
        _onlineGroup->SetColor(_loseColor);
    }
    _prizeMoney->SetText(model.Prize <= 0 ? "0" : "+" + std::to_string(model.Prize));
}

void RaceOverPopUpController::Setup(views::IScreenContext& context, const RaceState& raceState, std::int16_t localPlayerClientId,
                                    const MatchConfig& matchConfig, bool online, int trophies, int prize,
                                    std::shared_ptr<const platform::ui::Sprite> chestThumb, bool hasEmpty,
                                    std::function<void()> backToMenu) {
    _matchConfig = matchConfig;
    _backToMenu = std::move(backToMenu);
    _built = {};
    _built.State = raceState;
    _built.LocalPlayerClientId = localPlayerClientId;
    _built.Online = online;
    if (const auto config = context.config()) {
        if (online) _built.Tour = config->Tours().Find(matchConfig.TourId);
        _built.Flags = std::shared_ptr<const IdTable<FlagData>>(config, &config->Flags());
        _built.ProfileImages = std::shared_ptr<const IdTable<ProfileImageData>>(config, &config->ProfileImages());
    }
    _built.Trophies = trophies;
    _built.Prize = prize;
    _built.ChestSprite = std::move(chestThumb);
    _built.NoEmpty = hasEmpty;
    SetupScreen(context);
}

void RaceOverPopUpController::ResgisterViewEvents() {
    if (auto* shown = view()) Listen(shown->OnContinueClicked, [this] { OnContinue(); });
}

void RaceOverPopUpController::OnContinue() {
    if (auto* analytics = context().analytics()) analytics->MatchReview(_matchConfig.MatchId, _matchConfig.GameMode);
    if (auto* audio = context().menuAudio()) audio->ButtonClick();
    auto backToMenu = _backToMenu;
    context().popUps().Close(*this);
    if (backToMenu) backToMenu();
}

}  // namespace torvane::screens
