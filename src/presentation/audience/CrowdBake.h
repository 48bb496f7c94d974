#pragma once

#include <memory>

#include "platform/render/Mesh.h"
#include "presentation/audience/AnimationSheet.h"

namespace torvane {

// The crowd's one figure and its baked clips, made by code: a seated person of five boxes
// (legs, torso, head, two arms) and one clip per AudienceAnimationType, each a few frames of
// the boxes turned about their joints, baked into an RGBA8 texture between the sheet's bounds.
struct CrowdBake {
    static constexpr int kFramesPerClip = 16;

    std::shared_ptr<const platform::render::Mesh> mesh;
    std::shared_ptr<const AnimationSheet> sheet;

    // Made once per process and shared.
    static const CrowdBake& Default();
    static CrowdBake Make();
};

}  // namespace torvane
