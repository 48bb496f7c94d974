/*
 * Creates one seat object per cell of the grid, in the grid's own frame, and keeps the seats'
 * transforms for placing people. Creating starts by clearing, so a second call replaces the seats.
 * Clearing destroys every child of this transform, not just seats, so other children must be added
 * after the grid is created.
 */
#include "presentation/audience/AudienceGrid.h"

#include <string>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/services/Random.h"
#include "presentation/audience/AudienceSeat.h"

namespace torvane {

using platform::engine::Entity;
using platform::engine::Matrix4x4;
using platform::engine::Vector3;

void AudienceGrid::CreateGrid() {
    ClearGrid();
    for (int i = 0; i < _rowCount; ++i) {
        for (int j = 0; j < _meshesPerRow; ++j) {
            const float jitter = platform::engine::Random::Range(-_alignmentFactor, _alignmentFactor);
            // With 20 seats of width 1, z runs from -10 to 9 before the jitter, which is a share
            // of the seat width.
            const Vector3 offset(-_rowDepth * static_cast<float>(i), _rowHeight * static_cast<float>(i),
                                 _meshWidth * (static_cast<float>(j) - static_cast<float>(_meshesPerRow) * 0.5f + jitter));
            const Matrix4x4 world = transform()->localToWorldMatrix() * Matrix4x4::Translate(offset);
            Entity* seat = Entity::Create("AudienceGridPosition" + std::to_string(i) + "," + std::to_string(j));
            seat->transform()->SetPosition(world.MultiplyPoint3x4(Vector3::Zero()));
            seat->transform()->SetRotation(transform()->rotation());
            seat->transform()->SetParent(transform(), true);
            seat->AddComponent<AudienceSeat>();
            _gridElements.push_back(seat->transform());
        }
    }
}

void AudienceGrid::ClearGrid() {
    // Counts down because immediate destruction shortens the child list, and the lower indices
    // stay valid.
    for (int child = transform()->childCount() - 1; child >= 0; --child) {
        platform::engine::Object::DestroyImmediate(transform()->GetChild(child)->entity());
    }
    _gridElements.clear();
}

}  // namespace torvane
