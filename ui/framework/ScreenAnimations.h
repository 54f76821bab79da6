#pragma once

#include <memory>

#include "platform/engine/ui/animation/AnimationClip.h"
#include "platform/engine/ui/animation/Animator.h"
#include "ui/framework/BaseWindowView.h"

namespace MetaEngine {

// The screens' show and close animations, as clips whose lengths are known
// before they play: popups rise a little and fade in, and sink and fade out;
// full windows and panels fade. Template building only; main thread.
struct ScreenAnimations {
    static constexpr float kPopupInTime = 0.32f;
    static constexpr float kPopupOutTime = 0.2f;
    static constexpr float kFadeInTime = 0.25f;
    static constexpr float kFadeOutTime = 0.2f;
    static constexpr float kPopupRise = 70.0f;  // UI units the popup rises while it comes in

    static std::shared_ptr<Engine::UI::AnimationClip> PopupIn();
    static std::shared_ptr<Engine::UI::AnimationClip> PopupOut();
    static std::shared_ptr<Engine::UI::AnimationClip> FadeIn(float seconds = kFadeInTime);
    static std::shared_ptr<Engine::UI::AnimationClip> FadeOut(float seconds = kFadeOutTime);

    // Puts an Animator on the view's object with `in` on the "Show" trigger
    // and `out` on "Close" (either may be null), and gives the view their lengths.
    template <class T>
    static void Attach(BaseWindowView<T>* view, std::shared_ptr<Engine::UI::AnimationClip> in,
                       std::shared_ptr<Engine::UI::AnimationClip> out) {
        auto controller = std::make_shared<Engine::UI::AnimatorController>();
        if (in) controller->AddClip(in, "Show");
        if (out) controller->AddClip(out, "Close");
        auto* animator = view->GetGameObject()->template GetComponent<Engine::UI::Animator>();
        if (!animator) animator = view->GetGameObject()->template AddComponent<Engine::UI::Animator>();
        animator->SetController(std::move(controller));
        view->SetAnimator(animator);
        view->SetAnimations(std::move(in), std::move(out));
    }
    template <class T>
    static void AttachPopup(BaseWindowView<T>* view) {
        Attach(view, PopupIn(), PopupOut());
    }
    template <class T>
    static void AttachFade(BaseWindowView<T>* view) {
        Attach(view, FadeIn(), FadeOut());
    }
};

}  // namespace MetaEngine
