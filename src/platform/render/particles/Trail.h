#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector3.h"
#include "platform/render/Mesh.h"

namespace torvane::platform::render {

class MeshRenderer;

// A ribbon left behind where this object went while emitting (skid marks): flat across the
// object's right axis, fading out over its lifetime, drawn through a mesh renderer of its own
// in world space. Stopping the emission breaks the ribbon; the next emission starts a new one.
class Trail final : public engine::ScriptBehaviour {
public:
    struct Point {
        engine::Vector3 position;
        engine::Vector3 right;
        float age = 0.0f;
        // The first point of a new piece: no quad joins it to the point before.
        bool starts = false;
    };

    bool emitting = false;
    float width = 0.25f;
    float lifetime = 3.0f;
    // A new point once the object has moved this far, metres.
    float minVertexDistance = 0.3f;
    engine::Color color{0.05f, 0.05f, 0.05f, 0.8f};

    void Clear();
    const std::vector<Point>& points() const { return _points; }
    const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
    void Advance(float deltaTime);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Rebuild();

    std::vector<Point> _points;
    std::shared_ptr<Mesh> _mesh;
    engine::Ref<MeshRenderer> _renderer;
    bool _wasEmitting = false;
};

}  // namespace torvane::platform::render
