#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/rx/Observable.h"
#include "ui/framework/BaseWindowView.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/PanelsLayer.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/WindowsLayer.h"

namespace MetaEngine {

// Opens screens by id from the template named after the id, wires their
// module controllers, places them in their layer and shows them; closes
// them after their closing animation with UI input locked for exactly its
// length. The layers and the raycaster come from SetData (the game's
// override takes them from the content root). Main thread only: template
// loads, the queue's delay and the input lock's timer all complete on the
// main thread between frames.
template <class T>
class BaseWindowManager : public IWindowManager<T>, public Platform::IInitializable, public Engine::IDisposable {
public:
    BaseWindowManager() = default;
    BaseWindowManager(ModuleManager& moduleManager, ResourceLoadManager& resourceLoadManager)
        : _moduleManager(&moduleManager), _resourceLoadManager(&resourceLoadManager) {}
    ~BaseWindowManager() override { *_alive = false; }

    void Initialize() override {
        SetData();
        if (PanelsLayer) PanelsLayer->Initialize();
        if (WindowsLayer) {
            WindowsLayer->Initialize();
            _queueSubscription = WindowsLayer->OPEN_WINDOW_OF_QUEUE.Subscribe(
                [this](QueueWindowData<T> data) { OpenWindowByQueue(std::move(data)); });
        }
    }

    // Stops listening and waiting; template loads still under way are dropped.
    void Dispose() override {
        *_alive = false;
        if (_queueSubscription) _queueSubscription->Dispose();
        _queueSubscription.reset();
        if (_disposable) _disposable->Dispose();
        _disposable.reset();
    }

    void OpenPanel(T windowId, std::shared_ptr<WindowData> data = nullptr) override {
        if (!PanelsLayer) return;
        if (PanelsLayer->HasScreen(windowId)) {
            PanelsLayer->ShowScreenById(windowId, false);
            return;
        }
        LoadScreen<APanelView<T>>(windowId, std::move(data), [this](T id, APanelView<T>* view) {
            PanelsLayer->RegisterScreen(id, view);
            PanelsLayer->SetContainer(view, view->GetTransform());
            PanelsLayer->ShowScreenById(id, false);
        });
    }

    void AddToQueue(QueueWindowData<T> data, bool showAfterAdd) override {
        if (!WindowsLayer) return;
        WindowsLayer->AddToQueue(std::move(data));
        if (showAfterAdd) OpenWindowByQueue();
    }

    void OpenWindowByQueue(QueueWindowData<T> data) override { OpenWindow(data.WindowId, data.WindowData, false); }
    void OpenWindowByQueue() {
        if (WindowsLayer) WindowsLayer->ShowNextInQueue();
    }

    void OpenWindow(T windowId, std::shared_ptr<WindowData> data = nullptr) override {
        OpenWindow(windowId, std::move(data), true);
    }

    void UnregisterPanel(T windowId, IPanelController<T>* controller) override {
        if (PanelsLayer) PanelsLayer->UnregisterScreen(windowId, controller);
    }
    void UnregisterWindow(T windowId, IWindowController<T>* controller) override {
        if (WindowsLayer) WindowsLayer->UnregisterScreen(windowId, controller);
    }

    bool IsPanelOpen(T panelId) const override { return PanelsLayer && PanelsLayer->IsPanelVisible(panelId); }

    void CloseWindowById(T windowId) override {
        if (DeferCloseWhileLoading(windowId)) return;
        AWindowView<T>* view = GetWindowViewById(windowId);
        if (view && WindowsLayer && WindowsLayer->IsLastPopup(view))
            if (auto* para = WindowsLayer->ParaLayer()) para->FadeOutDarkBackground(view->AnimationOutDuration());
        CloseWithAnimation(windowId, view);
    }
    void ClosePanelById(T panelId) override {
        if (DeferCloseWhileLoading(panelId)) return;
        CloseWithAnimation(panelId, GetAPanelViewById(panelId));
    }

    void CloseAll() override {
        // Screens still on their way are closed as they arrive.
        _closeWhenLoaded.insert(_loading.begin(), _loading.end());
        CloseAllWindows();
        CloseAllPanels();
    }
    void CloseAllPanels() override {
        if (PanelsLayer) PanelsLayer->HideAll();
    }
    void CloseAllWindows() override {
        if (WindowsLayer) WindowsLayer->HideAll();
    }

    bool IsScreenRegistered(T windowId) const override {
        return (WindowsLayer && WindowsLayer->IsScreenRegistered(windowId)) ||
               (PanelsLayer && PanelsLayer->IsScreenRegistered(windowId));
    }
    bool IsScreenRegistered(T windowId, ScreenKind& type) const override {
        type = (WindowsLayer && WindowsLayer->IsScreenRegistered(windowId))  ? ScreenKind::Window
               : (PanelsLayer && PanelsLayer->IsScreenRegistered(windowId)) ? ScreenKind::Panel
                                                                            : ScreenKind::None;
        return type != ScreenKind::None;
    }

    void LockScreen() override {
        _locked = true;
        if (auto* raycaster = GraphicRaycaster.Get()) raycaster->SetEnabled(false);
    }
    void UnlockScreen() override {
        _locked = false;
        if (auto* raycaster = GraphicRaycaster.Get()) raycaster->SetEnabled(true);
    }
    bool IsLocked() const override { return _locked; }

    APanelView<T>* GetAPanelViewById(T windowId) const override {
        return PanelsLayer ? PanelsLayer->GetAPanelViewById(windowId) : nullptr;
    }
    AWindowView<T>* GetWindowViewById(T windowId) const override {
        return WindowsLayer ? WindowsLayer->GetWindowViewById(windowId) : nullptr;
    }

    // The windows layer has a registered window (panels are not counted).
    bool HasRegisteredScreens() const { return WindowsLayer && WindowsLayer->HasRegisteredScreens(); }

    // Locks input now and unlocks it `unlockDelay` seconds of game time later,
    // then calls `callback`. Only the latest lock is kept for disposal; the
    // first to end unlocks, even while another still waits.
    void ChangeInteractableWithDelay(float unlockDelay, std::function<void()> callback) {
        LockScreen();
        std::weak_ptr<bool> alive = _alive;
        _disposable = Platform::Observable::Timer(unlockDelay, [this, alive, callback = std::move(callback)] {
            if (auto flag = alive.lock(); !flag || !*flag) return;
            UnlockScreen();
            if (callback) callback();
        });
    }

    // For tests and for the scene's builder when there is no content root.
    void SetLayers(Engine::UI::GraphicRaycaster* raycaster, MetaEngine::PanelsLayer<T>* panels,
                   MetaEngine::WindowsLayer<T>* windows) {
        GraphicRaycaster = raycaster;
        PanelsLayer = panels;
        WindowsLayer = windows;
    }

protected:
    // Fills GraphicRaycaster, PanelsLayer and WindowsLayer; empty in the base.
    virtual void SetData() {}

    void SetServices(ModuleManager* moduleManager, ResourceLoadManager* resourceLoadManager) {
        _moduleManager = moduleManager;
        _resourceLoadManager = resourceLoadManager;
    }

    // Called for every screen whose template arrived, before it is registered.
    virtual void OnScreenCreated(T windowId, BaseWindowView<T>* view, const std::shared_ptr<WindowData>& data) {
        (void)windowId;
        (void)view;
        (void)data;
    }

    ModuleManager* _moduleManager = nullptr;
    ResourceLoadManager* _resourceLoadManager = nullptr;
    Engine::WeakRef<Engine::UI::GraphicRaycaster> GraphicRaycaster;
    // Scene components: empty once the scene is gone.
    Engine::WeakRef<MetaEngine::PanelsLayer<T>> PanelsLayer;
    Engine::WeakRef<MetaEngine::WindowsLayer<T>> WindowsLayer;
    Engine::DisposablePtr _disposable;

private:
    void OpenWindow(T windowId, std::shared_ptr<WindowData> data, bool addToHistory) {
        if (!WindowsLayer) return;
        if (WindowsLayer->HasScreen(windowId)) {
            WindowsLayer->ShowScreenById(windowId, true);
            return;
        }
        LoadScreen<AWindowView<T>>(windowId, std::move(data), [this, addToHistory](T id, AWindowView<T>* view) {
            WindowsLayer->RegisterScreen(id, view);
            WindowsLayer->SetContainer(view, view->GetTransform());
            WindowsLayer->ShowScreenById(id, addToHistory);
            if (view->AnimationInDuration() > 0) ChangeInteractableWithDelay(view->AnimationInDuration(), nullptr);
        });
    }

    template <class TView, class TPlace>
    void LoadScreen(T windowId, std::shared_ptr<WindowData> data, TPlace place) {
        if (!_resourceLoadManager) return;
        _loading.insert(windowId);
        _closeWhenLoaded.erase(windowId);  // opened again after a close: the newest request holds
        std::weak_ptr<bool> alive = _alive;
        _resourceLoadManager->template LoadPrefab<TView>(
            IdName(windowId), [this, alive, windowId, data = std::move(data), place](TView* view) {
                if (auto flag = alive.lock(); !flag || !*flag) return;
                _loading.erase(windowId);
                const bool closeAtOnce = _closeWhenLoaded.erase(windowId) > 0;
                if (!view || !WindowsLayer || !PanelsLayer) return;
                // A second instance made while the first was on its way: logged by the layer, then let go.
                if (IsScreenRegistered(windowId)) {
                    if (WindowsLayer->IsScreenRegistered(windowId)) WindowsLayer->RegisterScreen(windowId, nullptr);
                    else PanelsLayer->RegisterScreen(windowId, nullptr);
                    view->Release();
                    return;
                }
                view->SetResourceLoadManager(_resourceLoadManager);
                if (_moduleManager) view->Subscribe(*_moduleManager, data);
                OnScreenCreated(windowId, view, data);
                place(windowId, view);
                if (closeAtOnce) Close(windowId);
            });
    }

    // A close asked for while the screen's template is still on its way
    // would find nothing and be lost, leaving the screen up for good when it
    // arrives; it is kept and carried out on arrival instead.
    bool DeferCloseWhileLoading(T id) {
        if (IsScreenRegistered(id) || !_loading.count(id)) return false;
        _closeWhenLoaded.insert(id);
        return true;
    }

    void CloseWithAnimation(T id, BaseWindowView<T>* view) {
        if (view && view->AnimationOutDuration() > 0) {
            view->StartOutAnimation();
            ChangeInteractableWithDelay(view->AnimationOutDuration(), [this, id] { Close(id); });
        } else {
            Close(id);
        }
    }

    void Close(T id) {
        if (PanelsLayer && PanelsLayer->HasScreen(id)) {
            PanelsLayer->HideScreenById(id);
        } else if (WindowsLayer && WindowsLayer->HasScreen(id)) {
            WindowsLayer->HideScreenById(id);
        }
    }

    Engine::DisposablePtr _queueSubscription;
    std::set<T> _loading;          // ids whose template was asked for and has not arrived
    std::set<T> _closeWhenLoaded;  // of those, the ones closed meanwhile
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _locked = false;
};

}  // namespace MetaEngine
