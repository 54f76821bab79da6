#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/PlayerLoop.h"

namespace MetaEngine {

// Raised when a frame-loop node with the wanted marker is not a child of the
// node searched.
class SystemNotFoundError : public std::runtime_error {
public:
    SystemNotFoundError() : std::runtime_error("System not found") {}
};

// Helpers that read and edit the engine's frame-loop tree. An empty child list
// stands for "no child list".
class PlayerLoopExtensions {
public:
    using ModifyPlayerLoop = std::function<void(Engine::PlayerLoopSystem&)>;

    // Reads the current tree, lets the callback change it, installs the result.
    // Nothing is installed when the callback throws.
    static void ModifyCurrentPlayerLoop(const ModifyPlayerLoop& modifyPlayerLoop);

    // The first direct child of `loop` whose marker is `type`; throws SystemNotFoundError.
    static Engine::PlayerLoopSystem& GetSystem(Engine::PlayerLoopSystem& loop, std::type_index type);
    static const Engine::PlayerLoopSystem& GetSystem(const Engine::PlayerLoopSystem& loop, std::type_index type);
    template <class T>
    static Engine::PlayerLoopSystem& GetSystem(Engine::PlayerLoopSystem& loop) {
        return GetSystem(loop, typeid(T));
    }
    template <class T>
    static const Engine::PlayerLoopSystem& GetSystem(const Engine::PlayerLoopSystem& loop) {
        return GetSystem(loop, typeid(T));
    }

    // Appends a node with marker `type`, callback `action` and no children.
    static void AddSystem(Engine::PlayerLoopSystem& loop, std::type_index type, std::function<void()> action);
    template <class T>
    static void AddSystem(Engine::PlayerLoopSystem& loop, std::function<void()> action) {
        AddSystem(loop, typeid(T), std::move(action));
    }

    // Removes every direct child with marker `type`; with `recursive`, also
    // from the children of every child that stays.
    static void RemoveSystem(Engine::PlayerLoopSystem& loop, std::type_index type, bool recursive);
    template <class T>
    static void RemoveSystem(Engine::PlayerLoopSystem& loop, bool recursive) {
        RemoveSystem(loop, typeid(T), recursive);
    }

    // A copy one longer with `value` last (a one-element array from an empty one).
    template <class T>
    static std::vector<T> Add(const std::vector<T>& array, T value) {
        std::vector<T> result;
        result.reserve(array.size() + 1);
        result.insert(result.end(), array.begin(), array.end());
        result.push_back(std::move(value));
        return result;
    }

    // A copy without the element at `index`; `array` unchanged when the index
    // is negative or past the end.
    template <class T>
    static std::vector<T> RemoveAt(const std::vector<T>& array, std::ptrdiff_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= array.size()) return array;
        std::vector<T> result;
        result.reserve(array.size() - 1);
        for (std::size_t i = 0; i < array.size(); ++i) {
            if (i != static_cast<std::size_t>(index)) result.push_back(array[i]);
        }
        return result;
    }
};

}  // namespace MetaEngine
