/*
 * Resizes the rectangle along one axis to its minimum or preferred layout size, and leaves it
 * alone when that axis is unconstrained or there is no RectTransform.
 */
#include "platform/engine/ui/ContentSizeFitter.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/LayoutUtility.h"

namespace Engine::UI {

void ContentSizeFitter::Fit(int axis) {
    FitMode mode = axis == 0 ? _horizontal : _vertical;
    RectTransform* rt = GetRectTransform();
    if (mode == FitMode::Unconstrained || !rt) return;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

}  // namespace Engine::UI
