#pragma once

#include <memory>
#include <string>

#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Math.h"

namespace Engine {

// A rectangle of a texture (texture pixels, origin at the bottom-left) with a
// pivot (fractions of the rectangle) and a border for nine-slice drawing
// (left, bottom, right, top in pixels).
class Sprite {
public:
    Sprite(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit, Vector4 border);

    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vector4 border = {});

    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
    const Rect& TextureRect() const { return _rect; }
    Vector2 Pivot() const { return _pivot; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    Vector4 Border() const { return _border; }
    bool HasBorder() const { return _border.x > 0 || _border.y > 0 || _border.z > 0 || _border.w > 0; }
    // Pixel size of the rectangle.
    Vector2 Size() const { return _rect.Size(); }
    // Outer texture coordinates (xMin, yMin, xMax, yMax).
    Vector4 OuterUV() const;
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

private:
    std::shared_ptr<Texture> _texture;
    Rect _rect;
    Vector2 _pivot;
    float _pixelsPerUnit;
    Vector4 _border;
    std::string _name;
};

}  // namespace Engine
