#pragma once

#include <array>
#include <string>

#include "platform/engine/core/Ref.h"
#include "platform/render/MaterialPropertySet.h"
#include "presentation/hud/ARaceTag.h"

namespace torvane {

namespace platform::render {
class MeshRenderer;
}
namespace platform::ui {
class WorldText;
}

// The badge over a car on the podium: the place with its ordinal suffix, the name, the flag
// and the emoji the racer sent. It stays where the podium scene put it.
class PlayerPodiumTag final : public ARaceTag {
public:
    struct Parts {
        platform::ui::WorldText* name = nullptr;
        platform::ui::WorldText* position = nullptr;
        platform::render::MeshRenderer* bgRenderer = nullptr;
        platform::render::MeshRenderer* bgRendererOpponent = nullptr;
        platform::render::MeshRenderer* emoji = nullptr;
        platform::engine::Entity* emojiGroup = nullptr;
        platform::render::MeshRenderer* flag = nullptr;
    };

    void Bind(Parts parts) { _parts = parts; }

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
    void SetBackgrounds(bool isOpponent);

    Parts _parts;
    // The suffixes of places 1, 2, 3 and 4; every later place takes the last.
    std::array<std::string, 4> localizedPositionSuffx;
    platform::render::MaterialPropertySet _materialProperty;
    int _rank = -1;
    platform::engine::Ref<platform::engine::Transform> _target;
    platform::engine::Ref<platform::engine::Transform> _cameraTransform;
};

}  // namespace torvane
