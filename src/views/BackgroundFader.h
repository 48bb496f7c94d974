#pragma once

#include <memory>

#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace torvane::views {

// A full-screen background that cross-fades to a new picture. The image draws through its own
// copy of `_imageMaterial`, a blend of its sprite and "_LerpTexture" by "_LerpFactor"; a fade
// runs the factor from 0 to 1 over a quarter second of game time, then the image takes the new
// sprite and the factor drops back to 0.
class BackgroundFader final : public platform::engine::ScriptBehaviour {
public:
    platform::engine::Ref<platform::ui::Image> imageBackground;
    std::shared_ptr<const platform::render::Material> _imageMaterial =
        std::make_shared<const platform::render::Material>(platform::render::Shader::UiBlend(), "Background blend");

    // The first call only shows the sprite. Later ones fade to it when `lerp` is set and the
    // fader is active and enabled, or else show it at once; a running fade is left to finish.
    void SetupImage(std::shared_ptr<const platform::ui::Sprite> sprite, bool lerp);

    static constexpr float kFadeDuration = 0.25f;

protected:
    void OnCloned(const platform::engine::CloneMap& map) override { imageBackground = map.Map(imageBackground); }

private:
    platform::engine::Routine CrossFade(std::shared_ptr<const platform::ui::Sprite> sprite);

    bool _inititalized = false;
};

}  // namespace torvane::views
