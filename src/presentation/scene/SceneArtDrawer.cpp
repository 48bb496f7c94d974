/*
 * Turns batches of track art into a list of placed boxes for the current frame. A batch picks one
 * of the prebuilt shapes by the ending of its mesh name; each instance then finds a road section
 * by its distance and gets a matrix built from that section's axes. The list gathers the batches
 * of one frame and is emptied by the first batch that arrives under a new frame number.
 */
#include "presentation/scene/SceneArtDrawer.h"

#include <algorithm>

#include "platform/engine/core/Time.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/render/Shader.h"
#include "simulation/track/SplineSlotRenderCall.h"

namespace torvane {

using platform::engine::Color;
using platform::engine::Matrix4x4;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::engine::Vector4;
using platform::render::Material;
using platform::render::Mesh;
using platform::render::Shader;

namespace {

// Shapes by the last word of the art's mesh name; anything else is a grey block.
enum ShapeIndex { kBlock = 0, kLampPost, kCrowdStand, kRock, kCone };

Material LitMaterial(Color color) {
    Material material(Shader::Lit());
    material.SetColor(color);
    return material;
}

bool EndsWith(const std::string& text, const char* tail) {
    const std::string_view end(tail);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

SceneArtDrawer::SceneArtDrawer(std::shared_ptr<const BuiltTrack> track) : _track(std::move(track)) {
    const auto cube = Mesh::Cube();
    const auto box = [&](Color color, Vector3 size) {
        // The lift is half the height, so a cube centred on its origin rests on y = 0: the 6 high
        // post is raised by 3.
        return Shape{cube, LitMaterial(color), Matrix4x4::TRS(Vector3(0.0f, size.y * 0.5f, 0.0f), Quaternion::Identity(), size)};
    };
    // The order must match ShapeIndex, because ShapeFor indexes by it. Nothing is added later, so
    // the material pointers held by the pieces stay valid.
    _shapes.push_back(box(Color(0.55f, 0.55f, 0.55f, 1.0f), Vector3(1.0f, 1.0f, 1.0f)));
    _shapes.push_back(box(Color(0.35f, 0.36f, 0.4f, 1.0f), Vector3(0.25f, 6.0f, 0.25f)));
    _shapes.push_back(box(Color(0.2f, 0.35f, 0.75f, 1.0f), Vector3(3.0f, 2.5f, 8.0f)));
    _shapes.push_back(box(Color(0.45f, 0.38f, 0.3f, 1.0f), Vector3(2.0f, 1.4f, 1.8f)));
    _shapes.push_back(box(Color(1.0f, 0.45f, 0.05f, 1.0f), Vector3(0.4f, 0.7f, 0.4f)));
    _pieces.reserve(1024);
}

const SceneArtDrawer::Shape& SceneArtDrawer::ShapeFor(const std::string& mesh) const {
    if (EndsWith(mesh, "LampPost")) return _shapes[kLampPost];
    if (EndsWith(mesh, "CrowdStand")) return _shapes[kCrowdStand];
    if (EndsWith(mesh, "Rock")) return _shapes[kRock];
    if (EndsWith(mesh, "Cone")) return _shapes[kCone];
    return _shapes[kBlock];
}

const TrackSection* SceneArtDrawer::SectionAt(float distance) const {
    const auto& sections = _track->sections;
    if (sections.empty()) return nullptr;
    // Needs the sections in ascending distance. It takes the first one at or beyond the distance,
    // without interpolating: with sections at 0, 10 and 20, 12 gives the one at 20, and so does
    // 25.
    const auto found = std::lower_bound(sections.begin(), sections.end(), distance,
                                        [](const TrackSection& section, float d) { return section.distance < d; });
    return found == sections.end() ? &sections.back() : &*found;
}

void SceneArtDrawer::DrawMeshInstanced(const std::string& mesh, const std::string&, std::span<const Matrix4x4> instanceMatrices,
                                       const ArtPropertyBlock& properties, const ArtDrawSettings&) {
    // This comes before the track check, so old pieces go even when there is no track.
    if (const int frame = platform::engine::Time::frameCount(); frame != _frame) {
        _frame = frame;
        _pieces.clear();
    }
    if (!_track) return;
    const auto bases = properties.GetMatrixArray(SplineSlotRenderCall::kBaseTransform);
    const auto distances = properties.GetVectorArray(SplineSlotRenderCall::kDistances);
    // The shortest of the three arrays sets the count, so no index runs past its end.
    const std::size_t count = std::min({instanceMatrices.size(), bases.size(), distances.size()});
    const Shape& shape = ShapeFor(mesh);
    for (std::size_t i = 0; i < count; ++i) {
        Matrix4x4 base = bases[i];
        const Vector4 offset = base.GetColumn(3);
        const TrackSection* section = SectionAt(distances[i].x + offset.z);
        if (section == nullptr) continue;
        // The art's local y points down the road's up.
        const Vector3 position = section->Across(offset.x * section->halfWidth) - section->up * offset.y;
        // The offset is already in the position, so it is taken out of the base, which keeps its
        // rotation and scale. Left in, it would be applied twice.
        base.SetColumn(3, Vector4(0.0f, 0.0f, 0.0f, 1.0f));
        const Matrix4x4 frame = Matrix4x4::TRS(position, Quaternion::LookRotation(section->forward, section->up), Vector3::One());
        _pieces.push_back({shape.mesh, &shape.material, frame * base * shape.local});
    }
}

}  // namespace torvane
