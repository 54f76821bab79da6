#pragma once

#include "platform/engine/ui/events/BaseRaycaster.h"

namespace Engine::UI {

class Canvas;

// Hits the graphics of its canvas: a graphic counts when it is active and
// enabled, a raycast target, its rectangle holds the point, every mask above
// it holds the point, and no canvas group above it stops raycasts. Hits come
// topmost first in drawing order (later siblings on top).
class GraphicRaycaster : public BaseRaycaster {
public:
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) override;
    const Camera* EventCamera() const override;

    // Hits on graphics drawn with zero alpha still count (an invisible blocker works) unless this is off.
    bool HitsTransparent() const { return _hitsTransparent; }
    void SetHitsTransparent(bool value) { _hitsTransparent = value; }

private:
    bool _hitsTransparent = true;
};

}  // namespace Engine::UI
