#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "simulation/track/BuiltTrack.h"
#include "simulation/track/ITrackArtDrawer.h"

namespace torvane {

// The track art's batches as plain meshes: each instance is placed on the CPU from its batch's
// arrays (its distance along the track picks the cross-section, its offset is lateral in road
// half-widths, up, and along) and drawn as a simple shape chosen by the art's mesh name. The
// batches come every frame; what arrives in a new frame replaces the last frame's.
class SceneArtDrawer final : public ITrackArtDrawer {
public:
    struct Piece {
        std::shared_ptr<const platform::render::Mesh> mesh;
        const platform::render::Material* material = nullptr;
        platform::engine::Matrix4x4 model;
    };

    explicit SceneArtDrawer(std::shared_ptr<const BuiltTrack> track);

    void DrawMeshInstanced(const std::string& mesh, const std::string& material,
                           std::span<const platform::engine::Matrix4x4> instanceMatrices, const ArtPropertyBlock& properties,
                           const ArtDrawSettings& settings) override;

    const std::vector<Piece>& Pieces() const { return _pieces; }

private:
    struct Shape {
        std::shared_ptr<const platform::render::Mesh> mesh;
        platform::render::Material material;
        // The shape's own size and lift inside an instance, before the instance's scale.
        platform::engine::Matrix4x4 local;
    };

    const Shape& ShapeFor(const std::string& mesh) const;
    const TrackSection* SectionAt(float distance) const;

    std::shared_ptr<const BuiltTrack> _track;
    std::vector<Shape> _shapes;
    std::vector<Piece> _pieces;
    int _frame = -1;
};

}  // namespace torvane
