/*
 * Shows one texture as a single quad over the rectangle and reports the texture's pixel size,
 * scaled by the uv rectangle, as its preferred size. Without a texture the preferred size is 0.
 */
#include "platform/engine/ui/RawImage.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine::UI {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
    if (_texture == texture) return;
    _texture = std::move(texture);
    // The vertices depend on the rectangle and the uv rectangle but not on the texture, so they
    // are not marked dirty here.
    SceneGraph::MarkChanged();
}

void RawImage::SetUvRect(Rect rect) {
    if (_uvRect == rect) return;
    _uvRect = rect;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!rt || !_texture) return;
    // Bringing the anchors together makes the size delta the actual size, independent of the
    // parent.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({_texture->Width() * _uvRect.width, _texture->Height() * _uvRect.height});
}

float RawImage::PreferredWidth() const {
    return _texture ? _texture->Width() * _uvRect.width : 0;
}
float RawImage::PreferredHeight() const {
    return _texture ? _texture->Height() * _uvRect.height : 0;
}

void RawImage::OnPopulateMesh(VertexHelper& vh, const MeshContext&) {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    vh.AddRect(r, {_uvRect.XMin(), _uvRect.YMin(), _uvRect.XMax(), _uvRect.YMax()}, {255, 255, 255, 255}, r);
}

}  // namespace Engine::UI
