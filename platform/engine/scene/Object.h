#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace Engine {

class Object;

namespace Detail {
// Shared between an object and every weak handle to it; cleared when the object goes.
struct ObjectLife {
    Object* object = nullptr;
};
}  // namespace Detail

// Base of game objects and components: a name, a process-unique id and a
// life record that weak handles watch. Objects are owned by the engine; code
// keeps plain pointers within a frame and WeakRef across frames.
class Object {
public:
    Object();
    virtual ~Object();
    // A copy is a new object with the same name (used by Instantiate).
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    std::uint64_t InstanceId() const { return _instanceId; }

    // Marked by Destroy; the object still works until the end of the frame.
    bool IsDestroyPending() const { return _destroyPending; }

    // Deferred destruction: the object (a game object with its children and
    // components, or a single component) goes at the end of the current frame.
    static void Destroy(Object* object);
    // Destroys now. Not for use on an object whose callback is running.
    static void DestroyImmediate(Object* object);

    const std::shared_ptr<Detail::ObjectLife>& Life() const { return _life; }

protected:
    friend class SceneGraph;
    bool _destroyPending = false;

private:
    std::string _name;
    std::uint64_t _instanceId;
    std::shared_ptr<Detail::ObjectLife> _life;
};

// A handle that tells whether an object still exists. It turns empty when the
// object is destroyed (at the end of the frame for Destroy).
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}  // NOLINT: implicit like a pointer
    WeakRef(T* object) {        // NOLINT: implicit like a pointer
        if (object) {
            _life = static_cast<const Object*>(object)->Life();
            _ptr = object;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    WeakRef(const WeakRef<U>& other) : WeakRef(static_cast<T*>(other.Get())) {}  // NOLINT

    T* Get() const { return (_life && _life->object) ? _ptr : nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }
    friend bool operator==(const WeakRef& a, const WeakRef& b) { return a.Get() == b.Get(); }
    friend bool operator==(const WeakRef& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<Detail::ObjectLife> _life;
    T* _ptr = nullptr;
};

// Maps the objects of an original subtree to their copies during Instantiate,
// so that copied components can point at the copies instead of the originals.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { _map[original] = copy; }
    // The copy of `original` when it was part of the copied subtree, else `original`.
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        auto it = _map.find(static_cast<const Object*>(original));
        if (it == _map.end()) return original;
        return dynamic_cast<T*>(it->second);
    }
    template <class T>
    WeakRef<T> Remap(const WeakRef<T>& original) const {
        return WeakRef<T>(Remap(original.Get()));
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

}  // namespace Engine
