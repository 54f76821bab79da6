#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

// Place of a game object in the hierarchy and in space: parent, ordered
// children, and a local position, rotation about z (degrees, counter-clockwise)
// and scale. World space has y growing upwards. Every game object has exactly
// one transform (a RectTransform for UI objects), created with the object.
class Transform : public Component {
public:
    Transform();
    Transform(const Transform& other);  // copies the placement, not the hierarchy

    Transform* Parent() const { return _parent; }
    // Moves this object under `parent` (nullptr: a root of its scene), as the
    // last child. With worldPositionStays the world placement is kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // A descendant by name path ("Panel/Title"); nullptr when absent.
    Transform* Find(std::string_view path) const;

    virtual Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 position);
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale);

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    float Rotation() const;  // sum of the rotations up the chain
    void SetRotation(float degrees);
    Vector3 LossyScale() const;  // world scale, ignoring rotation shear

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().InverseAffine(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return WorldToLocalMatrix().MultiplyVector(v); }

protected:
    void Changed();

    Vector3 _localPosition;
    float _localRotation = 0;
    Vector3 _localScale{1, 1, 1};

private:
    friend class GameObject;
    friend class SceneGraph;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
};

}  // namespace Engine
