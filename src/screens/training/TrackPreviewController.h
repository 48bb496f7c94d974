/*
 * Carries a track name, a lap count and a game mode from the caller to a view that only displays
 * them. The controller's Setup stores the three as a ready model and only then sets up the screen,
 * so that BuildModel has them to return. The view raises no events of its own, which is why both
 * event hooks are empty.
 */
#pragma once

#include <string>
#include <string_view>

#include "config/game/GameMode.h"
#include "views/AScreenController.h"
#include "views/AView.h"

namespace torvane::platform::ui {
class Text;
}

namespace torvane::screens {

struct TrackPreviewModel {
    // The localisation key of the track's title.
    std::string TrackName;
    int TotalLaps = 0;
    GameMode Mode = GameMode::Versus;
};

// Over the track's fly-by before the countdown: its name and the laps, or TUTORIAL and the logo.
class TrackPreviewView final : public views::AView<TrackPreviewModel> {
public:
    static constexpr std::string_view kClassName = "TrackPreviewView";

    void Setup(const TrackPreviewModel& model) override;
    void Present(bool) override { Show(); }
    void Dismiss() override {}

    // Dereferences the bound text, so it may be called only once OnAttached has run.
    const platform::ui::Text& Laps() const { return *_laps; }
    const platform::ui::Text& TrackName() const { return *_trackName; }
    bool LogoShown() const;

protected:
    void OnAttached() override;

private:
    platform::ui::Text* _trackName = nullptr;
    platform::ui::Text* _laps = nullptr;
    platform::engine::Entity* _gameLogo = nullptr;
};

class ITrackPreviewController : public virtual views::IViewController {
public:
    virtual void Setup(views::IScreenContext& context, const std::string& trackName, int numberOfLaps, GameMode gameMode) = 0;
};

class TrackPreviewController final : public views::AScreenController<TrackPreviewView, TrackPreviewModel>, public ITrackPreviewController {
public:
    using AScreenController::AScreenController;

    void Setup(views::IScreenContext& context, const std::string& trackName, int numberOfLaps, GameMode gameMode) override {
        // The values go in by position, so their order must stay that of the fields in
        // TrackPreviewModel.
        _built = {trackName, numberOfLaps, gameMode};
        SetupScreen(context);
    }

protected:
    void ResgisterViewEvents() override {}
    void UnresgisterViewEvents() override {}
    TrackPreviewModel BuildModel() override { return _built; }

private:
    TrackPreviewModel _built;
};

}  // namespace torvane::screens
