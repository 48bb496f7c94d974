#pragma once

#include <algorithm>
#include <concepts>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace torvane {

// What a FiniteArray holds: a pointer or shared handle, so that comparing two of them
// asks whether they are the same object.
template <typename T>
concept ObjectHandle = std::is_pointer_v<T> || requires(const T& handle) {
    handle.get();
    { handle == handle } -> std::convertible_to<bool>;
};

// A bounded array filled in order, cleared and refilled each step without allocating.
template <ObjectHandle T>
class FiniteArray {
public:
    explicit FiniteArray(int size) : _arr(CheckedSize(size)) {}

    // The number of elements added since the last Clear, not the capacity.
    int Length() const { return _index; }

    // Only the capacity bounds the index: slots past Length hold null.
    const T& operator[](int i) const {
        if (i < 0 || i >= Capacity()) throw std::out_of_range("Index was outside the bounds of the array.");
        return _arr[static_cast<std::size_t>(i)];
    }

    void Add(T obj) {
        if (_index >= Capacity()) throw std::out_of_range("The finite array is full.");
        _arr[static_cast<std::size_t>(_index++)] = std::move(obj);
    }

    void Clear() {
        _index = 0;
        std::fill(_arr.begin(), _arr.end(), T{});
    }

    // True when one of the first Length elements is that very object.
    bool Contains(const T& value) const { return std::find(_arr.begin(), _arr.begin() + _index, value) != _arr.begin() + _index; }

private:
    static std::size_t CheckedSize(int size) {
        if (size < 0) throw std::invalid_argument("A finite array cannot have a negative size.");
        return static_cast<std::size_t>(size);
    }

    int Capacity() const { return static_cast<int>(_arr.size()); }

    std::vector<T> _arr;
    int _index = 0;
};

}  // namespace torvane
