#pragma once

#include <memory>
#include <string>

#include "platform/render/CustomCameraRender.h"
#include "presentation/scene/ScenePostStack.h"

namespace torvane {

// On a menu scene's camera (the podium, the garage): draws it with the look of its scene's
// folder under data/ (its "Volumes.json") through the scene pass, every mesh renderer of the
// camera's layers under the scene's effects.
class ScenePostStackCamera final : public platform::render::CustomCameraRender {
public:
    // What scene cameras loaded from now on take: the program's quality and allowed effects.
    static ScenePostStack::Options& DefaultOptions();

    // The scene's look for cameras of that role ("podium", "garage").
    void Load(const std::string& sceneFolder, const std::string& role);
    const ScenePostStack* look() const { return _look.get(); }
    const std::string& role() const { return _role; }

    void RenderCamera(platform::render::Renderer& renderer, platform::render::Camera& camera) override;

private:
    std::unique_ptr<ScenePostStack> _look;
    std::string _role;
};

}  // namespace torvane
