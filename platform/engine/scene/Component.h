#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/scene/Object.h"

namespace Engine {

class GameObject;
class Transform;
class RectTransform;

// A piece of behaviour or data attached to a game object.
//
// Lifecycle, all on the main thread:
//   Awake      once, when the component first finds its object active in the
//              hierarchy (at AddComponent if it already is);
//   OnEnable   every time it becomes active and enabled (after Awake);
//   Start      once, before its first Update (in the frame's update phase);
//   Update     every frame in the update phase while active and enabled;
//   LateUpdate every frame in the pre-late-update phase;
//   OnDisable  every time it stops being active and enabled, and before OnDestroy;
//   OnDestroy  once, when it is destroyed (only if Awake ran).
// An exception thrown by a hook is written to the log and the frame goes on.
//
// A component copies with Instantiate when it is copy-constructible; its
// copy then receives OnCloned with the original-to-copy map to fix references.
class Component : public Object {
public:
    Component();
    Component(const Component& other);
    ~Component() override;

    GameObject* GetGameObject() const { return _gameObject; }
    Transform* GetTransform() const;
    RectTransform* GetRectTransform() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    // Behaviours can be switched off; other components are always enabled.
    virtual bool IsEnabled() const { return true; }
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Bits that a subsystem derives once from the component's type and caches
    // here (for instance "is a graphic"), so per-frame walks need no casts.
    std::uint32_t TypeTags() const { return _typeTags; }
    void SetTypeTags(std::uint32_t tags) const { _typeTags = tags; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // After Instantiate copied this component (and the rest of the subtree).
    virtual void OnCloned(const CloneMap& map) { (void)map; }
    // Notifications from the hierarchy.
    virtual void OnTransformParentChanged() {}
    virtual void OnTransformChildrenChanged() {}

    // Components that never need Start/Update/LateUpdate calls (engine data
    // components) clear this in their constructor.
    void SetReceivesFrameCalls(bool value) { _receivesFrameCalls = value; }

private:
    friend class GameObject;
    friend class SceneGraph;
    friend class Transform;

    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* _gameObject = nullptr;
    Cloner _cloner = nullptr;
    bool _awoken = false;
    bool _enabledState = false;  // OnEnable ran and OnDisable has not
    bool _started = false;
    bool _receivesFrameCalls = true;
    bool _destroyed = false;
    int _updateSlot = -1;
    mutable std::uint32_t _typeTags = 0;
};

// A component with an enabled switch.
class Behaviour : public Component {
public:
    bool IsEnabled() const override { return _enabled; }
    void SetEnabled(bool enabled);

private:
    bool _enabled = true;
};

}  // namespace Engine
