#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"

namespace torvane::platform::render {

namespace {

struct Registry {
    std::vector<MeshRenderer*> renderers;
    bool sorted = true;
};

// Never destroyed: renderers still alive at exit leave it after other statics are gone.
Registry& TheRegistry() {
    static auto* registry = new Registry();
    return *registry;
}

void Register(MeshRenderer* renderer) {
    TheRegistry().renderers.push_back(renderer);
    TheRegistry().sorted = false;
}

}  // namespace

MeshRenderer::MeshRenderer() { Register(this); }

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Behaviour(other), mesh(other.mesh), material(other.material), _propertySet(other._propertySet) {
    Register(this);
}

MeshRenderer::~MeshRenderer() { std::erase(TheRegistry().renderers, this); }

const std::vector<MeshRenderer*>& MeshRenderer::All() {
    Registry& registry = TheRegistry();
    if (!registry.sorted) {
        // Objects are walked in the order they were made and their components in the order
        // they were added; instance ids are handed out in that same order.
        std::sort(registry.renderers.begin(), registry.renderers.end(), [](const MeshRenderer* a, const MeshRenderer* b) {
            const int entityA = a->entity() ? a->entity()->instanceId() : 0;
            const int entityB = b->entity() ? b->entity()->instanceId() : 0;
            return entityA != entityB ? entityA < entityB : a->instanceId() < b->instanceId();
        });
        registry.sorted = true;
    }
    return registry.renderers;
}

}  // namespace torvane::platform::render
