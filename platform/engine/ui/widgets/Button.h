#pragma once

#include "platform/engine/ui/widgets/Selectable.h"

namespace Engine::UI {

// Raises EventOnClick when pressed and released on it without a drag, while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    Button(const Button& other) : Selectable(other) {}

    Engine::Event<> EventOnClick;

    // Clicks it from code (what a press and release would do).
    void Press();
    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace Engine::UI
