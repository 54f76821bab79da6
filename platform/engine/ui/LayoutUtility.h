#pragma once

#include "platform/engine/scene/RectTransform.h"

namespace Engine::UI {

// Layout sizes of an object from all its enabled layout elements: per value
// the element with the highest priority that has an opinion (>= 0) wins, and
// among equals the largest value. Preferred is never below min. Axis 0 is
// horizontal, 1 vertical.
class LayoutUtility {
public:
    static float GetMinSize(const RectTransform* rect, int axis);
    static float GetPreferredSize(const RectTransform* rect, int axis);
    static float GetFlexibleSize(const RectTransform* rect, int axis);
    static float GetMinWidth(const RectTransform* rect) { return GetMinSize(rect, 0); }
    static float GetMinHeight(const RectTransform* rect) { return GetMinSize(rect, 1); }
    static float GetPreferredWidth(const RectTransform* rect) { return GetPreferredSize(rect, 0); }
    static float GetPreferredHeight(const RectTransform* rect) { return GetPreferredSize(rect, 1); }
    static float GetFlexibleWidth(const RectTransform* rect) { return GetFlexibleSize(rect, 0); }
    static float GetFlexibleHeight(const RectTransform* rect) { return GetFlexibleSize(rect, 1); }
    // Whether an ignorer on the object takes it out of group layout.
    static bool IgnoresLayout(const RectTransform* rect);
};

}  // namespace Engine::UI
