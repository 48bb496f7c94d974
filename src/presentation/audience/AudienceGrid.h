#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {

// Lays out a stand's seats: rows step back along -x and up along y, seats spread along z,
// each nudged along its row by a random share of the alignment factor.
class AudienceGrid final : public platform::engine::Behaviour {
public:
    int _rowCount = 1;
    float _rowHeight = 1.0f;
    float _rowDepth = 1.0f;
    int _meshesPerRow = 20;
    float _meshWidth = 1.0f;
    float _alignmentFactor = 0.2f;

    const std::vector<platform::engine::Transform*>& Grid() const { return _gridElements; }

    void CreateGrid();
    void ClearGrid();

private:
    std::vector<platform::engine::Transform*> _gridElements;
};

}  // namespace torvane
