/*
 * Gives particles the view position and up axis they face, from one static cache shared by the
 * three methods. An override wins outright; otherwise the cameras are searched at most once per
 * frame count.
 */
#include "platform/render/particles/ParticleView.h"

#include <optional>

#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"

namespace torvane::platform::render {

namespace {

struct Cache {
    std::optional<ParticleView> overridden;
    ParticleView found;
    int frame = -1;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

ParticleView ParticleView::Current() {
    Cache& cache = TheCache();
    if (cache.overridden) return *cache.overridden;
    const int frame = engine::Time::frameCount();
    if (cache.frame == frame) return cache.found;
    // Stamped before the search, so a frame without an active camera is not searched again and
    // keeps the last view found.
    cache.frame = frame;
    for (const Camera* camera : engine::Object::FindAllOfType<Camera>()) {
        if (!camera->isActiveAndEnabled()) continue;
        cache.found = {camera->transform()->position(), camera->transform()->up()};
        break;
    }
    return cache.found;
}

void ParticleView::Override(ParticleView view) { TheCache().overridden = view; }

void ParticleView::Release() {
    TheCache().overridden.reset();
    // Forces a new search even within the current frame.
    TheCache().frame = -1;
}

}  // namespace torvane::platform::render
