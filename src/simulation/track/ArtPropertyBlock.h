#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Vector4.h"

namespace torvane {

// The per-draw material values of an instanced draw: named arrays that the art shader reads
// per instance. Setting an array copies it in, replacing any earlier one of that name.
class ArtPropertyBlock {
public:
    using Matrix4x4 = platform::engine::Matrix4x4;
    using Vector4 = platform::engine::Vector4;

    void SetMatrixArray(std::string_view name, std::span<const Matrix4x4> values);
    void SetVectorArray(std::string_view name, std::span<const Vector4> values);

    // Empty when no array of that name was set.
    std::span<const Matrix4x4> GetMatrixArray(std::string_view name) const;
    std::span<const Vector4> GetVectorArray(std::string_view name) const;

    void Clear();

private:
    std::map<std::string, std::vector<Matrix4x4>, std::less<>> _matrixArrays;
    std::map<std::string, std::vector<Vector4>, std::less<>> _vectorArrays;
};

}  // namespace torvane
