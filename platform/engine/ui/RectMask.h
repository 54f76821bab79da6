#pragma once

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"

namespace Engine::UI {

// Clips everything below its object to its rectangle (shrunk by Padding:
// left, bottom, right, top). Drawn by scissor when the rectangle is
// axis-aligned on the target and by stencil when it is rotated; nested masks
// intersect. Graphics wholly outside an axis-aligned mask are skipped.
class RectMask : public Behaviour {
public:
    RectMask() { SetReceivesFrameCalls(false); }

    Vector4 Padding() const { return _padding; }
    void SetPadding(Vector4 padding) { _padding = padding; }
    // The clipping rectangle in local space.
    Rect ClipRect() const;
    // Whether a world point is inside the clip rectangle (for input).
    bool ContainsWorldPoint(Vector3 world) const;

private:
    Vector4 _padding;
};

}  // namespace Engine::UI
