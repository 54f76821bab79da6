/*
 * Supplies the non-inline parts of a component: the transform getters forward to the owning game
 * object, giving nullptr while unattached, and a changed enabled switch is reported to SceneGraph.
 */
#include "platform/engine/scene/Component.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine {

Component::Component() = default;

// A copy starts unattached and with a fresh lifecycle.
Component::Component(const Component& other) : Object(other), _receivesFrameCalls(other._receivesFrameCalls) {}

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return _gameObject ? _gameObject->GetTransform() : nullptr;
}

RectTransform* Component::GetRectTransform() const {
    return _gameObject ? _gameObject->GetRectTransform() : nullptr;
}

// Reads the cached state, so it is true from OnEnable until OnDisable.
bool Component::IsActiveAndEnabled() const {
    return _enabledState;
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Before attachment only the flag changes; GameObject::Attach reads it later through
    // IsEnabled.
    if (GetGameObject()) SceneGraph::ComponentEnableChanged(this);
}

}  // namespace Engine
