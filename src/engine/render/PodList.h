#pragma once
// A growable array of a trivially copyable type for the renderer's vertex
// and index lists: it appends by copying bytes and leaves what it makes room
// for unwritten. (std::vector constructs every vertex it grows by, field by
// field, since the vertex's member initialisers make it a non-trivial type:
// a pop's thousands of spark quads paid more for that than for the copy.)
// Clearing keeps the storage, so frames after the first allocate nothing.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace eng {

template <class T>
class PodList {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "a PodList holds plain bytes");

public:
    PodList() = default;
    PodList(const PodList&) = delete;
    PodList& operator=(const PodList&) = delete;
    PodList(PodList&& o) noexcept { swap(o); }
    PodList& operator=(PodList&& o) noexcept {
        swap(o);
        return *this;
    }
    ~PodList() { ::operator delete(_data); }

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    size_t capacity() const { return _capacity; }
    T* data() { return _data; }
    const T* data() const { return _data; }
    T& operator[](size_t i) { return _data[i]; }
    const T& operator[](size_t i) const { return _data[i]; }
    const T* begin() const { return _data; }
    const T* end() const { return _data + _size; }

    void clear() { _size = 0; }
    // Drops the items from n on (nothing when n is not below size()).
    void truncate(size_t n) { _size = std::min(_size, n); }
    void reserve(size_t n) {
        if (n > _capacity) reallocate(n);
    }
    // Room for n more items at the end, to be written by the caller.
    T* extend(size_t n) {
        if (n > _capacity - _size) reallocate(std::max(_size + n, _capacity * 2));
        T* at = _data + _size;
        _size += n;
        return at;
    }
    void append(const T* items, size_t n) {
        if (n) std::memcpy(extend(n), items, n * sizeof(T));
    }

private:
    void reallocate(size_t capacity) {
        T* data = static_cast<T*>(::operator new(capacity * sizeof(T)));
        if (_size) std::memcpy(data, _data, _size * sizeof(T));
        ::operator delete(_data);
        _data = data;
        _capacity = capacity;
    }
    void swap(PodList& o) noexcept {
        std::swap(_data, o._data);
        std::swap(_size, o._size);
        std::swap(_capacity, o._capacity);
    }

    T* _data = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

}  // namespace eng
