#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/animation/AnimationClip.h"
#include "platform/engine/ui/animation/Animator.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/ScreenInterfaces.h"

namespace MetaEngine {

// The component on the root object of a screen template: owns the screen's
// module controllers, forwards show and hide to them, activates, hides or
// destroys its object, knows the lengths of its opening and closing
// animations before they play, and reports its own destruction so that its
// layer can unregister it. The module views sit beside it on the same object.
//
// A view without controllers is never shown. Hide(true) releases the
// instance through the asset loader (destroyed at the end of the frame);
// the destruction hook then returns every controller to its pool, after
// UnSubscribe and Dispose, and raises ScreenDestroyed. Main thread only.
template <class T>
class BaseWindowView : public BehaviourComponent, public virtual IUIScreenController<T> {
public:
    using typename IUIScreenController<T>::ScreenEvent;

    static int ShowAnimationKey() { return Engine::UI::Animator::StringToHash("Show"); }
    static int CloseAnimationKey() { return Engine::UI::Animator::StringToHash("Close"); }

    T WindowId() const override { return _windowId; }
    void SetWindowId(T id) override { _windowId = id; }
    bool IsVisible() const override { return _isVisible; }
    ScreenEvent& CloseRequest() override { return _closeRequest; }
    ScreenEvent& ScreenDestroyed() override { return _screenDestroyed; }
    Engine::GameObject* ScreenObject() const override { return GetGameObject(); }

    void Show() override {
        if (_isShowed || _controllers.empty()) return;
        _isShowed = true;
        for (auto& controller : std::vector(_controllers)) controller->ShowStart();
        HierarchyFixOnShow();
        OnPropertiesSet();
        _isVisible = true;
        Engine::GameObject* object = GetGameObject();
        const bool wasActive = object->ActiveSelf();
        object->SetActive(true);
        // A template made active (and enabled before its animator was set) gets no enable hook here.
        if (wasActive && _showAnimationEverytime) StartInAnimation();
    }

    void Hide(bool needToDestroy) override {
        if (!_isShowed) return;
        _isShowed = false;
        for (auto& controller : std::vector(_controllers)) controller->HideStart();
        _isVisible = false;
        if (needToDestroy) {
            Release();
        } else {
            GetGameObject()->SetActive(false);
        }
    }

    void Release() override {
        Engine::GameObject* object = GetGameObject();
        if (!object || object->IsDestroyPending()) return;
        auto loader = _resourceLoadManager.lock();
        const bool released = loader ? loader->ReleaseInstance(object) : Engine::AssetCatalog::ReleaseInstance(object);
        if (!released) Engine::Object::Destroy(object);
    }

    // Attaches one controller per enabled module view on this object, handing them `data`.
    const std::vector<std::shared_ptr<IModuleController>>& Subscribe(ModuleManager& manager,
                                                                     const std::shared_ptr<WindowData>& data) {
        // A shared manager is watched, so that a view outliving it returns nothing to a freed pool.
        _moduleManagerOwned = manager.weak_from_this();
        _moduleManager = _moduleManagerOwned.expired() ? &manager : nullptr;
        manager.Subscribe(this, _controllers, data);
        return _controllers;
    }
    const std::vector<std::shared_ptr<IModuleController>>& Controllers() const { return _controllers; }
    // Where Hide(true) releases the instance (else it is destroyed directly).
    void SetResourceLoadManager(ResourceLoadManager* loader) {
        _resourceLoadManager = loader ? loader->weak_from_this() : std::weak_ptr<ResourceLoadManager>();
    }

    // Template data.
    void SetAnimator(Engine::UI::Animator* animator) { _animator = animator; }
    Engine::UI::Animator* GetAnimator() const { return _animator.Get(); }
    void SetAnimations(std::shared_ptr<const Engine::UI::AnimationClip> in,
                       std::shared_ptr<const Engine::UI::AnimationClip> out) {
        _animationIn = std::move(in);
        _animationOut = std::move(out);
    }
    void SetShowAnimationEverytime(bool value) { _showAnimationEverytime = value; }

    float AnimationInDuration() const { return _animationIn ? _animationIn->Length() : 0.0f; }
    float AnimationOutDuration() const { return _animationOut ? _animationOut->Length() : 0.0f; }

    void StartInAnimation() {
        if (auto* animator = _animator.Get()) animator->SetTrigger(ShowAnimationKey());
    }
    void StartOutAnimation() {
        if (auto* animator = _animator.Get()) animator->SetTrigger(CloseAnimationKey());
    }

protected:
    void Awake() override { OnCreate(); }
    void OnEnable() override {
        AddListeners();
        if (_showAnimationEverytime) StartInAnimation();
    }
    void OnDisable() override { RemoveListeners(); }
    void OnDestroy() override {
        auto controllers = std::exchange(_controllers, {});
        for (auto& controller : controllers) {
            controller->UnSubscribe();
            controller->Dispose();
            if (auto owned = _moduleManagerOwned.lock()) {
                owned->PopController(controller);
            } else if (_moduleManager) {
                _moduleManager->PopController(controller);
            }
        }
        _screenDestroyed.Invoke(this);
        _closeRequest.Clear();
        _screenDestroyed.Clear();
    }

    virtual void OnCreate() {}
    virtual void AddListeners() {}
    virtual void RemoveListeners() {}
    virtual void OnPropertiesSet() {}
    virtual void HierarchyFixOnShow() {}

private:
    T _windowId{};
    Engine::WeakRef<Engine::UI::Animator> _animator;
    std::shared_ptr<const Engine::UI::AnimationClip> _animationIn;
    std::shared_ptr<const Engine::UI::AnimationClip> _animationOut;
    bool _showAnimationEverytime = true;
    bool _isShowed = false;
    bool _isVisible = false;
    std::vector<std::shared_ptr<IModuleController>> _controllers;
    std::weak_ptr<ModuleManager> _moduleManagerOwned;
    ModuleManager* _moduleManager = nullptr;  // one not owned by a shared pointer
    std::weak_ptr<ResourceLoadManager> _resourceLoadManager;
    ScreenEvent _closeRequest;
    ScreenEvent _screenDestroyed;
};

// A window view: full screen or popup (template data).
template <class T>
class AWindowView : public BaseWindowView<T>, public IWindowController<T> {
public:
    bool IsPopup() const override { return _isPopUp; }
    void SetIsPopup(bool value) { _isPopUp = value; }

protected:
    // Drawn above the other windows of its container.
    void HierarchyFixOnShow() override { this->GetTransform()->SetAsLastSibling(); }

private:
    bool _isPopUp = false;
};

// A panel view: an overlay parented by its priority.
template <class T>
class APanelView : public BaseWindowView<T>, public IPanelController<T> {
public:
    PanelPriority Priority() const override { return _priority; }
    void SetPriority(PanelPriority priority) { _priority = priority; }
    Engine::RectTransform* PanelRectTransform() const { return this->GetRectTransform(); }

private:
    PanelPriority _priority = PanelPriority::None;
};

}  // namespace MetaEngine
