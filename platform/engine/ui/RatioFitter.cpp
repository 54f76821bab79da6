/*
 * Resizes its own rectangle to a width-to-height ratio during the two layout passes. The
 * parent-based modes set both sides in the horizontal pass; the modes where one side follows the
 * other act in the pass of the side they change, reading the other side's current size.
 */
#include "platform/engine/ui/RatioFitter.h"

#include "platform/engine/scene/GameObject.h"

namespace Engine::UI {

void RatioFitter::SetLayoutHorizontal() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (_mode == AspectMode::HeightControlsWidth) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->Size().y * _ratio);
    } else if (_mode == AspectMode::FitInParent || _mode == AspectMode::EnvelopeParent) {
        Vector2 parent = rt->ParentRect().Size();
        Vector2 size = parent;
        // The comparison asks whether a full-height rectangle would be narrower than the parent,
        // and the xor flips the choice for fitting. With a 200 x 100 parent and ratio 1,
        // FitInParent gives 100 x 100 and EnvelopeParent 200 x 200.
        if ((parent.y * _ratio < parent.x) ^ (_mode == AspectMode::FitInParent)) {
            size.y = parent.x / _ratio;
        } else {
            size.x = parent.y * _ratio;
        }
        // With the anchors on the parent's corners, the size delta is the difference from the
        // parent's size.
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta(size - parent);
    }
}

void RatioFitter::SetLayoutVertical() {
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    if (_mode == AspectMode::WidthControlsHeight) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->Size().x / _ratio);
    }
}

}  // namespace Engine::UI
