/*
 * Makes the clips that ScreenAnimations::Attach puts on a view's animator. Each call returns a new
 * clip; the opening clips fix both ends of every track, while the closing ones give only the end
 * value.
 */
#include "ui/framework/ScreenAnimations.h"

namespace MetaEngine {

using Engine::UI::AnimationClip;
using Platform::Ease;

std::shared_ptr<AnimationClip> ScreenAnimations::PopupIn() {
    auto clip = std::make_shared<AnimationClip>("PopupIn");
    clip->Move("", Engine::Vector2{0, -kPopupRise}, {0, 0}, 0, kPopupInTime, Ease::OutCubic);
    clip->Scale("", 0.96f, 1.0f, 0, kPopupInTime, Ease::OutBack);
    // The fade ends at 0.32 * 0.7 = 0.224 s, so the popup is opaque while OutBack overshoots full
    // size and settles.
    clip->Fade("", 0.0f, 1.0f, 0, kPopupInTime * 0.7f, Ease::OutQuad);
    return clip;
}

std::shared_ptr<AnimationClip> ScreenAnimations::PopupOut() {
    auto clip = std::make_shared<AnimationClip>("PopupOut");
    // Sinks 70 * 0.6 = 42 units, less than the rise.
    clip->Move("", std::nullopt, {0, -kPopupRise * 0.6f}, 0, kPopupOutTime, Ease::InQuad);
    clip->Scale("", std::nullopt, 0.97f, 0, kPopupOutTime, Ease::InQuad);
    clip->Fade("", std::nullopt, 0.0f, 0, kPopupOutTime, Ease::InQuad);
    return clip;
}

std::shared_ptr<AnimationClip> ScreenAnimations::FadeIn(float seconds) {
    auto clip = std::make_shared<AnimationClip>("FadeIn");
    clip->Fade("", 0.0f, 1.0f, 0, seconds, Ease::OutSine);
    return clip;
}

std::shared_ptr<AnimationClip> ScreenAnimations::FadeOut(float seconds) {
    auto clip = std::make_shared<AnimationClip>("FadeOut");
    clip->Fade("", std::nullopt, 0.0f, 0, seconds, Ease::InSine);
    return clip;
}

}  // namespace MetaEngine
