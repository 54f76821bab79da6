#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"

namespace Platform {
class TweenManager;
}

namespace MetaEngine {

// The container of popups, with the dimming backdrop behind them. The
// backdrop comes on with a popup and is checked again 0.1 s after a popup
// closes: it stays while a popup parented here is still active. The pending
// check is cancelled when the layer is disabled. The backdrop fades in and,
// when asked, out (its canvas group's alpha); its active flag is the state.
// Main thread only.
class WindowParaLayer : public BehaviourComponent {
public:
    static constexpr double kUpdateDelay = 0.1;       // seconds before the backdrop is checked again
    static constexpr float kBackdropFadeTime = 0.25f;  // fade in of the backdrop

    // The backdrop (may be unset); a canvas group is added for its fade.
    void SetDarkenBgObject(Engine::GameObject* backdrop);
    Engine::GameObject* DarkenBgObject() const { return _darkenBgObject.Get(); }
    void SetTweenManager(Platform::TweenManager* tweens) { _tweens = tweens; }

    // Parents a popup here (local layout kept) and remembers it.
    void AddScreen(Engine::Transform* screen);
    void ShowDarkBackground();
    void UpdateDarkBackground();
    // Fades the backdrop out over `seconds` (a closing popup that leaves no other).
    void FadeOutDarkBackground(float seconds);

    bool IsDarkBackgroundOn() const;
    std::size_t ContainedCount() const { return _containedScreens.size(); }
    bool HasPendingUpdate() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void UpdateBG();
    void DropDestroyed();
    void FadeTo(float alpha, float seconds);
    Platform::TweenManager& Tweens() const;

    Engine::WeakRef<Engine::GameObject> _darkenBgObject;
    std::vector<Engine::WeakRef<Engine::GameObject>> _containedScreens;
    std::unique_ptr<Engine::CompositeDisposable> _disposables;
    std::shared_ptr<int> _pending = std::make_shared<int>(0);
    Platform::TweenPtr _fade;
    Platform::TweenManager* _tweens = nullptr;
};

}  // namespace MetaEngine
