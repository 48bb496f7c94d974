/*
 * Declares one settings component per effect, each a set of named parameters with a default and,
 * for some, a lower and upper bound. The constructors register the parameters with the base class,
 * and IsActive decides from their values whether the effect is wanted. The shared template
 * supplies MakeDefault, so a component only has to name itself as the template argument. Some of
 * these values also steer the folding of neighbouring passes in the feature.
 */
#pragma once

#include <memory>
#include <string_view>

#include "platform/render/pipeline/Volume.h"

namespace torvane::platform::render {

// The effects' settings as the scene's volumes give them; each effect runs while its
// component is active.
template <class Self>
class PostStackComponent : public VolumeComponent {
public:
    // Self must be default-constructible; the result is a fresh component with its own parameters
    // at their defaults.
    std::unique_ptr<VolumeComponent> MakeDefault() const override { return std::make_unique<Self>(); }
};

class Occlusion final : public PostStackComponent<Occlusion> {
public:
    VolumeParameter<bool> on{"on", false};
    // While on, occlusion keeps its own full-screen step and is not folded into the fog.
    VolumeParameter<bool> debug{"debug", false};
    VolumeParameter<float> radius{"radius", 0.1f, 0.01f, 0.5f};
    // The default lies below the range and stands until a volume sets a value.
    VolumeParameter<float> power{"power", 0.0f, 1.0f, 4.0f};
    VolumeParameter<float> distance{"distance", 1.0f, 0.1f, 4.0f};
    VolumeParameter<int> downsample{"downsample", 2, 1, 4};

    // The base class gets the members' addresses, so a parameter added above must be listed here
    // too.
    Occlusion() { Register({&on, &debug, &radius, &power, &distance, &downsample}); }
    std::string_view name() const override { return "Occlusion"; }
    bool IsActive() const override { return on.value(); }
};

class HeightFog final : public PostStackComponent<HeightFog> {
public:
    VolumeParameter<bool> on{"on", false};
    VolumeParameter<engine::Color> color{"color", engine::Color::White()};
    VolumeParameter<bool> lit{"lit", true};
    VolumeParameter<float> heightOffset{"heightOffset", 0.0f};
    VolumeParameter<float> heightFalloff{"heightFalloff", 1.0f, 0.1f, 8.0f};
    // While on, the fog does not take over the occlusion's multiply, and both passes run in full.
    VolumeParameter<bool> shadows{"shadows", false};
    VolumeParameter<int> downsample{"downsample", 2, 1, 4};

    HeightFog() { Register({&on, &color, &lit, &heightOffset, &heightFalloff, &shadows, &downsample}); }
    std::string_view name() const override { return "HeightFog"; }
    bool IsActive() const override { return on.value(); }
};

// This effect's pass stands between the two foldable pairs, so switching it on separates neither;
// it only makes the chain longer.
class DepthOfField final : public PostStackComponent<DepthOfField> {
public:
    VolumeParameter<bool> on{"on", false};
    VolumeParameter<bool> debug{"debug", false};
    // The three focus values carry no bounds, unlike the radius below.
    VolumeParameter<float> focusDist{"focusDist", 10.0f};
    VolumeParameter<float> focusSize{"focusSize", 2.0f};
    VolumeParameter<float> focusFade{"focusFade", 2.0f};
    VolumeParameter<float> radius{"radius", 1.0f, 0.0f, 2.0f};
    VolumeParameter<int> downsample{"downsample", 2, 1, 4};

    DepthOfField() { Register({&on, &debug, &focusDist, &focusSize, &focusFade, &radius, &downsample}); }
    std::string_view name() const override { return "DepthOfField"; }
    bool IsActive() const override { return on.value(); }
};

class BloomDual final : public PostStackComponent<BloomDual> {
public:
    VolumeParameter<bool> on{"on", false};
    // While on, bloom keeps its own composite instead of leaving it to the motion blur.
    VolumeParameter<bool> debug{"debug", false};
    // When bloom is folded, this value is copied to the motion blur pass, whose shader then adds
    // the glow.
    VolumeParameter<float> intensity{"intensity", 1.0f, 0.0f, 10.0f};
    VolumeParameter<float> threshold{"threshold", 0.9f, 0.0f, 2.0f};
    VolumeParameter<float> softness{"softness", 0.1f, 0.0f, 10.0f};
    VolumeParameter<int> levels{"levels", 4, 2, 6};

    BloomDual() { Register({&on, &debug, &intensity, &threshold, &softness, &levels}); }
    std::string_view name() const override { return "BloomDual"; }
    bool IsActive() const override { return on.value(); }
};

class MotionBlur final : public PostStackComponent<MotionBlur> {
public:
    VolumeParameter<bool> on{"on", false};
    VolumeParameter<bool> debug{"debug", false};
    // The bounds are given per end of the range: both ends run from 0 to 1, and the default spans
    // it all.
    VolumeParameter<FloatRange> displayLevel{"displayLevel", FloatRange{0.0f, 1.0f}, FloatRange{0.0f, 0.0f}, FloatRange{1.0f, 1.0f}};
    VolumeParameter<float> intensity{"intensity", 0.5f, 0.0f, 1.0f};

    MotionBlur() { Register({&on, &debug, &displayLevel, &intensity}); }
    std::string_view name() const override { return "MotionBlur"; }
    // An intensity of 0 turns the effect off even while it is switched on, and bloom then has no
    // neighbour to fold into.
    bool IsActive() const override { return intensity.value() > 0.0f && on.value(); }
};

// A stack that holds all five.
void RegisterPostStackSettings(VolumeStack& stack);
// A component of the five by its name; none for another name.
std::unique_ptr<VolumeComponent> MakePostStackSettings(std::string_view name);

}  // namespace torvane::platform::render
