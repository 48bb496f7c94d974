/*
 * Fades and blinks a car while it is a ghost: SetAlpha multiplies the clamped alpha by the blink
 * curve, and Write stores the result and puts it on the renderers that SetRenderers or
 * CollectRenderers listed before.
 */
#include "presentation/car/CarGhostVisual.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/render/MeshRenderer.h"
#include "presentation/car/CarModel.h"

namespace torvane {

platform::engine::AnimationCurve CarGhostVisual::DefaultBlink() {
    // Straight lines between the keys: each key's tangents are the slopes on either side.
    constexpr float kStep = 0.1f;
    constexpr float kLow = 0.35f;
    constexpr float kSlope = (1.0f - kLow) / kStep;
    std::vector<platform::engine::Keyframe> keys;
    // Even keys are 1 and odd keys 0.35, 0.1 s apart; 21 keys make the curve end at 2.0 s on a
    // full key.
    for (int i = 0; i <= 20; ++i) {
        const bool high = i % 2 == 0;
        const float in = i == 0 ? 0.0f : (high ? kSlope : -kSlope);
        const float out = i == 20 ? 0.0f : (high ? -kSlope : kSlope);
        keys.emplace_back(static_cast<float>(i) * kStep, high ? 1.0f : kLow, in, out);
    }
    return platform::engine::AnimationCurve(std::move(keys));
}

void CarGhostVisual::SetAlpha(float value, float elapsed) {
    // At 0.1 s a value of 0.5 gives 0.5 * 0.35 = 0.175.
    const float alpha = std::clamp(elapsed > ghostTime ? 1.0f : value, 0.0f, 1.0f);
    Write(alpha * normalisedAlphaBlinkCurve.Evaluate(elapsed));
}

void CarGhostVisual::Clear() { Write(1.0f); }

void CarGhostVisual::SetRenderers(std::vector<platform::render::MeshRenderer*> renderers) {
    _renderers.assign(renderers.begin(), renderers.end());
}

void CarGhostVisual::CollectRenderers() {
    _renderers.clear();
    for (auto* renderer : entity()->GetComponentsInChildren<platform::render::MeshRenderer>(true)) {
        if (renderer->material.shader() == CarModel::GhostShader()) _renderers.emplace_back(renderer);
    }
}

void CarGhostVisual::Write(float alpha) {
    _alpha = alpha;
    for (const auto& ref : _renderers) {
        // A renderer that is gone is skipped.
        if (auto* renderer = ref.Get()) renderer->EditPropertySet().SetFloat(AlphaProperty, alpha);
    }
}

}  // namespace torvane
