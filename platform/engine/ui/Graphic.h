#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/VertexHelper.h"

namespace Engine {
class Camera;
}

namespace Engine::UI {

class Canvas;

// What a graphic's mesh may depend on besides its own fields.
struct MeshContext {
    float pixelsPerUnit = 1;  // target pixels per local unit (text is rasterised at this scale)
};

// Base of everything a canvas draws: a colour, a material (the default UI
// material when none is set) and a mesh of quads in local space. The mesh is
// rebuilt only when the graphic is marked dirty or its rectangle changes;
// the colour and the canvas-group alpha multiply in at draw time, so colour
// and fade animations cost no rebuild.
//
// Input (a later layer) reads RaycastTarget, IsRaycastLocationValid and
// DrawOrder to find what is under a pointer, topmost first.
class Graphic : public Behaviour {
public:
    Graphic();
    Graphic(const Graphic& other);

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    // The assigned material (nullptr: the default).
    const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }
    const std::shared_ptr<Material>& MaterialForRendering() const;

    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }

    // The texture bound as _MainTex; nullptr draws with white.
    virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
    // Text draws from the glyph atlas and can share any batch's main texture.
    virtual bool UsesGlyphAtlas() const { return false; }

    // The nearest canvas up the hierarchy.
    Canvas* GetCanvas() const;

    void SetVerticesDirty() { _verticesDirty = true; }

    // Whether a screen point on this graphic's rectangle counts as a hit; the
    // rectangle test itself is the caller's. Override for holes or shapes.
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const;

    // Order in which the graphic was drawn in the last frame (higher is on
    // top; canvases in their own order), or -1 when it was not drawn.
    int DrawOrder() const { return _drawOrder; }

    // The renderer's access to the cached mesh, rebuilt as needed; `rect` is
    // the graphic's current rectangle when the caller knows it.
    const std::vector<UIVertex>& GetMesh(const MeshContext& context);
    const std::vector<UIVertex>& GetMesh(const MeshContext& context, const Rect& rect);
    void SetDrawOrder(int order) { _drawOrder = order; }

protected:
    // Fills the quads of the mesh in local space. The default is the rectangle in white.
    virtual void OnPopulateMesh(VertexHelper& vh, const MeshContext& context);
    // Whether the mesh changes with MeshContext::pixelsPerUnit.
    virtual bool MeshDependsOnPixelScale() const { return false; }
    // Extra staleness a graphic knows about (text: the glyph atlas was rebuilt).
    virtual bool MeshNeedsRebuild() const { return false; }

    void OnEnable() override { SetVerticesDirty(); }

private:
    Color _color = Color::White();
    std::shared_ptr<Material> _material;
    bool _raycastTarget = true;
    bool _verticesDirty = true;
    Rect _meshRect;
    float _meshPixelsPerUnit = 0;
    int _drawOrder = -1;
    VertexHelper _mesh;
};

}  // namespace Engine::UI
