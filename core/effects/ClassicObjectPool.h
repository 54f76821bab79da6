#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace PixelArtCore::Common {

// Recycles view objects by key. Idle objects stay active and only move under
// the pool's container; new ones are copied from the template object.
template <class T>
class ClassicObjectPool : public Engine::Behaviour {
public:
    ClassicObjectPool() = default;
    ClassicObjectPool(const ClassicObjectPool&) = delete;

    // Scene settings: the parent of idle objects and the template new objects are copied from.
    void SetPoolContainer(Engine::Transform* container) { _poolContainer = container; }
    void SetPrefab(Engine::GameObject* prefab) { _prefab = prefab; }
    Engine::Transform* PoolContainer() const { return _poolContainer.Get(); }

    // The first idle object of the key, or a new copy of the template. Nothing when the
    // template is missing or does not carry a T.
    T* GetObject(std::string_view key) {
        auto& idle = _poolDictionary[std::string(key)];
        while (!idle.empty()) {
            Engine::WeakRef<T> first = idle.front();
            idle.pop_front();
            // An object destroyed while idle (its scene went away) cannot be reused.
            if (T* object = first.Get(); object && !object->IsDestroyPending()) return object;
        }
        Engine::GameObject* prefab = _prefab.Get();
        if (!prefab) return nullptr;
        Engine::GameObject* copy = Engine::GameObject::Instantiate(prefab, _poolContainer.Get());
        if (!copy) return nullptr;
        if (!copy->ActiveSelf()) copy->SetActive(true);
        return copy->GetComponent<T>();
    }

    void PutObject(std::string_view key, T* object) {
        if (Engine::Application::IsQuitRequested()) _quiting = true;
        if (_quiting || !object) return;
        if (key.empty()) {
            Engine::Log::Info("empty key");
            Engine::Object::Destroy(object->GetGameObject());
            return;
        }
        _poolDictionary[std::string(key)].push_back(Engine::WeakRef<T>(object));
    }

    // Puts `transform` under `parent`, or back under the pool's container when there is none.
    void SetParent(Engine::Transform* transform, Engine::Transform* parent = nullptr) {
        if (!transform) return;
        transform->SetParent(parent ? parent : _poolContainer.Get(), false);
    }

    // The application is quitting (also noticed from the app's quit request): returned
    // objects are ignored from now on.
    void OnApplicationQuit() { _quiting = true; }
    bool IsQuitting() const { return _quiting; }

    std::size_t IdleCount(std::string_view key) const {
        auto it = _poolDictionary.find(std::string(key));
        return it == _poolDictionary.end() ? 0 : it->second.size();
    }

private:
    std::unordered_map<std::string, std::deque<Engine::WeakRef<T>>> _poolDictionary;
    Engine::WeakRef<Engine::Transform> _poolContainer;
    Engine::WeakRef<Engine::GameObject> _prefab;
    bool _quiting = false;
};

}  // namespace PixelArtCore::Common
