/*
 * Keeps track of which base camera is enabled and which overlay cameras lie over it. Cameras are
 * looked up by entity tag and sorted by their CameraStackData, and the overlay list is edited in
 * place inside the base camera's own data. Stack() is the way to that list: it answers null until
 * SetCamerasAuto or AddOverlay has enabled a base, so Clear, Remove and CurrentStack find nothing
 * to work on right after construction.
 */
#include "app/CameraStackManager.h"

#include <algorithm>

#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"

namespace torvane::app {

namespace {

bool IsOverlay(const platform::render::Camera& camera) {
    const auto* data = camera.entity()->GetComponent<CameraStackData>();
    return data && data->renderType == CameraStackData::RenderType::Overlay;
}

}  // namespace

CameraStackManager::CameraStackManager(platform::render::Camera& baseCamera) {
    _defaultCameraBase = CacheOf(baseCamera);
    _prevCameraBase = _defaultCameraBase;
    baseCamera.SetEnabled(false);
}

// Adds the stacking data when the camera has none, so that SetCamerasAuto can dereference Stack()
// directly after caching a base.
CameraStackManager::CameraCache CameraStackManager::CacheOf(platform::render::Camera& camera) {
    auto* data = camera.entity()->GetComponent<CameraStackData>();
    if (!data) data = camera.entity()->AddComponent<CameraStackData>();
    return {CameraRef(&camera), platform::engine::Ref<CameraStackData>(data)};
}

std::vector<CameraStackManager::CameraRef>* CameraStackManager::Stack() const {
    if (!_hasStack) return nullptr;
    auto* data = _prevCameraBase.Data.Get();
    return data ? &data->cameraStack : nullptr;
}

std::vector<CameraStackManager::CameraRef> CameraStackManager::CurrentStack() const {
    auto* stack = Stack();
    return stack ? *stack : std::vector<CameraRef>{};
}

void CameraStackManager::SetCamerasAuto(const std::vector<std::string>& cameraTags) {
    // The old list is emptied and the old base disabled while _prevCameraBase still names the
    // outgoing camera; its data would otherwise keep these overlays for the next time it becomes
    // the base.
    if (auto* stack = Stack()) stack->clear();
    if (auto* previous = _prevCameraBase.Camera.Get()) previous->SetEnabled(false);
    auto [bases, overlays] = GetCameras(cameraTags);
    // With bases A and B and overlay C found, A is enabled, B disabled and C stacked on A.
    if (bases.size() > 1) {
        Logger::LogError("more than one base camera detected");
        for (std::size_t extra = 1; extra < bases.size(); ++extra) bases[extra]->SetEnabled(false);
    }
    auto* base = bases.empty() ? _defaultCameraBase.Camera.Get() : bases.front().Get();
    if (!base) {
        _hasStack = false;
        return;
    }
    base->SetEnabled(true);
    _prevCameraBase = CacheOf(*base);
    _hasStack = true;
    auto& stack = *Stack();
    for (const auto& overlay : overlays) stack.push_back(overlay);
}

bool CameraStackManager::AddOverlay(const std::string& cameraTag) {
    // The default base is switched on even when no camera turns out to carry the tag.
    if (!Stack()) {
        auto* base = _defaultCameraBase.Camera.Get();
        if (!base) return false;
        base->SetEnabled(true);
        _prevCameraBase = _defaultCameraBase;
        _hasStack = true;
    }
    bool found = false;
    for (auto* entity : platform::engine::Entity::FindEntitiesWithTag(cameraTag)) {
        if (auto* camera = entity->GetComponent<platform::render::Camera>()) {
            Stack()->push_back(CameraRef(camera));
            found = true;
        }
    }
    return found;
}

std::pair<std::vector<CameraStackManager::CameraRef>, std::vector<CameraStackManager::CameraRef>> CameraStackManager::GetCameras(
    const std::vector<std::string>& cameraTags) const {
    std::vector<CameraRef> bases;
    std::vector<CameraRef> overlays;
    for (const auto& tag : cameraTags) {
        for (auto* entity : platform::engine::Entity::FindEntitiesWithTag(tag)) {
            auto* camera = entity->GetComponent<platform::render::Camera>();
            if (!camera) continue;
            (IsOverlay(*camera) ? overlays : bases).push_back(CameraRef(camera));
        }
    }
    return {std::move(bases), std::move(overlays)};
}

void CameraStackManager::Clear() {
    if (auto* stack = Stack()) stack->clear();
}

void CameraStackManager::Remove(const std::string& cameraTag) {
    auto* stack = Stack();
    if (!stack) return;
    // References to cameras that are gone are dropped along with the tagged ones; that test comes
    // first because the tag is read through the camera.
    std::erase_if(*stack, [&](const CameraRef& camera) { return !camera || camera->entity()->CompareTag(cameraTag); });
}

}  // namespace torvane::app
