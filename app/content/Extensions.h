#pragma once

#include <functional>

#include "platform/engine/core/Disposable.h"
#include "platform/rx/ObservableValue.h"

namespace Engine {
class Component;
namespace UI {
class Button;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// Bindings that end with a component: once `component` is destroyed (or its
// object), the binding is gone. Main thread only.
struct Extensions final {
    // Every click of the button calls clickAction.
    static void SubscribeButton(Engine::UI::Button* currentButton, std::function<void()> clickAction,
                                Engine::Component* component);
    // The text shows the value's decimal form. The value is read once per
    // frame; on every change, and once at the start, the text is rewritten
    // and clickAction (if given) is called.
    static void SubscribeText(Engine::UI::Text* currentText, const Platform::ObservableValue<int>& reactiveProperty,
                              Engine::Component* component, std::function<void()> clickAction = {});
    // Disposes `handle` when `component` (or its object) is destroyed.
    static void AddTo(Engine::DisposablePtr handle, Engine::Component* component);
};

}  // namespace Game
