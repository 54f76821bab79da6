#pragma once

#include <memory>

#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {

// Draws a texture over its rectangle with the texture coordinates of UvRect.
// A uv rectangle larger than one (say 0, 0, 8, 8) tiles the texture when its
// wrap mode is Repeat.
class RawImage : public Graphic, public ILayoutElement {
public:
    RawImage() = default;
    RawImage(const RawImage&) = default;

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture> texture);
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect rect);
    // Sizes the rectangle to the texture's pixels times the uv rectangle's size.
    void SetNativeSize();

    std::shared_ptr<Texture> MainTexture() const override { return _texture; }

    float PreferredWidth() const override;
    float PreferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh, const MeshContext& context) override;

private:
    std::shared_ptr<Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace Engine::UI
