#pragma once

#include <functional>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/EventInterfaces.h"

namespace Engine::UI {

// Sends events to handler components.
class ExecuteEvents {
public:
    // Calls `fn` on every active and enabled component of `target` that implements T.
    // Returns whether there was one.
    template <class T>
    static bool Execute(GameObject* target, const std::function<void(T&)>& fn) {
        if (!target || !target->ActiveInHierarchy()) return false;
        bool any = false;
        for (T* handler : Handlers<T>(target)) {
            auto* component = dynamic_cast<Component*>(handler);
            if (!component || !component->IsActiveAndEnabled() || component->IsDestroyPending()) continue;
            any = true;
            fn(*handler);
        }
        return any;
    }
    // The object itself or its nearest ancestor that can handle T, or nullptr.
    template <class T>
    static GameObject* GetEventHandler(GameObject* start) {
        for (Transform* t = start ? start->GetTransform() : nullptr; t; t = t->Parent())
            if (CanHandle<T>(t->GetGameObject())) return t->GetGameObject();
        return nullptr;
    }
    // Execute on the first handler up the hierarchy; returns the object that handled it.
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* start, const std::function<void(T&)>& fn) {
        GameObject* target = GetEventHandler<T>(start);
        if (target) Execute<T>(target, fn);
        return target;
    }
    template <class T>
    static bool CanHandle(GameObject* target) {
        if (!target || !target->ActiveInHierarchy()) return false;
        for (T* handler : Handlers<T>(target)) {
            auto* component = dynamic_cast<Component*>(handler);
            if (component && component->IsActiveAndEnabled() && !component->IsDestroyPending()) return true;
        }
        return false;
    }

private:
    template <class T>
    static std::vector<T*> Handlers(GameObject* target) {
        std::vector<T*> out;
        for (Component* c : target->Components())
            if (auto* h = dynamic_cast<T*>(c)) out.push_back(h);
        return out;
    }
};

}  // namespace Engine::UI
