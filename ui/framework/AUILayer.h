#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "ui/framework/BaseWindowView.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/ScreenInterfaces.h"
#include "ui/framework/WindowData.h"

namespace MetaEngine {

// Base of the windows and panels layers (scene components): the registry of
// screens by id, in registration order. A registered screen that is destroyed
// is unregistered. Misuse is logged with the "[AUILayerController]" prefix
// and changes nothing. Main thread only.
template <class TScreen, class T>
class AUILayer : public BehaviourComponent {
public:
    virtual void ShowScreen(TScreen* screen, bool addToHistory) = 0;
    virtual void HideScreen(TScreen* screen) = 0;
    // Starts with an empty registry.
    virtual void Initialize() { DropRegistrations(); }
    // Makes the screen's object a child of this layer's object, keeping its local layout.
    virtual void SetContainer(TScreen* controller, Engine::Transform* screenTransform) {
        (void)controller;
        if (screenTransform) screenTransform->SetParent(GetTransform(), false);
    }
    // Hides every registered screen with destroy; the unregistrations follow
    // when the objects go at the end of the frame.
    virtual void HideAll() {
        std::vector<TScreen*> screens;
        screens.reserve(_registeredScreens.size());
        for (auto& registration : _registeredScreens) screens.push_back(registration.screen);
        for (TScreen* screen : screens) {
            screen->Hide(true);
            // One hidden without destroy (on the history) is not reached by Hide.
            screen->Release();
        }
    }
    virtual void ProcessScreenRegister(T id, TScreen* controller) {
        controller->SetWindowId(id);
        Registration registration{id, controller, {}};
        registration.subscriptions.push_back(controller->ScreenDestroyed().Subscribe(
            [this](IUIScreenController<T>* screen) { OnScreenDestroyed(screen); }));
        _registeredScreens.push_back(std::move(registration));
    }
    virtual void ProcessScreenUnregister(T id, TScreen* controller) {
        (void)controller;
        auto it = Find(id);
        if (it == _registeredScreens.end()) return;
        it->DisposeAll();
        _registeredScreens.erase(it);
    }

    void RegisterScreen(T id, TScreen* controller) {
        if (IsScreenRegistered(id)) {
            Engine::Log::Error("[AUILayerController] Screen controller already registered for id: " + IdName(id));
            return;
        }
        ProcessScreenRegister(id, controller);
    }
    void UnregisterScreen(T id, TScreen* controller) {
        if (!IsScreenRegistered(id)) {
            Engine::Log::Error("[AUILayerController] Screen controller not registered for id: " + IdName(id));
            return;
        }
        ProcessScreenUnregister(id, controller);
    }
    void ShowScreenById(T id, bool addToHistory) {
        if (TScreen* screen = GetScreen(id)) {
            ShowScreen(screen, addToHistory);
        } else {
            Engine::Log::Error("[AUILayerController] Screen ID " + IdName(id) + " not registered to this layer!");
        }
    }
    void HideScreenById(T id) {
        if (TScreen* screen = GetScreen(id)) {
            HideScreen(screen);
        } else {
            Engine::Log::Error("[AUILayerController] Could not hide Screen ID " + IdName(id) +
                               " as it is not registered to this layer!");
        }
    }
    bool HasScreen(T id) const { return IsScreenRegistered(id); }
    bool IsScreenRegistered(T id) const { return Find(id) != _registeredScreens.end(); }
    bool HasRegisteredScreens() const { return !_registeredScreens.empty(); }
    std::size_t RegisteredCount() const { return _registeredScreens.size(); }
    TScreen* GetScreen(T id) const {
        auto it = Find(id);
        return it == _registeredScreens.end() ? nullptr : it->screen;
    }
    // The ids in registration order.
    std::vector<T> RegisteredIds() const {
        std::vector<T> ids;
        for (auto& registration : _registeredScreens) ids.push_back(registration.id);
        return ids;
    }
    APanelView<T>* GetAPanelViewById(T id) const { return dynamic_cast<APanelView<T>*>(GetScreen(id)); }
    AWindowView<T>* GetWindowViewById(T id) const { return dynamic_cast<AWindowView<T>*>(GetScreen(id)); }

protected:
    struct Registration {
        T id;
        TScreen* screen;
        std::vector<Engine::DisposablePtr> subscriptions;
        void DisposeAll() {
            for (auto& item : std::exchange(subscriptions, {})) item->Dispose();
        }
    };

    typename std::vector<Registration>::const_iterator Find(T id) const {
        return std::find_if(_registeredScreens.begin(), _registeredScreens.end(),
                            [id](const Registration& r) { return r.id == id; });
    }
    typename std::vector<Registration>::iterator Find(T id) {
        return std::find_if(_registeredScreens.begin(), _registeredScreens.end(),
                            [id](const Registration& r) { return r.id == id; });
    }

    void OnDestroy() override {
        DropRegistrations();
        BehaviourComponent::OnDestroy();
    }

    std::vector<Registration> _registeredScreens;

private:
    void DropRegistrations() {
        for (auto& registration : _registeredScreens) registration.DisposeAll();
        _registeredScreens.clear();
    }
    void OnScreenDestroyed(IUIScreenController<T>* screen) {
        T id = screen->WindowId();
        auto it = Find(id);
        // Only the instance that holds the id (a second, unregistered copy may share it).
        if (it == _registeredScreens.end() || static_cast<IUIScreenController<T>*>(it->screen) != screen) return;
        UnregisterScreen(id, it->screen);
    }
};

}  // namespace MetaEngine
