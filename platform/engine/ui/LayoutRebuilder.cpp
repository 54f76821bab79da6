/*
 * Runs layout over a subtree in four walks: measure widths, set widths, measure heights, set
 * heights.
 */
#include "platform/engine/ui/LayoutRebuilder.h"

#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/ComponentKinds.h"
#include "platform/engine/ui/ILayoutElement.h"

namespace Engine::UI {
namespace {

using namespace ComponentKind;

// Children come before the object's own components, because a group adds up sizes its children
// must already have calculated. An inactive object ends the walk for its whole subtree.
void Calculate(Transform* t, bool horizontal) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    for (Transform* child : t->Children()) Calculate(child, horizontal);
    go->ForEachComponent([horizontal](Component* c) {
        if (!(Of(c) & kLayoutElement) || !c->IsActiveAndEnabled()) return;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        horizontal ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
    });
}

void Control(Transform* t, bool horizontal) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveInHierarchy()) return;
    // Fitters of the object first, then its groups; collected first because they move things.
    ILayoutController* ordered[16];
    int count = 0;
    // The first pass takes self controllers, the second the rest, so a group divides a rectangle
    // its fitter has already sized. Both passes share the 16 slots, and controllers beyond them
    // are not run.
    for (int pass = 0; pass < 2; ++pass) {
        go->ForEachComponent([&](Component* c) {
            std::uint32_t kinds = Of(c);
            if (!(kinds & kLayoutController) || !c->IsActiveAndEnabled()) return;
            bool self = (kinds & kLayoutSelfController) != 0;
            if ((pass == 0) != self || count == 16) return;
            ordered[count++] = dynamic_cast<ILayoutController*>(c);
        });
    }
    for (int i = 0; i < count; ++i) horizontal ? ordered[i]->SetLayoutHorizontal() : ordered[i]->SetLayoutVertical();
    // Children follow last, since their own controllers work from the rectangle set here.
    for (Transform* child : t->Children()) Control(child, horizontal);
}

}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (!root) return;
    Calculate(root, true);
    Control(root, true);
    // Heights are measured after widths are final, as a height can depend on the width, as with
    // wrapped text.
    Calculate(root, false);
    Control(root, false);
}

}  // namespace Engine::UI
