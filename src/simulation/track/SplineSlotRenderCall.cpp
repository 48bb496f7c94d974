/*
 * Collects up to a fixed number of mesh instances in parallel arrays and hands them to a drawer as
 * one instanced draw. AddInstance writes slot count of each array and then raises count, so equal
 * indexes describe the same instance. Reset only sets count back to zero, so old values stay in
 * the arrays until they are overwritten.
 */
#include "simulation/track/SplineSlotRenderCall.h"

#include <span>

#include "platform/engine/math/Quaternion.h"

namespace torvane {

using platform::engine::Quaternion;

// The header declares buffer ahead of the other three arrays, so its size is settled before they
// take it; reordering those members would break this. A zero or negative maximum gives a capacity
// of zero, and AddInstance then drops every instance.
SplineSlotRenderCall::SplineSlotRenderCall(std::string newMesh, std::string newMaterial, int bufferMaxSize)
    : mesh(std::move(newMesh)),
      material(std::move(newMaterial)),
      buffer(static_cast<std::size_t>(bufferMaxSize > 0 ? bufferMaxSize : 0)),
      baseTransformBuffer(buffer.size()),
      bezierDataBuffer(buffer.size()),
      distanceBuffer(buffer.size()) {}

void SplineSlotRenderCall::Reset(std::string newMesh, std::string newMaterial) {
    count = 0;
    mesh = std::move(newMesh);
    material = std::move(newMaterial);
}

void SplineSlotRenderCall::AddInstance(Vector4 start, Vector4 startTangent, Vector4 endTangent, Vector4 end, Vector4 distance,
                                       Vector3 offset, Vector3 rotationEuler, Vector3 scale) {
    if (count >= Capacity()) {
        return;
    }
    const auto index = static_cast<std::size_t>(count);
    // Every instance gets the same draw matrix; the shader places the geometry from the arrays.
    buffer[index] = Matrix4x4::Scale(Vector3(1000.0f, 1000.0f, 1000.0f));
    baseTransformBuffer[index] = Matrix4x4::TRS(offset, Quaternion::Euler(rotationEuler), scale);
    // The rows follow the order along the curve: start, start tangent, end tangent, end.
    Matrix4x4 bezier;
    bezier.SetRow(0, start);
    bezier.SetRow(1, startTangent);
    bezier.SetRow(2, endTangent);
    bezier.SetRow(3, end);
    bezierDataBuffer[index] = bezier;
    distanceBuffer[index] = distance;
    ++count;
}

void SplineSlotRenderCall::Draw(ITrackArtDrawer& drawer) {
    // The arrays are passed at full capacity, so entries past count may be left from an earlier
    // batch. The length of the matrix span below is what limits the draw to the current instances.
    propertyBuffet.SetMatrixArray(kBezierData, bezierDataBuffer);
    propertyBuffet.SetMatrixArray(kBaseTransform, baseTransformBuffer);
    propertyBuffet.SetVectorArray(kDistances, distanceBuffer);
    drawer.DrawMeshInstanced(mesh, material, std::span<const Matrix4x4>(buffer.data(), static_cast<std::size_t>(count)), propertyBuffet,
                             ArtDrawSettings{});
}

}  // namespace torvane
