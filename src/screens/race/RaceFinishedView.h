#pragma once

#include <string>
#include <string_view>

#include "views/AView.h"

namespace torvane::platform::ui {
class CanvasGroup;
class Text;
}  // namespace torvane::platform::ui

namespace torvane::screens {

struct RaceFinishedViewModel {};

// Over the race's last frames: the race-finished caption, then the player's final place with its
// ordinal suffix, fading in once the race knows it.
class RaceFinishedView final : public views::AView<RaceFinishedViewModel> {
public:
    static constexpr std::string_view kClassName = "RaceFinishedView";
    // Seconds of the place's fade.
    static constexpr float kFadeTime = 0.5f;
    // {0} the place, {1} its suffix.
    std::string positionLabelFormat = "{0}{1}";

    void Setup(const RaceFinishedViewModel&) override;
    void Present(bool) override;
    void Dismiss() override { Hide(); }
    void ShowRaceFinished(int position);

    const platform::ui::Text& PositionLabel() const { return *_positionLabel; }
    float PositionAlpha() const;

protected:
    void OnAttached() override;
    void Update() override;

private:
    platform::engine::Entity* _raceFinishedLabel = nullptr;
    platform::ui::Text* _positionLabel = nullptr;
    platform::ui::CanvasGroup* _positionGroup = nullptr;
    bool _fading = false;
};

}  // namespace torvane::screens
