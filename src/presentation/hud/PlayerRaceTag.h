#pragma once

#include <string>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "presentation/hud/ARaceTag.h"
#include "presentation/hud/RaceTagBinding.h"

namespace torvane {

class Minimap;

// A racer's badge in the 3D world, floating at `_offset` above its car and turned the way the
// camera looks, so it always faces the player.
class PlayerRaceTag final : public ARaceTag {
public:
    struct Parts {
        RaceTagBinding<WorldBadge>::Widgets badge;
        platform::engine::Entity* nextCurveGroup = nullptr;
        Minimap* nextCurveMinimap = nullptr;
        platform::ui::WorldText* nextCurveDist = nullptr;
    };
    struct LocalizationKeys {
        std::string GenericPositionSufix = "general.other_place_suffix";
    };

    void Bind(Parts parts) {
        _parts = parts;
        _badge.Bind(parts.badge);
    }

    void Setup(platform::engine::Transform* target, std::string_view playerName, int pos, bool isOpponent, SpriteRef flag,
               ICamera* gameCamera, platform::ui::Canvas* canvas, GameplayCameraType cameraType) override;
    void CameraChanged(ICamera* currentCamera, GameplayCameraType type) override;
    void UpdateInfo(int rank, SpriteRef emoji, SpriteRef ability, float distanceThroughTrackCenter) override;
    void UpdateInfo(int rank, std::string_view playerName, bool isOpponent, SpriteRef emoji, SpriteRef ability) override;
    // Shows how far the next curve is, coloured by how sharp it is, and its shape once per curve.
    void UpdateNextCurveInfo(std::span<const platform::engine::Vector3> track, int first, int length, float distToCurve,
                             float factor) override;
    bool IsCanvas() const override { return false; }
    void Clear() override;
    void SetFlag(SpriteRef flag) override;

    // From the car to the badge, metres.
    platform::engine::Vector3 _offset{0.0f, 2.4f, 0.0f};

private:
    Parts _parts;
    RaceTagBinding<WorldBadge> _badge;
    LocalizationKeys _localizationKeys;
    platform::engine::Ref<platform::engine::Transform> _target;
    platform::engine::Ref<platform::engine::Transform> _cameraTransform;
    int _lastIdx = -1;
};

}  // namespace torvane
