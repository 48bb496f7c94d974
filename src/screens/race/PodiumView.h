#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "screens/race/Podium.h"
#include "screens/race/PodiumModel.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// One ranking row of the podium.
struct PodiumRankingItem {
    platform::engine::Entity* root = nullptr;
    platform::ui::Text* rank = nullptr;
    platform::ui::Text* racerName = nullptr;
    platform::ui::Text* totalTime = nullptr;
    platform::ui::Text* carLevel = nullptr;
    platform::ui::Image* carThumb = nullptr;
    platform::ui::Image* flagThumb = nullptr;
};

// The podium's overlay: the race's ranking, the track and tour, the player's lap times and the
// rewards, in a details group that fades in at the first Continue. Continue shows 3 s after
// the view is presented.
class PodiumView final : public views::AView<PodiumModel> {
public:
    static constexpr std::string_view kClassName = "PodiumView";
    static constexpr int kRankingRows = 8;
    static constexpr int kLapLabels = 5;
    static constexpr float kContinueDelay = 3.0f;
    static constexpr float kDetailsFade = 0.5f;
    static constexpr std::string_view LevelKey = "item.level";
    // Seconds of the camera's rise, and how far it rises.
    static constexpr float kCameraMove = 20.0f;
    static constexpr float kCameraRise = 0.5f;

    void Setup(const PodiumModel& model) override;
    void Present(bool) override;
    void Dismiss() override;
    void ShowRaceDetails();
    void Continue() { OnContinuePressed.Invoke(); }

    static std::string FormatTimeRanking(const std::vector<float>& lapTimes);
    static std::string FormatEmptyTime() { return "--:--:--"; }
    static std::string GetRewardPrefix(int reward) { return reward > 0 ? "+" : ""; }

    // The car visuals on the podium's places, by place order of the drivers given.
    int CarsOnPodium() const;
    bool ContinueShown() const;
    float DetailsAlpha() const;
    const PodiumRankingItem& Row(int index) const { return _rankingItems.at(static_cast<std::size_t>(index)); }
    const platform::ui::Text& LapLabel(int index) const { return *_lapTimes.at(static_cast<std::size_t>(index)); }
    const platform::ui::Text& SoftLabel() const { return *_softLabel; }
    const platform::ui::Text& TrophyLabel() const { return *_trophyLabel; }
    bool ChestShown() const;
    const platform::ui::Text& TourLabel() const { return *_tourLabel; }

    platform::engine::Event<> OnContinuePressed;

protected:
    void OnAttached() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdatePlayerRankingItems(const PodiumModel& model);
    void UpdateLapTimesFooter(const PodiumModel& model);
    void UpdateRewards(const PodiumModel& model);
    void SpawnCars(const PodiumModel& model);
    void DestroySpawned();

    platform::engine::Entity* _continueButton = nullptr;
    platform::ui::CanvasGroup* _detailsCanvasGroup = nullptr;
    platform::engine::Entity* _chestReward = nullptr;
    platform::ui::Image* _chestImage = nullptr;
    platform::ui::Text* _softLabel = nullptr;
    platform::ui::Text* _trophyLabel = nullptr;
    std::vector<PodiumRankingItem> _rankingItems;
    std::vector<platform::ui::Text*> _lapTimes;
    platform::ui::Image* _trackThumb = nullptr;
    platform::ui::Text* _tourLabel = nullptr;
    platform::ui::Text* _trackNameLabel = nullptr;
    platform::engine::Ref<Podium> _podium;
    platform::engine::Ref<platform::engine::Entity> _camera;
    std::vector<platform::engine::Ref<platform::engine::Entity>> _spawned;
    float _cameraTimer = -1.0f;
    float _continueTimer = -1.0f;
    bool _fading = false;
};

}  // namespace torvane::screens
