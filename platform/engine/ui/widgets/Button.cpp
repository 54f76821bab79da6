/*
 * Routes pointer clicks and clicks from code through one check before raising EventOnClick.
 */
#include "platform/engine/ui/widgets/Button.h"

namespace Engine::UI {

void Button::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    EventOnClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace Engine::UI
