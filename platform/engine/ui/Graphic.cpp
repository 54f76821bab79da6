/*
 * Supplies the drawing defaults of a UI graphic and caches its mesh between calls. GetMesh checks
 * the dirty flag, the rectangle, the pixel scale and the subclass's own staleness test, and calls
 * OnPopulateMesh only when one of them asks for it.
 */
#include "platform/engine/ui/Graphic.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"

namespace Engine::UI {

Graphic::Graphic() {
    SetReceivesFrameCalls(false);
}

// The mesh cache and draw order are left at their defaults, so a copy starts dirty and undrawn and
// builds its own mesh.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other), _color(other._color), _material(other._material), _raycastTarget(other._raycastTarget) {}

const std::shared_ptr<Material>& Graphic::MaterialForRendering() const {
    return _material ? _material : Material::DefaultUI();
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>(true);
}

bool Graphic::IsRaycastLocationValid(Vector2, const Camera*) const {
    return true;
}

const std::vector<UIVertex>& Graphic::GetMesh(const MeshContext& context) {
    RectTransform* rt = GetRectTransform();
    return GetMesh(context, rt ? rt->GetRect() : Rect{});
}

// rect only serves to detect a change; the default OnPopulateMesh reads the rectangle from the
// transform again, so pass the current one.
const std::vector<UIVertex>& Graphic::GetMesh(const MeshContext& context, const Rect& rect) {
    bool scaleChanged = MeshDependsOnPixelScale() && context.pixelsPerUnit != _meshPixelsPerUnit;
    if (_verticesDirty || !(rect == _meshRect) || scaleChanged || MeshNeedsRebuild()) {
        _mesh.Clear();
        OnPopulateMesh(_mesh, context);
        _meshRect = rect;
        _meshPixelsPerUnit = context.pixelsPerUnit;
        _verticesDirty = false;
    }
    return _mesh.Vertices();
}

void Graphic::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    vh.AddRect(r, {0, 0, 1, 1}, {255, 255, 255, 255}, r);
}

}  // namespace Engine::UI
