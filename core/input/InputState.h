#pragma once

#include <cstdint>

namespace PixelArtCore::Components {

// How the field reads the pointers of the current gesture.
enum class InputState : std::int32_t {
    None = 0,      // no pointer down
    Tap = 1,       // a pointer went down on the field last frame; not yet classified
    Hold = 2,      // paint-drag: pointer movement paints cells
    Move = 3,      // one-finger pan
    MoveZoom = 4,  // two-finger pinch zoom and pan
};

}  // namespace PixelArtCore::Components
