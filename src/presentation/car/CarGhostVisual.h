#pragma once

#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/AnimationCurve.h"

namespace torvane {

namespace platform::render {
class MeshRenderer;
}

// The see-through, blinking look of a car in ghost mode, written as "_Alpha" on the body's
// renderers that draw with the ghost-capable shader.
class CarGhostVisual final : public platform::engine::ScriptBehaviour {
public:
    static constexpr const char* AlphaProperty = "_Alpha";

    // Seconds of see-through look; later frames are opaque whatever value says.
    float ghostTime = 2.0f;
    // The blink: a factor on the alpha over the seconds since ghost mode began.
    platform::engine::AnimationCurve normalisedAlphaBlinkCurve = DefaultBlink();

    // value: the see-through alpha (clamped to 0..1); elapsed: seconds in ghost mode.
    void SetAlpha(float value, float elapsed);
    // Fully opaque again.
    void Clear();

    // The renderers that take the look.
    void SetRenderers(std::vector<platform::render::MeshRenderer*> renderers);
    // The renderers of this object and its children that draw with the ghost-capable shader.
    void CollectRenderers();
    float CurrentAlpha() const { return _alpha; }

    // Five blinks a second between full and a third of the alpha.
    static platform::engine::AnimationCurve DefaultBlink();

private:
    void Write(float alpha);

    std::vector<platform::engine::Ref<platform::render::MeshRenderer>> _renderers;
    float _alpha = 1.0f;
};

}  // namespace torvane
