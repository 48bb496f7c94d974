#pragma once

#include <string>

#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/MaterialPropertySet.h"
#include "presentation/hud/ARaceTag.h"

namespace torvane {

namespace platform::render {
class MeshRenderer;
}
namespace platform::ui {
class WorldText;
}

class Minimap;

// A racer's badge in the 3D world, floating at `_offset` above its car and turned the way the
// camera looks, so it always faces the player.
class PlayerRaceTag final : public ARaceTag {
public:
    struct Parts {
        platform::ui::WorldText* name = nullptr;
        platform::ui::WorldText* position = nullptr;
        platform::render::MeshRenderer* bgRenderer = nullptr;
        platform::render::MeshRenderer* bgRendererOpponent = nullptr;
        platform::render::MeshRenderer* emoji = nullptr;
        platform::engine::Entity* emojiGroup = nullptr;
        platform::render::MeshRenderer* ability = nullptr;
        platform::engine::Entity* abilityGroup = nullptr;
        platform::engine::Entity* nextCurveGroup = nullptr;
        Minimap* nextCurveMinimap = nullptr;
        platform::ui::WorldText* nextCurveDist = nullptr;
        platform::render::MeshRenderer* flag = nullptr;
    };
    struct LocalizationKeys {
        std::string GenericPositionSufix = "general.other_place_suffix";
    };

    void Bind(Parts parts) { _parts = parts; }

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
    void UpdateIcons(SpriteRef emoji, SpriteRef ability);
    void UpdateRank(int rank);

    Parts _parts;
    LocalizationKeys _localizationKeys;
    platform::render::MaterialPropertySet _materialProperty;
    int _rank = -1;
    platform::engine::Ref<platform::engine::Transform> _target;
    platform::engine::Ref<platform::engine::Transform> _cameraTransform;
    int _lastIdx = -1;
};

}  // namespace torvane
