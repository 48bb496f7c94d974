/*
 * Keeps the named matrix and vector arrays in two separate maps, so one name can hold an array of
 * each kind. The getters return views into that storage, not copies, so a view must not be used
 * after its name is set again or the block is cleared.
 */
#include "simulation/track/ArtPropertyBlock.h"

namespace torvane {

void ArtPropertyBlock::SetMatrixArray(std::string_view name, std::span<const Matrix4x4> values) {
    auto found = _matrixArrays.find(name);
    if (found == _matrixArrays.end()) {
        // The transparent std::less<> lets find take the view as it is; a std::string key is built
        // only for a new name.
        found = _matrixArrays.emplace(std::string(name), std::vector<Matrix4x4>()).first;
    }
    found->second.assign(values.begin(), values.end());
}

void ArtPropertyBlock::SetVectorArray(std::string_view name, std::span<const Vector4> values) {
    auto found = _vectorArrays.find(name);
    if (found == _vectorArrays.end()) {
        found = _vectorArrays.emplace(std::string(name), std::vector<Vector4>()).first;
    }
    found->second.assign(values.begin(), values.end());
}

std::span<const ArtPropertyBlock::Matrix4x4> ArtPropertyBlock::GetMatrixArray(std::string_view name) const {
    const auto found = _matrixArrays.find(name);
    return found == _matrixArrays.end() ? std::span<const Matrix4x4>() : std::span<const Matrix4x4>(found->second);
}

std::span<const ArtPropertyBlock::Vector4> ArtPropertyBlock::GetVectorArray(std::string_view name) const {
    const auto found = _vectorArrays.find(name);
    return found == _vectorArrays.end() ? std::span<const Vector4>() : std::span<const Vector4>(found->second);
}

void ArtPropertyBlock::Clear() {
    _matrixArrays.clear();
    _vectorArrays.clear();
}

}  // namespace torvane
