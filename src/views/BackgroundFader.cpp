/*
 * Shows a background picture and blends it into the next one through two material properties.
 * SetupImage prepares the material on its first call, then either starts the CrossFade routine or
 * swaps the sprite at once. Both paths end with the new sprite on the image and the blend factor
 * at 0.
 */
#include "views/BackgroundFader.h"

#include "platform/engine/core/Time.h"

namespace torvane::views {

using platform::engine::Routine;
using platform::engine::Time;

namespace {

// With the factor at 0 the image still shows its own sprite, so the next texture can be set
// without a visible change.
void ShowNext(platform::render::Material& material, const platform::ui::Sprite* sprite) {
    material.SetTexture("_LerpTexture", sprite ? sprite->texture : nullptr);
    material.SetFloat("_LerpFactor", 0.0f);
}

}  // namespace

void BackgroundFader::SetupImage(std::shared_ptr<const platform::ui::Sprite> sprite, bool lerp) {
    auto* image = imageBackground.Get();
    if (!image) return;
    if (!_inititalized) {
        auto material = _imageMaterial ? std::make_shared<platform::render::Material>(*_imageMaterial)
                                       : std::make_shared<platform::render::Material>(platform::render::Shader::UiBlend());
        image->SetMaterial(material);
        _inititalized = true;
        image->SetSprite(sprite);
        ShowNext(*material, sprite.get());
        return;
    }
    if (const auto& material = image->material()) ShowNext(*material, sprite.get());
    if (lerp && isActiveAndEnabled()) {
        StartRoutine(CrossFade(std::move(sprite)));
    } else {
        image->SetSprite(std::move(sprite));
    }
}

// Owned by the fader, so it ends with it; the image may go first and is looked up each frame.
Routine BackgroundFader::CrossFade(std::shared_ptr<const platform::ui::Sprite> sprite) {
    float timer = 0.0f;
    while (timer < kFadeDuration) {
        // Time is added before the write, so the first frame already moves the blend: frames of
        // 0.1 s write 0.4, 0.8 and 1.2, then the loop ends.
        timer += Time::deltaTime();
        if (auto* image = imageBackground.Get(); image && image->material()) {
            image->material()->SetFloat("_LerpFactor", timer / kFadeDuration);
        }
        co_await platform::engine::NextFrame();
    }
    if (auto* image = imageBackground.Get()) {
        // The sprite swap and the factor reset happen without a frame between them; a wait here
        // would show the old picture again or blend the new one with itself.
        image->SetSprite(std::move(sprite));
        if (const auto& material = image->material()) material->SetFloat("_LerpFactor", 0.0f);
    }
}

}  // namespace torvane::views
