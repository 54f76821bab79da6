#pragma once

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/ui/events/EventInterfaces.h"

namespace Game {

// Sits beside a slider and raises EventOnRelease when the pointer that
// pressed the slider lets go (after a drag or a plain tap). Main thread only.
class SliderReleaseWatcher final : public Engine::Behaviour, public Engine::UI::IPointerUpHandler {
public:
    Engine::Event<> EventOnRelease;
    void OnPointerUp(Engine::UI::PointerEventData&) override { EventOnRelease.Invoke(); }
};

}  // namespace Game
