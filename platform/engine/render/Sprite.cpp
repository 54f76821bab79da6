/*
 * Ties a pixel rectangle to a shared texture and turns it into normalised texture coordinates on
 * request.
 */
#include "platform/engine/render/Sprite.h"

namespace Engine {

Sprite::Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border)
    : _texture(std::move(texture)),
      _rect(rect),
      _pivot(pivot),
      _pixelsPerUnit(pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f),
      _border(border) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot, pixelsPerUnit, border);
}

// The size must be read before the texture is moved on; a null texture gets a 1x1 rectangle.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vector4 border) {
    Rect rect = texture ? Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()))
                        : Rect(0, 0, 1, 1);
    return Create(std::move(texture), rect, {0.5f, 0.5f}, 100.0f, border);
}

// Pixel edges are divided by the current texture size: edges 16, 8, 48, 24 on a 64x32 texture give
// (0.25, 0.25, 0.75, 0.75).
Vector4 Sprite::OuterUV() const {
    if (!_texture || _texture->Width() == 0 || _texture->Height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(_texture->Width()), h = static_cast<float>(_texture->Height());
    return {_rect.XMin() / w, _rect.YMin() / h, _rect.XMax() / w, _rect.YMax() / h};
}

}  // namespace Engine
