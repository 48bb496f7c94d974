/*
 * Lists the five settings components twice, by type for a volume stack and by name for creation,
 * so a new effect has to be added to both functions.
 */
#include "platform/render/post/PostStackSettings.h"

namespace torvane::platform::render {

void RegisterPostStackSettings(VolumeStack& stack) {
    stack.Register<Occlusion>();
    stack.Register<HeightFog>();
    stack.Register<DepthOfField>();
    stack.Register<BloomDual>();
    stack.Register<MotionBlur>();
}

std::unique_ptr<VolumeComponent> MakePostStackSettings(std::string_view name) {
    // Names must match exactly, including case, and equal what name() answers.
    if (name == "Occlusion") return std::make_unique<Occlusion>();
    if (name == "HeightFog") return std::make_unique<HeightFog>();
    if (name == "DepthOfField") return std::make_unique<DepthOfField>();
    if (name == "BloomDual") return std::make_unique<BloomDual>();
    if (name == "MotionBlur") return std::make_unique<MotionBlur>();
    return nullptr;
}

}  // namespace torvane::platform::render
