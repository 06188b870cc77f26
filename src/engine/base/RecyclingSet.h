#pragma once
// A std::set of pointers that keeps the nodes of what it lets go and builds
// its next members in them: a set refilled on frames where nothing else
// happens (the board's hint group on an idle screen) then allocates nothing
// once it has held as many members as it will. keepNodes() makes the nodes
// ahead of time.
//
// It is a std::set (it converts to one and is read like one); only clear()
// and insert() are its own, so call those through this type. Members
// removed with erase() go for good.
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class RecyclingSet : public std::set<T*> {
    using Base = std::set<T*>;

public:
    using typename Base::iterator;
    using typename Base::node_type;
    using typename Base::value_type;

    // Empties the set; its nodes are kept for later insertions.
    void clear() {
        while (!Base::empty()) _spare.push_back(Base::extract(Base::begin()));
    }

    std::pair<iterator, bool> insert(T* value) {
        if (_spare.empty() || Base::count(value)) return Base::insert(value);
        node_type node = std::move(_spare.back());
        _spare.pop_back();
        node.value() = value;
        auto result = Base::insert(std::move(node));
        return {result.position, result.inserted};
    }

    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(*first);
    }

    // Makes sure `count` members fit without allocating (the set's own
    // members count).
    void keepNodes(size_t count) {
        if (_spare.capacity() < count) _spare.reserve(count);
        // Placeholder keys, never looked through: only the nodes are wanted.
        Base made;
        for (size_t n = Base::size() + _spare.size(); n < count; ++n)
            made.insert(reinterpret_cast<T*>(static_cast<uintptr_t>(n + 1) * alignof(T)));
        while (!made.empty()) _spare.push_back(made.extract(made.begin()));
    }

    // Nodes held for later insertions.
    size_t spareNodes() const { return _spare.size(); }

private:
    std::vector<node_type> _spare;
};

}  // namespace eng
