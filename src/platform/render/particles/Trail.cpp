/*
 * Turns the path of a moving object into a flat ribbon mesh. Each LateUpdate ages the points,
 * drops the expired ones, may add one at the current pose, and then rebuilds the whole mesh from
 * what remains. The mesh is shared with a renderer on a separate entity, which Awake creates and
 * OnDestroy removes.
 */
#include "platform/render/particles/Trail.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace torvane::platform::render {

using engine::Vector3;

void Trail::Awake() {
    _mesh = std::make_shared<Mesh>("Trail");
    engine::Entity* drawn = engine::Entity::Create(entity()->name() + " Trail");
    auto* renderer = drawn->AddComponent<MeshRenderer>();
    renderer->mesh = _mesh;
    renderer->material = Material(Shader::Unlit(), "Trail");
    _renderer = renderer;
}

void Trail::Clear() {
    _points.clear();
    if (_mesh) _mesh->Clear();
}

void Trail::Advance(float deltaTime) {
    for (Point& point : _points) point.age += deltaTime;
    // All points age alike and are appended in order, so the oldest leave from the front.
    std::erase_if(_points, [this](const Point& point) { return point.age >= lifetime; });
    if (emitting) {
        const engine::Transform* pose = transform();
        const Vector3 position = pose->position();
        // An emptied list also starts a piece, which covers Clear and full expiry during emission.
        const bool starts = !_wasEmitting || _points.empty();
        if (starts || (position - _points.back().position).Magnitude() >= minVertexDistance) {
            _points.push_back({position, pose->right(), 0.0f, starts});
        }
    }
    _wasEmitting = emitting;
    Rebuild();
}

void Trail::Rebuild() {
    if (!_mesh) return;
    _mesh->Clear();
    // One point makes no quad; the mesh stays empty.
    if (_points.size() < 2) return;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<engine::Color32> colours;
    std::vector<std::uint32_t> indices;
    // Lifted a little off the ground so the road does not hide it.
    const Vector3 lift(0.0f, 0.02f, 0.0f);
    for (const Point& point : _points) {
        // Two vertices per point, left then right, so point i owns vertices 2i and 2i + 1.
        positions.push_back(point.position - point.right * (width * 0.5f) + lift);
        positions.push_back(point.position + point.right * (width * 0.5f) + lift);
        normals.push_back(Vector3::Up());
        normals.push_back(Vector3::Up());
        engine::Color faded = color;
        faded.a *= 1.0f - std::clamp(point.age / lifetime, 0.0f, 1.0f);
        colours.emplace_back(faded);
        colours.emplace_back(faded);
    }
    for (std::size_t i = 1; i < _points.size(); ++i) {
        if (_points[i].starts) continue;
        // For i = 2, a is 2: the triangles 2, 3, 5 and 2, 5, 4 join points 1 and 2.
        const auto a = static_cast<std::uint32_t>(2 * (i - 1));
        for (std::uint32_t index : {a, a + 1, a + 3, a, a + 3, a + 2}) indices.push_back(index);
    }
    _mesh->SetPositions(std::move(positions));
    _mesh->SetNormals(std::move(normals));
    _mesh->SetColors(std::move(colours));
    _mesh->SetIndices(std::move(indices));
}

void Trail::LateUpdate() { Advance(engine::Time::deltaTime()); }

void Trail::OnDestroy() {
    if (auto* renderer = _renderer.Get()) engine::Object::Destroy(renderer->entity());
}

}  // namespace torvane::platform::render
