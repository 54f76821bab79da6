#pragma once

#include <deque>
#include <vector>

#include "platform/engine/core/Event.h"
#include "platform/rx/Observable.h"
#include "ui/framework/AUILayer.h"
#include "ui/framework/WindowParaLayer.h"

namespace MetaEngine {

// The windows: one active full window, one active popup above it, the
// history of popups replaced by another popup, and a queue of windows
// waiting to be shown. Popups are parented under the para layer, with its
// backdrop. Main thread only.
template <class T>
class WindowsLayer : public AUILayer<IWindowController<T>, T> {
    using Base = AUILayer<IWindowController<T>, T>;

public:
    using Screen = IWindowController<T>;

    static constexpr double kQueueDelay = 0.001;  // seconds before the next queued window opens

    // Raised with the next queued window; the manager opens it.
    Engine::Event<QueueWindowData<T>> OPEN_WINDOW_OF_QUEUE;

    void SetParaLayer(WindowParaLayer* paraLayer) { _priorityParaLayer = paraLayer; }
    WindowParaLayer* ParaLayer() const { return _priorityParaLayer.Get(); }

    Screen* ActiveWindow() const { return _activeWindow; }
    Screen* ActivePopup() const { return _activePopup; }
    // Oldest first; the top is the back.
    const std::vector<Screen*>& History() const { return _windowHistory; }
    const std::deque<QueueWindowData<T>>& Queue() const { return _windowQueue; }

    void Initialize() override {
        Base::Initialize();
        _windowQueue.clear();
        _windowHistory.clear();
        _activeWindow = nullptr;
        _activePopup = nullptr;
    }

    void AddToQueue(QueueWindowData<T> data) { _windowQueue.push_back(std::move(data)); }

    // After 1 ms, raises OPEN_WINDOW_OF_QUEUE with the first queued window, if any.
    void ShowNextInQueue() {
        _queueTimers.Add(Platform::Observable::Timer(kQueueDelay, [this] {
            if (_windowQueue.empty()) return;
            QueueWindowData<T> next = std::move(_windowQueue.front());
            _windowQueue.pop_front();
            OPEN_WINDOW_OF_QUEUE.Invoke(next);
        }));
    }

    void ShowScreen(Screen* screen, bool addToHistory) override {
        if (screen == _activeWindow) {
            Engine::Log::Error("[ActiveWindow] The requested WindowId (" + IdName(screen->WindowId()) +
                               ") is already open! ");
            return;
        }
        if (screen == _activePopup) {
            Engine::Log::Error("[ActivePopup] The requested WindowId (" + IdName(screen->WindowId()) +
                               ") is already open! ");
            return;
        }
        const bool popup = screen->IsPopup();
        if (!popup && _activeWindow) _activeWindow->Hide(true);
        if (popup && _activePopup) {
            _activePopup->Hide(false);
            if (addToHistory) _windowHistory.push_back(_activePopup);
        }
        if (popup) {
            if (auto* para = ParaLayer()) para->ShowDarkBackground();
            _activePopup = screen;
        } else {
            _activeWindow = screen;
        }
        screen->Show();
        KeepPopupsOnTop();
    }

    void HideScreen(Screen* screen) override {
        const bool popup = screen->IsPopup();
        if (popup)
            if (auto* para = ParaLayer()) para->UpdateDarkBackground();
        screen->Hide(true);
        // Only the slot the screen holds (a popup on the history holds none).
        if (popup && _activePopup == screen) _activePopup = nullptr;
        if (!popup && _activeWindow == screen) _activeWindow = nullptr;
        if (!_windowHistory.empty()) {
            ShowPreviousInHistory();
        } else if (!_windowQueue.empty()) {
            ShowNextInQueue();
        }
    }

    void HideAll() override {
        Base::HideAll();
        _activeWindow = nullptr;
        _activePopup = nullptr;
        if (auto* para = ParaLayer()) para->UpdateDarkBackground();
        _windowHistory.clear();
        _windowQueue.clear();
    }

    void SetContainer(Screen* controller, Engine::Transform* transform) override {
        if (!transform) return;
        if (!controller) {
            Engine::Log::Error("[WindowUILayer] Screen " + transform->GetGameObject()->Name() + " is not a Window!");
            transform->SetParent(this->GetTransform(), false);
            return;
        }
        if (controller->IsPopup() && ParaLayer()) {
            ParaLayer()->AddScreen(transform);
        } else {
            transform->SetParent(this->GetTransform(), false);
        }
    }

    void ProcessScreenRegister(T id, Screen* controller) override {
        Base::ProcessScreenRegister(id, controller);
        auto it = this->Find(id);
        it->subscriptions.push_back(controller->CloseRequest().Subscribe([this](IUIScreenController<T>* screen) {
            if (auto* window = this->GetScreen(screen->WindowId())) HideScreen(window);
        }));
    }

    void ProcessScreenUnregister(T id, Screen* controller) override {
        // A destroyed screen leaves every slot it held.
        if (Screen* registered = this->GetScreen(id)) {
            std::erase(_windowHistory, registered);
            if (_activeWindow == registered) _activeWindow = nullptr;
            if (_activePopup == registered) _activePopup = nullptr;
        }
        Base::ProcessScreenUnregister(id, controller);
    }

    // Whether the closing of `screen` leaves the backdrop with nothing to dim.
    bool IsLastPopup(const Screen* screen) const {
        return screen && screen->IsPopup() && screen == _activePopup && _windowHistory.empty();
    }

protected:
    void OnDisable() override {
        _queueTimers.Clear();
        Base::OnDisable();
    }

private:
    // A full window moves to the top of its siblings when shown; the popups stay above it.
    void KeepPopupsOnTop() {
        WindowParaLayer* para = ParaLayer();
        if (para && para->GetTransform()->Parent() == this->GetTransform()) para->GetTransform()->SetAsLastSibling();
    }

    void ShowPreviousInHistory() {
        Screen* previous = _windowHistory.back();
        _windowHistory.pop_back();
        ShowScreen(previous, false);
    }

    Engine::WeakRef<WindowParaLayer> _priorityParaLayer;
    Screen* _activeWindow = nullptr;
    Screen* _activePopup = nullptr;
    std::deque<QueueWindowData<T>> _windowQueue;
    std::vector<Screen*> _windowHistory;
    Engine::CompositeDisposable _queueTimers;
};

}  // namespace MetaEngine
