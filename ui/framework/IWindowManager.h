#pragma once

#include <memory>

#include "ui/framework/ScreenInterfaces.h"
#include "ui/framework/WindowData.h"

namespace MetaEngine {

template <class T>
class AWindowView;
template <class T>
class APanelView;

// Opens and closes screens by id (the game's WindowManager). Everything runs
// on the main thread; opening a screen for the first time completes on a
// later frame, when its template has been made.
template <class T>
class IWindowManager {
public:
    virtual ~IWindowManager() = default;

    // Shows the panel; a registered one is shown again and `data` is ignored.
    virtual void OpenPanel(T windowId, std::shared_ptr<WindowData> data = nullptr) = 0;
    virtual void AddToQueue(QueueWindowData<T> data, bool showAfterAdd) = 0;
    virtual void OpenWindowByQueue(QueueWindowData<T> data) = 0;
    // Shows the window (history kept); a registered one is shown again and `data` is ignored.
    virtual void OpenWindow(T windowId, std::shared_ptr<WindowData> data = nullptr) = 0;
    virtual void UnregisterPanel(T windowId, IPanelController<T>* controller) = 0;
    virtual void UnregisterWindow(T windowId, IWindowController<T>* controller) = 0;
    // Registered and visible.
    virtual bool IsPanelOpen(T panelId) const = 0;
    // After the window's closing animation (input locked meanwhile), or at once without one.
    virtual void CloseWindowById(T windowId) = 0;
    virtual void CloseAll() = 0;
    virtual void CloseAllPanels() = 0;
    virtual void CloseAllWindows() = 0;
    virtual bool IsScreenRegistered(T windowId) const = 0;
    virtual bool IsScreenRegistered(T windowId, ScreenKind& type) const = 0;
    // No UI element receives input until UnlockScreen (a switch, not a count).
    virtual void LockScreen() = 0;
    virtual void UnlockScreen() = 0;
    // The registered view, or nullptr.
    virtual APanelView<T>* GetAPanelViewById(T windowId) const = 0;
    virtual AWindowView<T>* GetWindowViewById(T windowId) const = 0;

    // Like CloseWindowById, for panels.
    virtual void ClosePanelById(T panelId) = 0;
    virtual bool IsLocked() const = 0;
};

}  // namespace MetaEngine
