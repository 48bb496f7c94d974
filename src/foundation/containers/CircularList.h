#pragma once

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace torvane {

// A ring of the most recent values: index 0 is the newest, 1 the one before, and so
// on. Once full, each Add overwrites the oldest. Allocates only when constructed.
template <typename T>
class CircularList {
public:
    explicit CircularList(int size) : _baseList(CheckedSize(size)) {}

    int Length() const { return _length; }

    void Add(T elem) {
        _baseList[index] = std::move(elem);
        index = (index + 1) % Capacity();
        _length = std::min(_length + 1, Capacity());
    }

    // Only the valid elements can be read or written: i in [0, Length).
    T& operator[](int i) { return _baseList[Slot(i)]; }
    const T& operator[](int i) const { return _baseList[Slot(i)]; }

    void Clear() {
        index = 0;
        _length = 0;
        std::fill(_baseList.begin(), _baseList.end(), T{});
    }

private:
    static std::size_t CheckedSize(int size) {
        if (size < 1) throw std::invalid_argument("A circular list needs at least one slot.");
        return static_cast<std::size_t>(size);
    }

    int Capacity() const { return static_cast<int>(_baseList.size()); }

    std::size_t Slot(int i) const {
        if (i < 0 || i >= _length) throw std::out_of_range("Index was outside the bounds of the array.");
        return static_cast<std::size_t>((index - 1 - i + Capacity()) % Capacity());
    }

    std::vector<T> _baseList;
    int index = 0;
    int _length = 0;
};

}  // namespace torvane
