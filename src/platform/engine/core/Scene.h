#pragma once

#include <string>
#include <vector>

namespace torvane::platform::engine {

class Entity;

enum class LoadSceneMode { Single, Additive };

// A value naming one scene of the run; it stays comparable after the scene is unloaded, when
// it is no longer loaded and has no objects.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : _handle(handle) {}

    // False for the default value and for handles never given out.
    bool IsValid() const;
    bool isLoaded() const;
    std::string name() const;
    int handle() const { return _handle; }

    // The top-level objects of the scene, in creation order.
    std::vector<Entity*> GetRootEntities() const;
    int rootCount() const;

    bool operator==(const Scene&) const = default;

private:
    int _handle = 0;
};

}  // namespace torvane::platform::engine
