/*
 * Fills and animates the podium overlay and places the cars in the podium scene. Setup looks up
 * the scene's Podium and camera by tag, writes the model into the labels and spawns the cars,
 * while the button and details stay hidden. Present starts two timers, and Update uses them to
 * raise the camera and reveal Continue; a negative timer is off. The controller answers the first
 * Continue with ShowRaceDetails, which makes Update fade the details in.
 */
#include "screens/race/PodiumView.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include "foundation/text/LocalizationManager.h"
#include "foundation/text/Utils.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "presentation/hud/PlayerPodiumTag.h"
#include "views/ViewBinder.h"

namespace torvane::screens {

namespace {

// Without a localization manager the key itself is shown.
std::string Localized(std::string_view key) {
    if (auto* strings = Oxbel::Modules::LocalizationManager::Instance()) return strings->GetLocalizedString(key);
    return std::string(key);
}

std::string Level(float averageLevel) {
    // Levels count from 0 inside and from 1 on screen: an average of 2.5 reads "3.5".
    const std::string level = Utils::FormatFixed(averageLevel + 1.0, 1);
    if (auto* strings = Oxbel::Modules::LocalizationManager::Instance()) return strings->GetLocalizedString(PodiumView::LevelKey, level);
    return level;
}

// The same tolerance the controller uses to decide whether a race was finished, so the footer's
// empty laps agree with the ranking's empty total.
bool NearZero(float seconds) { return std::fabs(seconds) < 1e-6f; }

}  // namespace

void PodiumView::OnAttached() {
    views::ViewBinder binder(instance());
    binder.Bind("_continueButton", _continueButton)
        .Bind("_detailsCanvasGroup", _detailsCanvasGroup)
        .Bind("_chestReward", _chestReward)
        .Bind("_chestImage", _chestImage)
        .Bind("_softReward", _softLabel)
        .Bind("_trophyReward", _trophyLabel)
        .Bind("_trackThumb", _trackThumb)
        .Bind("_tourLabel", _tourLabel)
        .Bind("_trackNameLabel", _trackNameLabel);
    // The rows must exist before the loop hands the binder references into them.
    _rankingItems.resize(kRankingRows);
    for (int i = 0; i < kRankingRows; ++i) {
        // Gives names such as "_rankingItems0" for the row and "_rankingItems0.rank" for a part of
        // it; the layout has to use the same ones.
        const std::string row = "_rankingItems" + std::to_string(i);
        auto& item = _rankingItems[static_cast<std::size_t>(i)];
        binder.Bind(row, item.root)
            .Bind(row + ".rank", item.rank)
            .Bind(row + ".racerName", item.racerName)
            .Bind(row + ".totalTime", item.totalTime)
            .Bind(row + ".carLevel", item.carLevel)
            .Bind(row + ".carThumb", item.carThumb)
            .Bind(row + ".flagThumb", item.flagThumb);
    }
    _lapTimes.assign(kLapLabels, nullptr);
    for (int i = 0; i < kLapLabels; ++i) binder.Bind("_lapTimes" + std::to_string(i), _lapTimes[static_cast<std::size_t>(i)]);
    binder.Check();
    OnClick("_continueButton", [this] { Continue(); });
}

void PodiumView::Setup(const PodiumModel& model) {
    // Cars of an earlier Setup go first; otherwise SpawnCars would put new ones on top of them.
    DestroySpawned();
    auto* spawn = platform::engine::Entity::FindWithTag(Podium::SpawnTag);
    // Without a podium both the cars and the camera's rise are skipped, and the overlay still
    // works.
    _podium = spawn ? spawn->GetComponent<Podium>() : nullptr;
    _camera = platform::engine::Entity::FindWithTag(Podium::CameraTag);
    // Update shows the button again once kContinueDelay has passed after Present.
    _continueButton->SetActive(false);
    _fading = false;
    // ShowRaceDetails starts a fade only below full alpha, so a reused view has to return to 0
    // here.
    _detailsCanvasGroup->SetAlpha(0.0f);
    _trackThumb->SetSprite(model.Track && !model.Track->Thumbnail().empty() ? platform::ui::Sprites::Find(model.Track->Thumbnail())
                                                                            : nullptr);
    _tourLabel->SetText(model.TourName);
    _trackNameLabel->SetText(model.Track ? Localized(model.Track->TrackTitle()) : std::string());
    SpawnCars(model);
    UpdatePlayerRankingItems(model);
    UpdateLapTimesFooter(model);
    UpdateRewards(model);
}

std::string PodiumView::FormatTimeRanking(const std::vector<float>& lapTimes) {
    // The 0.0 makes the sum run in double, so the laps do not lose precision as they add up: 40.5
    // and 41.25 give 81.75 s.
    return Utils::FormatTimeForRacing(std::accumulate(lapTimes.begin(), lapTimes.end(), 0.0));
}

// A place outside the rows (a bad place from the race) gets no row rather than a crash.
void PodiumView::UpdatePlayerRankingItems(const PodiumModel& model) {
    // All rows start hidden, so a place no driver took leaves no old row behind. If two drivers
    // share a place, the later one in the list fills the row.
    for (auto& row : _rankingItems) row.root->SetActive(false);
    for (const auto& driver : model.DriverInfo) {
        const int index = driver.FinalPosition - 1;
        if (index < 0 || index >= kRankingRows) continue;
        auto& row = _rankingItems[static_cast<std::size_t>(index)];
        row.root->SetActive(true);
        row.rank->SetText(std::to_string(driver.FinalPosition));
        row.racerName->SetText(driver.PlayerName);
        row.flagThumb->SetSprite(driver.Flag);
        // Both conditions are needed, as a driver without lap times also counts as finished.
        row.totalTime->SetText(driver.LapTimes && driver.FinishedRace ? FormatTimeRanking(*driver.LapTimes) : FormatEmptyTime());
        row.carThumb->SetSprite(driver.CarThumb);
        row.carLevel->SetText(Level(driver.AverageLevel));
    }
}

void PodiumView::UpdateLapTimesFooter(const PodiumModel& model) {
    const auto* laps = model.LocalPlayer && model.LocalPlayer->LapTimes ? &*model.LocalPlayer->LapTimes : nullptr;
    for (std::size_t i = 0; i < _lapTimes.size(); ++i) {
        auto* label = _lapTimes[i];
        // The label's parent is taken as its row, so that hiding it hides the whole row; a label
        // without a parent stands for itself.
        auto* row = label->transform()->parent() ? label->transform()->parent()->entity() : label->entity();
        // Three laps fill the first three labels and hide the other two; laps beyond the fifth are
        // not shown. Without a local player every row is hidden.
        if (!laps || i >= laps->size()) {
            row->SetActive(false);
            continue;
        }
        row->SetActive(true);
        label->entity()->SetActive(true);
        // A single lap goes through the ranking's formatter as a list of one, so both read alike.
        label->SetText(NearZero((*laps)[i]) ? FormatEmptyTime() : FormatTimeRanking({(*laps)[i]}));
    }
}

void PodiumView::UpdateRewards(const PodiumModel& model) {
    _chestReward->SetActive(model.HasChest);
    if (model.HasChest) _chestImage->SetSprite(model.ChestIcon);
    // The prefix adds only the plus, since std::to_string brings the minus: 30 reads "+30", -12
    // reads "-12" and 0 reads "0".
    _softLabel->SetText(GetRewardPrefix(model.SoftReward) + std::to_string(model.SoftReward));
    _trophyLabel->SetText(GetRewardPrefix(model.TrophiesReward) + std::to_string(model.TrophiesReward));
}

// Without the podium scene (a test's canvas) there is no car to place.
void PodiumView::SpawnCars(const PodiumModel& model) {
    static constexpr platform::engine::Color kPaints[] = {
        {0.93f, 0.42f, 0.05f, 1.0f}, {0.18f, 0.44f, 0.75f, 1.0f}, {0.8f, 0.16f, 0.2f, 1.0f}, {0.2f, 0.62f, 0.34f, 1.0f},
        {0.55f, 0.3f, 0.7f, 1.0f},   {0.85f, 0.75f, 0.2f, 1.0f},  {0.3f, 0.7f, 0.75f, 1.0f}, {0.6f, 0.6f, 0.62f, 1.0f}};
    Podium* podium = _podium.Get();
    if (!podium) return;
    // Tags belong to the scene and outlive a Setup, so those of earlier drivers are hidden before
    // the new ones are filled.
    for (auto* tag : podium->CarsOrderedTags()) tag->entity()->SetActive(false);
    int paint = 0;
    for (const auto& driver : model.DriverInfo) {
        const int k = driver.FinalPosition - 1;
        // The position is 1-based, so an unset 0 gives -1 and is skipped; the upper end is checked
        // against each list below.
        if (k < 0) continue;
        if (k < static_cast<int>(podium->CarsOrderedPosition().size())) {
            auto* anchor = podium->CarsOrderedPosition()[static_cast<std::size_t>(k)];
            // Paints go by the order of the drivers placed, not by their place, and start over
            // after the eighth.
            _spawned.emplace_back(Podium::CreateCarVisual(*anchor, kPaints[paint++ % std::size(kPaints)]));
        }
        if (k < static_cast<int>(podium->CarsOrderedTags().size())) {
            auto* tag = podium->CarsOrderedTags()[static_cast<std::size_t>(k)];
            tag->entity()->SetActive(true);
            tag->Setup(nullptr, driver.PlayerName, driver.FinalPosition, false, driver.Flag, nullptr, nullptr,
                       GameplayCameraType::BehindLow);
        }
    }
}

// Safe to repeat, as the list is emptied each time: Setup, Dismiss and OnDestroy all come through
// here. A car that is already gone reads as null and is passed over.
void PodiumView::DestroySpawned() {
    for (auto& car : _spawned) {
        if (auto* object = car.Get()) platform::engine::Object::Destroy(object);
    }
    _spawned.clear();
}

int PodiumView::CarsOnPodium() const {
    return static_cast<int>(std::count_if(_spawned.begin(), _spawned.end(), [](const auto& car) { return car.Get() != nullptr; }));
}

// Zero sets both timers running; they stand at -1 until the first Present, so Update leaves camera
// and button alone before it.
void PodiumView::Present(bool) {
    Show();
    _continueTimer = 0.0f;
    _cameraTimer = 0.0f;
}

void PodiumView::OnDestroy() {
    // The cars hang under the podium's anchors and not under this view, so they have to be removed
    // explicitly.
    DestroySpawned();
    AView::OnDestroy();
}

void PodiumView::Dismiss() {
    DestroySpawned();
    // Turns both timers off, so a later Update neither moves the camera nor brings up the button.
    _cameraTimer = -1.0f;
    _continueTimer = -1.0f;
    _fading = false;
    Hide();
}

// Only raises the flag; Update does the fading. A call during the fade or after it changes
// nothing.
void PodiumView::ShowRaceDetails() {
    if (!_fading && _detailsCanvasGroup->alpha() < 1.0f) _fading = true;
}

void PodiumView::Update() {
    const float step = platform::engine::Time::deltaTime();
    // The camera rises from the podium's camera pose and then rests.
    if (_cameraTimer >= 0.0f && _podium && _podium->Camera() && _camera) {
        // Held at kCameraMove and not switched off, so the final pose is written again every frame
        // while the view is presented.
        _cameraTimer = std::min(_cameraTimer + step, kCameraMove);
        const auto start = _podium->Camera()->position();
        // The height is worked out from the fixed start pose and not from the camera's last
        // position, so nothing accumulates: after 5 s it is 0.5 * 5 / 20 = 0.125 up, and from 20 s
        // on it is 0.5.
        _camera->transform()->SetPosition({start.x, start.y + kCameraRise * _cameraTimer / kCameraMove, start.z});
        _camera->transform()->SetRotation(_podium->Camera()->rotation());
    }
    if (_continueTimer >= 0.0f) {
        _continueTimer += step;
        if (_continueTimer >= kContinueDelay) {
            _continueButton->SetActive(true);
            // Switches the timer off, so the button is activated once per Present.
            _continueTimer = -1.0f;
        }
    }
    if (_fading) {
        // Goes on from the group's current alpha: a frame of 0.1 s adds 0.2, so the fade takes
        // half a second.
        const float alpha = _detailsCanvasGroup->alpha() + step / kDetailsFade;
        _detailsCanvasGroup->SetAlpha(alpha);
        if (alpha >= 1.0f) _fading = false;
    }
}

bool PodiumView::ContinueShown() const { return _continueButton->activeSelf(); }
float PodiumView::DetailsAlpha() const { return _detailsCanvasGroup->alpha(); }
bool PodiumView::ChestShown() const { return _chestReward->activeSelf(); }

}  // namespace torvane::screens
