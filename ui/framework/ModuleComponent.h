#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/scene/Component.h"
#include "ui/framework/WindowData.h"

namespace MetaEngine {

// A scene component with the framework's hooks. OnStart runs once, before
// the component's first frame; the enable, disable and destruction hooks are
// the engine's OnEnable, OnDisable and OnDestroy (call the base when
// overriding them).
class BehaviourComponent : public Engine::Behaviour {
protected:
    void Start() override { OnStart(); }
    virtual void OnStart() {}
};

// Base of every module view: the components the module manager pairs with
// controllers (ModuleManager::Register).
class ModuleComponent : public BehaviourComponent {};

template <class T>
class IBehaviourWithModel {
public:
    virtual ~IBehaviourWithModel() = default;
    virtual void SetModel(std::shared_ptr<T> model) = 0;
};

// Model handling shared by module views and plain component views: the
// first model set calls OnModelSet(), where a view binds its widgets; later
// models only replace the stored one. Destroying the view drops its model.
template <class TModel, class TBase>
class ModelHolder : public TBase, public IBehaviourWithModel<TModel> {
    static_assert(std::is_base_of_v<Model, TModel>, "a view model derives from MetaEngine::Model");

public:
    void SetModel(std::shared_ptr<TModel> model) override {
        _model = std::move(model);
        if (!_setupConfirmed) {
            _setupConfirmed = true;
            OnModelSet();
        }
    }
    const std::shared_ptr<TModel>& GetModel() const { return _model; }
    bool SetupConfirmed() const { return _setupConfirmed; }

protected:
    virtual void OnModelSet() {}
    void OnDestroy() override {
        if (_model) _model.reset();
        TBase::OnDestroy();
    }

    std::shared_ptr<TModel> _model;
    bool _setupConfirmed = false;
};

// A module view with its model (LobbyWindowView : ModuleView<LobbyWindowModel>).
template <class TModel>
class ModuleView : public ModelHolder<TModel, ModuleComponent> {};

// The same model handling on a component that is not a module.
template <class TModel>
class ComponentView : public ModelHolder<TModel, BehaviourComponent> {};

}  // namespace MetaEngine
