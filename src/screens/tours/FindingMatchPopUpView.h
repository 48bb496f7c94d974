#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Event.h"
#include "screens/tours/FindingMatchPopUpModel.h"
#include "screens/tours/OpponentRoller.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Image;
class RectTransform;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

// The search as the player sees it: the own card, an estimated and a running search time, one
// rolling reel per opponent seat and a back button while searching. The reels are made at every
// Setup and destroyed at Dismiss.
class FindingMatchPopUpView final : public views::AView<FindingMatchPopUpModel> {
public:
    static constexpr std::string_view kClassName = "FindingMatchPopUpView";
    static constexpr std::string_view EstimatedTimeKey = "finding_match.estimated_time";
    static constexpr std::string_view LevelKey = "item.level";

    void Setup(const FindingMatchPopUpModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override;

    // index: the opponent, from 0; one without a reel is dropped.
    void OpponentFound(std::shared_ptr<const platform::ui::Sprite> opponentImage, const std::string& name,
                       std::shared_ptr<const platform::ui::Sprite> flag, std::shared_ptr<const platform::ui::Sprite> car,
                       float averageLevel, int index);
    void ClickBackButton() { OnBackClicked.Invoke(); }

    const std::vector<OpponentRoller*>& Rollers() const { return _rollers; }
    bool MatchFound() const { return _matchFound; }
    float SearchTimer() const { return _searchTimer; }
    bool BackShown() const;
    const platform::ui::Text& EstimatedTime() const { return *_estimatedTime; }

    platform::engine::Event<> OnBackClicked;

protected:
    void OnAttached() override;
    void Update() override;

private:
    void DestroyRollers();

    platform::ui::Text* _estimatedTime = nullptr;
    platform::ui::Text* _searchTime = nullptr;
    platform::ui::Image* _playerImage = nullptr;
    platform::ui::Image* _playerFlag = nullptr;
    platform::ui::Image* _car = nullptr;
    platform::ui::Text* _playerName = nullptr;
    platform::ui::Text* _carLevel = nullptr;
    platform::engine::Entity* _backButton = nullptr;
    platform::ui::RectTransform* _playerPanel = nullptr;
    std::shared_ptr<const platform::ui::UiTemplate> _rollerTemplate;
    float _searchTimer = 0.0f;
    bool _matchFound = false;
    std::vector<OpponentRoller*> _rollers;
};

}  // namespace torvane::screens
