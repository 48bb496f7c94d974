#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"
#include "simulation/track/ArtPropertyBlock.h"
#include "simulation/track/ITrackArtDrawer.h"

namespace torvane {

// One instanced batch of one art object for one frame. Each instance carries its segment's
// four Bezier control rows, its placement inside the segment and the segment's distances.
class SplineSlotRenderCall {
public:
    using Matrix4x4 = platform::engine::Matrix4x4;
    using Vector3 = platform::engine::Vector3;
    using Vector4 = platform::engine::Vector4;

    // The names under which the shader reads the per-instance arrays.
    static constexpr const char* kBezierData = "bezierData";
    static constexpr const char* kBaseTransform = "baseTransform";
    static constexpr const char* kDistances = "distances";

    SplineSlotRenderCall(std::string newMesh, std::string newMaterial, int bufferMaxSize);

    // An empty batch of another mesh and material, keeping the buffers.
    void Reset(std::string newMesh, std::string newMaterial);

    // Instances beyond the capacity are dropped without notice.
    void AddInstance(Vector4 start, Vector4 startTangent, Vector4 endTangent, Vector4 end, Vector4 distance, Vector3 offset,
                     Vector3 rotationEuler, Vector3 scale);
    // Hands the three arrays to the property block once, then draws the first count instances.
    void Draw(ITrackArtDrawer& drawer);

    std::int32_t Count() const { return count; }
    int Capacity() const { return static_cast<int>(buffer.size()); }
    const std::string& Mesh() const { return mesh; }
    const std::string& Material() const { return material; }
    const ArtPropertyBlock& PropertyBlock() const { return propertyBuffet; }
    const std::vector<Matrix4x4>& Buffer() const { return buffer; }
    const std::vector<Matrix4x4>& BaseTransformBuffer() const { return baseTransformBuffer; }
    const std::vector<Matrix4x4>& BezierDataBuffer() const { return bezierDataBuffer; }
    const std::vector<Vector4>& DistanceBuffer() const { return distanceBuffer; }

private:
    std::int32_t count = 0;
    std::string mesh;
    std::string material;
    ArtPropertyBlock propertyBuffet;
    std::vector<Matrix4x4> buffer;
    std::vector<Matrix4x4> baseTransformBuffer;
    std::vector<Matrix4x4> bezierDataBuffer;
    std::vector<Vector4> distanceBuffer;
};

}  // namespace torvane
