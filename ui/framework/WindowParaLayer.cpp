/*
 * Shows, fades and switches off the backdrop behind the popups parented here. Showing acts at
 * once, while an update request only starts a timer, whose callback looks through the remembered
 * popups and decides whether the backdrop stays. The timers live in a composite that exists from
 * OnEnable to OnDisable. Every fade goes through FadeTo, which ends the running tween before
 * starting another.
 */
#include "ui/framework/WindowParaLayer.h"

#include <algorithm>

#include "platform/engine/ui/CanvasGroup.h"
#include "platform/rx/Observable.h"
#include "platform/tween/TweenManager.h"

namespace MetaEngine {

void WindowParaLayer::SetDarkenBgObject(Engine::GameObject* backdrop) {
    _darkenBgObject = backdrop;
    if (backdrop && !backdrop->GetComponent<Engine::UI::CanvasGroup>())
        backdrop->AddComponent<Engine::UI::CanvasGroup>();
}

void WindowParaLayer::AddScreen(Engine::Transform* screen) {
    if (!screen) return;
    screen->SetParent(GetTransform(), false);
    _containedScreens.emplace_back(screen->GetGameObject());
}

void WindowParaLayer::ShowDarkBackground() {
    if (Engine::GameObject* backdrop = _darkenBgObject.Get()) {
        auto* group = backdrop->GetComponent<Engine::UI::CanvasGroup>();
        // Only a backdrop that was off starts from transparent; one that is fading out turns back
        // from its current alpha without a jump.
        if (!backdrop->ActiveSelf()) {
            if (group) group->SetAlpha(0);
            backdrop->SetActive(true);
        }
        // Scales the time to the alpha still missing: from 0.6 the fade takes 0.25 * 0.4 = 0.1 s,
        // and at full alpha it takes none.
        FadeTo(1, kBackdropFadeTime * (group ? 1 - group->Alpha() : 0));
    }
    DropDestroyed();
}

void WindowParaLayer::UpdateDarkBackground() {
    if (!_disposables) return;  // disabled: nothing shows here
    // Each call starts its own timer, so this counts the checks still to run.
    ++*_pending;
    // The callback holds the counter weakly: if the layer is gone the lock fails, and `this` is
    // not touched.
    std::weak_ptr<int> pending = _pending;
    _disposables->Add(Platform::Observable::Timer(kUpdateDelay, [this, pending] {
        if (auto counter = pending.lock()) {
            --*counter;
            UpdateBG();
        }
    }));
}

void WindowParaLayer::FadeOutDarkBackground(float seconds) {
    // Changes only the alpha. The backdrop stays active, even when transparent, until UpdateBG
    // switches it off.
    if (_darkenBgObject.Get() && _darkenBgObject->ActiveSelf()) FadeTo(0, seconds);
}

bool WindowParaLayer::IsDarkBackgroundOn() const {
    Engine::GameObject* backdrop = _darkenBgObject.Get();
    return backdrop && backdrop->ActiveSelf();
}

bool WindowParaLayer::HasPendingUpdate() const { return *_pending > 0; }

void WindowParaLayer::OnEnable() { _disposables = std::make_unique<Engine::CompositeDisposable>(); }

void WindowParaLayer::OnDisable() {
    if (_disposables) _disposables->Dispose();
    _disposables.reset();
    *_pending = 0;
    if (_fade) _fade->Kill();
}

void WindowParaLayer::UpdateBG() {
    bool anyActive = std::any_of(_containedScreens.begin(), _containedScreens.end(), [](const auto& screen) {
        Engine::GameObject* object = screen.Get();
        // An object waiting to be destroyed can still be reached through its weak reference, so it
        // is ruled out explicitly.
        return object && !object->IsDestroyPending() && object->ActiveSelf();
    });
    if (Engine::GameObject* backdrop = _darkenBgObject.Get()) {
        if (anyActive) {
            backdrop->SetActive(true);
            // Also brings the backdrop back if a fade out had begun while another popup was still
            // active.
            FadeTo(1, kBackdropFadeTime);
        } else {
            if (_fade) _fade->Kill();
            backdrop->SetActive(false);
        }
    }
    DropDestroyed();
}

void WindowParaLayer::DropDestroyed() {
    std::erase_if(_containedScreens, [](const auto& screen) { return !screen.Get() || screen->IsDestroyPending(); });
}

void WindowParaLayer::FadeTo(float alpha, float seconds) {
    Engine::GameObject* backdrop = _darkenBgObject.Get();
    auto* group = backdrop ? backdrop->GetComponent<Engine::UI::CanvasGroup>() : nullptr;
    if (!group) return;
    if (_fade) _fade->Kill();
    _fade.reset();
    // With no time to spend or the target already reached, the value is set directly and no tween
    // is left in `_fade`.
    if (seconds <= 0 || group->Alpha() == alpha) {
        group->SetAlpha(alpha);
        return;
    }
    // The tween may outlast the canvas group, so both of its callbacks check a weak reference.
    Engine::WeakRef<Engine::UI::CanvasGroup> weak = group;
    _fade = Tweens()
                .To<float>([weak] { return weak ? weak->Alpha() : 0.0f; },
                           [weak](const float& a) {
                               if (weak) weak->SetAlpha(a);
                           },
                           alpha, seconds)
                ->SetEase(Platform::Ease::OutSine);
}

Platform::TweenManager& WindowParaLayer::Tweens() const {
    return _tweens ? *_tweens : Platform::TweenManager::Shared();
}

}  // namespace MetaEngine
