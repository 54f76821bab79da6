#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Object.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/WindowData.h"

namespace MetaEngine {

// A screen's logic, paired with one module view class. Created by the module
// manager (with the container's Inject hook), attached to the view when the
// screen is made, told of every show and hide, and handed back to its pool
// when the screen is destroyed; a pooled controller is used again for the
// next screen of its kind. Main thread only.
//
// Lifecycle: AddData (when the opener gave data), Subscribe(view), ShowStart
// and HideStart any number of times, then UnSubscribe and Dispose.
class IModuleController {
public:
    virtual ~IModuleController() = default;
    virtual void Subscribe(ModuleComponent* value) = 0;
    virtual void UnSubscribe() = 0;
    virtual void Dispose() = 0;
    virtual void ShowStart() = 0;
    virtual void HideStart() = 0;
    virtual void AddData(std::shared_ptr<WindowData> data) = 0;
};

// The abstract base every controller derives from (all operations abstract).
class ModuleControllerBase : public IModuleController {};

// A controller of the module view TView. Overrides call the base first.
template <class TView>
class ModuleController : public ModuleControllerBase {
public:
    using ViewType = TView;

    void Subscribe(ModuleComponent* value) override { _target = dynamic_cast<TView*>(value); }
    // Forgets the data and drops every subscription kept in _disposables; Target stays.
    void UnSubscribe() override {
        _datasMap.clear();
        _disposables.Clear();
    }
    void Dispose() override {}
    void ShowStart() override {}
    void HideStart() override {}
    void AddData(std::shared_ptr<WindowData> data) override {
        if (!data) return;
        const WindowData& record = *data;
        _datasMap[std::type_index(typeid(record))] = std::move(data);
    }

    // The attached view; nullptr once its object is gone.
    TView* Target() const { return _target.Get(); }

protected:
    Engine::WeakRef<TView> _target;
    std::unordered_map<std::type_index, std::shared_ptr<WindowData>> _datasMap;
    // Subscriptions made in Subscribe; cleared by UnSubscribe.
    Engine::CompositeDisposable _disposables;
};

// A screen's controller: WindowModuleController<TView, TId> for a screen
// without data, WindowModuleController<TView, TData, TId> for one with a
// data record. The concrete controller's constructor without arguments
// passes its own id:
//
//     class SettingsWindowController final
//         : public MetaEngine::WindowModuleController<SettingsWindowView, Game::WindowId> {
//     public:
//         SettingsWindowController() : WindowModuleController(Game::WindowId::SettingsWindow) {}
//     };
template <class TView, class A, class B = void>
class WindowModuleController;

template <class TView, class TId>
class WindowModuleController<TView, TId, void> : public ModuleController<TView> {
public:
    explicit WindowModuleController(TId id) : Id(id) {}
    const TId Id;
};

template <class TView, class TData, class TId>
class WindowModuleController : public WindowModuleController<TView, TId, void> {
    static_assert(std::is_base_of_v<WindowData, TData>, "a data record derives from MetaEngine::WindowData");

public:
    using WindowModuleController<TView, TId, void>::WindowModuleController;

    // The opener's record of exactly TData, or nullptr.
    const std::shared_ptr<TData>& Data() {
        if (!_data) {
            auto it = this->_datasMap.find(std::type_index(typeid(TData)));
            if (it != this->_datasMap.end()) _data = std::static_pointer_cast<TData>(it->second);
        }
        return _data;
    }
    void UnSubscribe() override {
        WindowModuleController<TView, TId, void>::UnSubscribe();
        _data.reset();
    }

private:
    std::shared_ptr<TData> _data;
};

}  // namespace MetaEngine
