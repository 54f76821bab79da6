/*
 * Builds game objects around their transform and attaches further components to them, while
 * creation, cloning, lookup and activation are handed to SceneGraph. The constructor takes
 * ownership of the transform as the first component, and Attach appends the others behind it.
 * Attaching to an object already active in the hierarchy runs the Awake step and then the enable
 * step at once; on an inactive object neither is started here.
 */
#include "platform/engine/scene/GameObject.h"

#include <functional>
#include <typeinfo>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine {

GameObject::GameObject(std::string name, std::unique_ptr<Transform> transform) {
    SetName(std::move(name));
    transform->_gameObject = this;
    _transform = transform.get();
    // Cast once here, so that GetRectTransform stays a plain read.
    _rectTransform = dynamic_cast<RectTransform*>(_transform);
    _components.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return SceneGraph::CreateObject(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateUI(std::string name, Transform* parent) {
    return SceneGraph::CreateObject(std::move(name), parent, std::make_unique<RectTransform>());
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    return SceneGraph::InstantiateObject(original, parent, worldPositionStays);
}

GameObject* GameObject::Find(std::string_view name) {
    return SceneGraph::FindObject(name);
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return SceneGraph::FindObjectsWithTag(tag);
}

std::vector<Component*> GameObject::Components() const {
    std::vector<Component*> out;
    out.reserve(_components.size());
    for (auto& c : _components)
        if (!c->_destroyed) out.push_back(c.get());
    return out;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    SceneGraph::MarkChanged();
    SceneGraph::RefreshActivation(this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject.SetLayer: a layer is a number from 0 to 31");
        return;
    }
    _layer = layer;
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    // A layer outside 0..31 changes nothing, but is logged once for each object in the subtree.
    for (auto* child : _transform->Children()) child->GetGameObject()->SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Taken before the move below empties the unique_ptr.
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    SceneGraph::MarkChanged();
    if (_activeInHierarchy) {
        // Awake can run code that destroys this component, deactivates the object or switches the
        // component off, so all three are checked again before enabling. The weak reference is
        // tested first because raw must not be dereferenced once the component is gone.
        WeakRef<Component> alive(raw);
        SceneGraph::Awake(raw);
        if (alive && _activeInHierarchy && raw->IsEnabled()) SceneGraph::EnterEnabled(raw);
    }
}

}  // namespace Engine
