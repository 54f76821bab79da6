#pragma once

#include "platform/engine/core/Event.h"
#include "ui/framework/PanelPriority.h"

namespace Engine {
class GameObject;
}

namespace MetaEngine {

// What the layers ask of a screen (implemented by the views, BaseWindowView).
// Main thread only.
template <class T>
class IUIScreenController {
public:
    using ScreenEvent = Engine::Event<IUIScreenController<T>*>;

    virtual ~IUIScreenController() = default;
    virtual T WindowId() const = 0;
    virtual void SetWindowId(T id) = 0;
    virtual bool IsVisible() const = 0;
    virtual void Show() = 0;
    virtual void Hide(bool needToDestroy) = 0;
    // Raised by the screen to ask its layer to close it.
    virtual ScreenEvent& CloseRequest() = 0;
    // Raised when the screen's object is destroyed.
    virtual ScreenEvent& ScreenDestroyed() = 0;
    // Destroys the instance of a screen that is hidden without destroy (a
    // popup on the history), which Hide no longer reaches.
    virtual void Release() = 0;
    // The screen's root object.
    virtual Engine::GameObject* ScreenObject() const = 0;
};

template <class T>
class IWindowController : public virtual IUIScreenController<T> {
public:
    virtual bool IsPopup() const = 0;
};

template <class T>
class IPanelController : public virtual IUIScreenController<T> {
public:
    virtual PanelPriority Priority() const = 0;
};

// Which layer holds a registered screen.
enum class ScreenKind { None, Window, Panel };

}  // namespace MetaEngine
