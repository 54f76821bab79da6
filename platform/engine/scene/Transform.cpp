/*
 * Keeps the parent and child links of the object tree together with each object's local placement,
 * and works out world values on demand by walking up the parents, with nothing cached. A transform
 * without a parent sits in its scene's root list instead of a child list, so the parent pointer
 * and the matching list have to change together. Changes to placement, parent or sibling order end
 * in Changed(), which raises the generation that canvas layout compares. Reparenting also hands
 * the subtree to SceneGraph for its scene, the notifications and the activation.
 */
#include "platform/engine/scene/Transform.h"

#include <algorithm>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine {

Transform::Transform() {
    SetReceivesFrameCalls(false);
}

Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {}

void Transform::Changed() {
    SceneGraph::MarkChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return _children[static_cast<std::size_t>(index)];
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject* self = GetGameObject();
    if (!self) return;
    if (parent == _parent) return;
    // IsChildOf counts the object itself, so this one test refuses both self-parenting and loops.
    // A loop would make the upward walks, such as Rotation() and Root(), run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: an object cannot become a child of itself or of its own descendant");
        return;
    }
    Vector3 worldPosition, worldScale;
    float worldRotation = 0;
    // World values have to be read before the links change, since they are computed through the
    // current parents.
    if (worldPositionStays) {
        worldPosition = Position();
        worldRotation = Rotation();
        worldScale = LossyScale();
    }

    Transform* oldParent = _parent;
    // The transform must leave the list that holds it now, child list or scene roots, or it would
    // be listed twice.
    if (_parent) {
        std::erase(_parent->_children, this);
    } else if (self->_scene) {
        std::erase(self->_scene->_roots, this);
    }
    _parent = parent;
    Scene* scene = nullptr;
    if (parent) {
        parent->_children.push_back(this);
        scene = parent->GetGameObject()->_scene;
    } else {
        // A detached object stays in its own scene; one that has no scene yet joins the active
        // one.
        scene = self->_scene ? self->_scene : SceneGraph::ActiveScene();
        scene->_roots.push_back(this);
    }
    SceneGraph::SetSceneRecursive(self, scene);

    if (worldPositionStays) {
        float parentRotation = parent ? parent->Rotation() : 0.0f;
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // A parent scale of zero cannot be divided out, so the world scale is then taken over
        // unchanged.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        // World rotation 90 under a parent at 30 becomes local 60; world scale 2 under a parent
        // scale of 4 becomes 0.5.
        _localRotation = worldRotation - parentRotation;
        _localScale = {div(worldScale.x, parentScale.x), div(worldScale.y, parentScale.y),
                       div(worldScale.z, parentScale.z)};
        // Converts through the new parent's inverse matrix, so _parent must already be set here.
        SetPosition(worldPosition);
    }
    Changed();
    // Notifications and activation come last because they can run component callbacks, which
    // should find the links, scene and placement finished.
    SceneGraph::NotifyParentChanged(self, oldParent, parent);
    SceneGraph::RefreshActivation(self);
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (_parent) {
        list = &_parent->_children;
    } else if (GetGameObject() && GetGameObject()->_scene) {
        list = &GetGameObject()->_scene->_roots;
    }
    if (!list) return 0;
    auto it = std::find(list->begin(), list->end(), this);
    // An unlisted transform also yields 0, so 0 alone does not prove that it is the first sibling.
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list = nullptr;
    if (_parent) {
        list = &_parent->_children;
    } else if (GetGameObject() && GetGameObject()->_scene) {
        list = &GetGameObject()->_scene->_roots;
    }
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), this);
    if (it == list->end()) return;
    // Removal comes first, so the index counts among the remaining siblings: in A B C, moving A to
    // 1 gives B A C, and 2 or more makes it last.
    list->erase(it);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
    Changed();
    if (_parent) SceneGraph::NotifyChildrenChanged(_parent->GetGameObject());
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex, which turns this large number into the end of the
    // list.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

// Takes the first child that matches each segment and does not go back to try a later one of the
// same name: with two children called Panel, only the first is searched for Title. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* child : current->_children) {
            if (child->GetGameObject()->Name() == part) {
                next = child;
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

void Transform::SetLocalPosition(Vector3 position) {
    // An equal value returns early, so setting the same placement every frame does not raise the
    // generation and cause needless layout. Rotation and scale do the same.
    if (_localPosition == position) return;
    _localPosition = position;
    Changed();
}

void Transform::SetLocalRotation(float degrees) {
    if (_localRotation == degrees) return;
    _localRotation = degrees;
    Changed();
}

void Transform::SetLocalScale(Vector3 scale) {
    if (_localScale == scale) return;
    _localScale = scale;
    Changed();
}

Vector3 Transform::Position() const {
    // Uses the virtual getter, not the field, so that a subclass can supply its own local
    // position.
    Vector3 local = LocalPosition();
    return _parent ? _parent->TransformPoint(local) : local;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

float Transform::Rotation() const {
    float r = 0;
    // The sum is not wrapped: 200 under a parent at 200 gives 400.
    for (const Transform* t = this; t; t = t->_parent) r += t->_localRotation;
    return r;
}

void Transform::SetRotation(float degrees) {
    SetLocalRotation(degrees - (_parent ? _parent->Rotation() : 0.0f));
}

Vector3 Transform::LossyScale() const {
    Vector3 s = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent) s = Vector3::Scale(s, t->_localScale);
    return s;
}

Matrix4x4 Transform::LocalMatrix() const {
    return Matrix4x4::TRS(LocalPosition(), _localRotation, _localScale);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 m = LocalMatrix();
    // The parent's matrix stands on the left, so a point is placed by this transform first and by
    // its ancestors after that.
    return _parent ? _parent->LocalToWorldMatrix() * m : m;
}

}  // namespace Engine
