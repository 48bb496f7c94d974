#pragma once

#include <array>
#include <string>

#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/RaceTagBinding.h"

namespace torvane {

// The badge over a car on the podium: the place with its ordinal suffix, the name, the flag
// and the emoji the racer sent. It stays where the podium scene put it.
class PlayerPodiumTag final : public ARaceTag {
public:
    // The podium badge has no ability icon.
    using Parts = RaceTagBinding<WorldBadge>::Widgets;

    void Bind(const Parts& parts) { _badge.Bind(parts); }

    // Target, camera and canvas are not used: the podium places its tags itself.
    void Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
               ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) override;
    void CameraChanged(ICamera*, GameplayCameraType) override {}
    void UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) override;
    void UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) override;
    bool IsCanvas() const override { return false; }
    void Clear() override;
    void SetFlag(SpriteRef flag) override;

private:
    RaceTagBinding<WorldBadge> _badge;
    // The suffixes of places 1, 2, 3 and 4; every later place takes the last.
    std::array<std::string, 4> localizedPositionSuffx;
};

}  // namespace torvane
