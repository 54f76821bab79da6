#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/scene/Transform.h"

namespace Engine {

class Scene;

// A node of the scene: a name, an active flag, a layer (0..31), a tag, one
// transform and any number of components. Game objects are owned by the
// engine: create them with Create/CreateUI/Instantiate, remove them with
// Object::Destroy. Main thread only.
class GameObject final : public Object {
public:
    // A new active object under `parent` (or a root of the active scene) with a plain transform.
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a rectangle transform, for UI.
    static GameObject* CreateUI(std::string name, Transform* parent = nullptr);
    // A copy of `original` with its whole subtree and every copyable component.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    // The first active object with this name in any loaded scene.
    static GameObject* Find(std::string_view name);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;
    GameObject(const GameObject&) = delete;

    Transform* GetTransform() const { return _transform; }
    // nullptr when the object has a plain transform.
    RectTransform* GetRectTransform() const { return _rectTransform; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    Scene* GetScene() const { return _scene; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        static_assert(!std::is_base_of_v<Transform, T>, "every object has its transform already");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        if constexpr (std::is_copy_constructible_v<T>) {
            component->_cloner = [](const Component& c) -> std::unique_ptr<Component> {
                return std::make_unique<T>(static_cast<const T&>(c));
            };
        }
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
        return out;
    }
    // Depth-first from this object; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _transform->Children())
            if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = _transform; t; t = t->Parent()) {
            GameObject* go = t->GetGameObject();
            if (!includeInactive && !go->_activeInHierarchy) continue;
            if (auto* found = go->GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // Every component, the transform first.
    std::vector<Component*> Components() const;
    // The same without a copy; `f` must not add or remove components.
    template <class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : _components)
            if (!c->_destroyed) f(c.get());
    }

private:
    friend class SceneGraph;
    friend class Transform;
    friend class Object;

    GameObject(std::string name, std::unique_ptr<Transform> transform);

    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
        for (auto* child : _transform->Children()) child->GetGameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    RectTransform* _rectTransform = nullptr;
    Scene* _scene = nullptr;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _detached = false;  // being built by Instantiate: not yet in the hierarchy
    std::size_t _storeIndex = 0;
};

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}

}  // namespace Engine
