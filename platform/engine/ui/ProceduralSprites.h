#pragma once

#include <memory>

#include "platform/engine/render/Sprite.h"

namespace Engine::UI {

// White shapes drawn at run time, antialiased, for tinting with a graphic's
// colour: rounded panels and pills (nine-sliced), circles, soft shadows.
// Transparent pixels are white with alpha 0, so bilinear edges stay clean.
// All shapes share atlas pages, so graphics using different shapes still
// draw in one batch. Sprites are cached by their parameters; main thread only.
class ProceduralSprites {
public:
    // A rounded rectangle for Image::Type::Sliced; corners of `radius` pixels.
    static std::shared_ptr<Sprite> RoundedRect(int radius);
    // Its outline, `thickness` pixels wide.
    static std::shared_ptr<Sprite> RoundedOutline(int radius, int thickness);
    // A filled circle of the given diameter (Simple or Filled images).
    static std::shared_ptr<Sprite> Circle(int diameter);
    // A ring (circle outline) of the given diameter and thickness.
    static std::shared_ptr<Sprite> Ring(int diameter, int thickness);
    // The blurred shadow of a rounded rectangle, sliced; it reaches `blur`
    // pixels beyond the shape, so place it with that much inset outwards.
    static std::shared_ptr<Sprite> SoftShadow(int radius, int blur);
};

}  // namespace Engine::UI
