/*
 * Works out the minimum, preferred or flexible size an object wants along an axis, and whether it
 * stays out of group layout, by walking the object's components. The size queries share one
 * template that picks a winning element; each passes it a getter for a single value, so an
 * object's minimum and preferred sizes may come from different elements. Nothing is stored between
 * calls, so each query walks the components again.
 */
#include "platform/engine/ui/LayoutUtility.h"

#include <algorithm>
#include <climits>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/ComponentKinds.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {
namespace {

// Tracks the best priority and its value in one pass, so component order does not affect the
// result. With priority 0 offering 50 and two elements at priority 1 offering 20 and 30, the
// answer is 30.
template <class Getter>
float Property(const RectTransform* rect, Getter get, float fallback) {
    // A missing rectangle or object yields 0, not the fallback.
    if (!rect || !rect->GetGameObject()) return 0;
    float value = fallback;
    int best = INT_MIN;
    rect->GetGameObject()->ForEachComponent([&](Component* c) {
        // The kind bit is tested first, so the cast below runs only on components marked as layout
        // elements, and its result is used without a null check.
        if (!(ComponentKind::Of(c) & ComponentKind::kLayoutElement) || !c->IsActiveAndEnabled()) return;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        float v = get(e);
        // A negative value is skipped before the priority is looked at, so a high-priority element
        // without an opinion does not hide a lower one.
        if (v < 0) return;
        int p = e->LayoutPriority();
        if (p > best) {
            value = v;
            best = p;
        } else if (p == best && v > value) {
            value = v;
        }
    });
    return value;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](ILayoutElement* e) { return e->MinWidth(); }, 0)
                     : Property(
                           rect, [](ILayoutElement* e) { return e->MinHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0) {
        // Minimum and preferred are resolved separately and may have different winners, so the
        // larger is taken: minimum 80 with preferred 50 gives 80.
        return std::max(Property(
                            rect, [](ILayoutElement* e) { return e->MinWidth(); }, 0),
                        Property(
                            rect, [](ILayoutElement* e) { return e->PreferredWidth(); }, 0));
    }
    return std::max(Property(
                        rect, [](ILayoutElement* e) { return e->MinHeight(); }, 0),
                    Property(
                        rect, [](ILayoutElement* e) { return e->PreferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? Property(
                           rect, [](ILayoutElement* e) { return e->FlexibleWidth(); }, 0)
                     : Property(
                           rect, [](ILayoutElement* e) { return e->FlexibleHeight(); }, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform* rect) {
    // Without an object there is nothing to lay out, so the rectangle counts as ignored.
    if (!rect || !rect->GetGameObject()) return true;
    bool ignores = false;
    rect->GetGameObject()->ForEachComponent([&](Component* c) {
        if (!(ComponentKind::Of(c) & ComponentKind::kLayoutIgnorer) || !c->IsActiveAndEnabled()) return;
        if (dynamic_cast<ILayoutIgnorer*>(c)->IgnoreLayout()) ignores = true;
    });
    return ignores;
}

}  // namespace Engine::UI
