#pragma once

#include "platform/engine/image/Image.h"

namespace PixelArtCore {

// The glyph sheet of the number overlay: 6 x 6 slots holding the numbers 1 to 36,
// colour id v in column v mod 6 and row v div 6 counted from the top. Each slot
// stores a signed distance field of its number in alpha (0.5 on the outline,
// larger inside), white in rgb, so the shader draws sharp edges at any zoom.
class NumbersImage {
public:
    static constexpr int kSlotsInRow = 6;
    static constexpr int kDefaultSlotSize = 96;
    // Distance, as a fraction of a slot, that the alpha ramp spans on each side of the outline.
    static constexpr float kSpread = 0.08f;

    static Engine::Image Build(int slotSize = kDefaultSlotSize);
    // The same sheet with plain anti-aliased coverage in alpha, for drawing the
    // numbers at about slotSize pixels with an ordinary UI material (palette buttons).
    static Engine::Image BuildCoverage(int slotSize);

    // Signed distance (slot units, positive inside the stroke) of point (x, y) in the slot
    // of `number`, with (0, 0) the slot's lower-left corner and (1, 1) its upper right.
    static float Distance(int number, float x, float y);
};

}  // namespace PixelArtCore
