/*
 * Classifies a component into bit flags by runtime casts on the first call, then answers from the
 * tags stored on the component. The casts see the type as built so far, so a call from a base
 * constructor would cache an incomplete set.
 */
#include "platform/engine/ui/ComponentKinds.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/ILayoutElement.h"
#include "platform/engine/ui/RectMask.h"

namespace Engine::UI::ComponentKind {

std::uint32_t Of(const Component* c) {
    std::uint32_t tags = c->TypeTags();
    if (tags & kComputed) return tags;
    // Set even when no cast matches, so a plain component isn't tested again either.
    tags = kComputed;
    if (dynamic_cast<const Graphic*>(c)) tags |= kGraphic;
    if (dynamic_cast<const CanvasGroup*>(c)) tags |= kCanvasGroup;
    if (dynamic_cast<const RectMask*>(c)) tags |= kRectMask;
    if (dynamic_cast<const ILayoutElement*>(c)) tags |= kLayoutElement;
    if (dynamic_cast<const ILayoutController*>(c)) tags |= kLayoutController;
    if (dynamic_cast<const ILayoutSelfController*>(c)) tags |= kLayoutSelfController;
    if (dynamic_cast<const ILayoutIgnorer*>(c)) tags |= kLayoutIgnorer;
    if (dynamic_cast<const Canvas*>(c)) tags |= kCanvas;
    c->SetTypeTags(tags);
    return tags;
}

}  // namespace Engine::UI::ComponentKind
