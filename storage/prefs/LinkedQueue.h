#pragma once

#include <cstddef>
#include <iterator>
#include <list>
#include <stdexcept>
#include <utility>

namespace MetaEngine::StorageData {

// A first-in-first-out queue over a doubly linked list, so that items can
// also be removed from the middle. Not synchronised: its owner locks.
template <class T>
class LinkedQueue {
public:
    void Enqueue(T item) { _items.push_back(std::move(item)); }

    T Dequeue() {
        ThrowIfEmpty();
        T item = std::move(_items.front());
        _items.pop_front();
        return item;
    }
    const T& Peek() const {
        ThrowIfEmpty();
        return _items.front();
    }

    std::size_t Count() const { return _items.size(); }

    // Removes the first item equal to `item`; false when there is none.
    bool Remove(const T& item) {
        for (auto it = _items.begin(); it != _items.end(); ++it) {
            if (*it == item) {
                _items.erase(it);
                return true;
            }
        }
        return false;
    }
    // Removes the item at `index`, counted from the head.
    void RemoveAt(std::size_t index) {
        if (index >= _items.size()) throw std::out_of_range("queue index out of range");
        _items.erase(std::next(_items.begin(), static_cast<std::ptrdiff_t>(index)));
    }
    bool Contains(const T& item) const {
        for (const auto& existing : _items)
            if (existing == item) return true;
        return false;
    }
    void Clear() { _items.clear(); }

    // Head to tail.
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }

private:
    void ThrowIfEmpty() const {
        if (_items.empty()) throw std::logic_error("queue is empty");
    }

    std::list<T> _items;
};

}  // namespace MetaEngine::StorageData
