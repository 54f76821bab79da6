/*
 * Plays the loading window's motion: a bar that glides after the model's Percent, and dots that
 * swell and shrink in turn. Update polls the model and starts a bar tween when the value differs
 * from the last one seen; the tween writes through SetBar, which moves the slider and its label
 * together. Breathe and StopTweens start and end the dots' loops as the view gets its model, is
 * enabled, disabled or destroyed. Widgets and tween callbacks go through weak references, so a
 * missing object is skipped.
 */
#include "ui/screens/loading/LoadingWindowView.h"

#include <cmath>
#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/tween/TweenManager.h"

namespace Game {

void LoadingWindowView::SetParts(const Parts& parts) {
    _parts = parts;
    _slider = parts.Slider;
    _percentText = parts.PercentText;
    _dots.assign(parts.Dots.begin(), parts.Dots.end());
    _retryButton = parts.RetryButton;
    // SetParts may run again with other parts, so the old button's subscription goes first.
    if (_retryClick) _retryClick->Dispose();
    _retryClick.reset();
    if (parts.RetryButton) {
        parts.RetryButton->GetGameObject()->SetActive(false);
        _retryClick = parts.RetryButton->EventOnClick.Subscribe([this] { EventRetryClick.Invoke(); });
    }
    SetBar(0);
}

bool LoadingWindowView::RetryButtonShown() const {
    const Engine::UI::Button* button = _retryButton.Get();
    return button && button->GetGameObject()->ActiveSelf();
}

float LoadingWindowView::BarValue() const {
    const Engine::UI::Slider* slider = _slider.Get();
    return slider ? slider->Value() : 0.0f;
}

void LoadingWindowView::SetBar(float value) {
    if (Engine::UI::Slider* slider = _slider.Get()) slider->SetValueWithoutNotify(value);
    if (Engine::UI::Text* text = _percentText.Get())
        text->SetText(std::to_string(static_cast<int>(std::lround(BarValue() * 100.0f))) + "%");
}

void LoadingWindowView::Update() {
    if (!GetModel()) return;
    if (Engine::UI::Button* retry = _retryButton.Get()) {
        const bool shown = GetModel()->RetryShown.Value();
        // Acts on a change alone, so the retry button and the percent label swap once and not in
        // each frame.
        if (retry->GetGameObject()->ActiveSelf() != shown) {
            retry->GetGameObject()->SetActive(shown);
            if (Engine::UI::Text* text = _percentText.Get()) text->GetGameObject()->SetActive(!shown);
        }
    }
    const float percent = GetModel()->Percent.Value();
    // An exact comparison is enough, as _shown is a copy of the same value. Without it each frame
    // would restart the tween; the empty optional lets the first frame through even when Percent
    // is 0.
    if (_shown && *_shown == percent) return;
    _shown = percent;
    MoveBarTo(percent);
}

void LoadingWindowView::MoveBarTo(float value) {
    // Two live tweens would both write the slider. If the bar is at 0.4 on its way to 0.6 when 0.9
    // arrives, the old move ends and a new one runs from 0.4 to 0.9.
    if (_bar) _bar->Kill();
    Engine::WeakRef<LoadingWindowView> self = this;
    _bar = Platform::TweenManager::Shared().To<float>(
        [self] { return self ? self->BarValue() : 0.0f; },
        [self](const float& v) {
            if (self) self->SetBar(v);
        },
        value, kBarTime);
}

void LoadingWindowView::Breathe() {
    // Both OnModelSet and OnEnable come here, so loops already running are left alone.
    if (!_breaths.empty()) return;
    for (std::size_t i = 0; i < _dots.size(); ++i) {
        Engine::WeakRef<Engine::Transform> dot = _dots[i];
        if (!dot) continue;
        dot->SetLocalScale({1, 1, 1});
        Platform::TweenPtr breath =
            Platform::TweenManager::Shared()
                .To<float>([dot] { return dot ? dot->LocalScale().x : 1.0f; },
                           [dot](const float& s) {
                               if (dot) dot->SetLocalScale({s, s, 1});
                           },
                           1.45f, kBreathTime)
                ->SetEase(Platform::Ease::InOutSine)
                ->SetDelay(0.18f * static_cast<float>(i))
                ->SetLoops(Platform::Tween::kInfiniteLoops, Platform::LoopType::Yoyo);
        _breaths.push_back(std::move(breath));
    }
}

void LoadingWindowView::StopTweens() {
    if (_bar) _bar->Kill();
    _bar.reset();
    for (auto& breath : _breaths) breath->Kill();
    _breaths.clear();
    // A killed loop leaves its dot at some size in between, so the scale is put back. With
    // _breaths cleared, Breathe can start afresh.
    for (auto& dot : _dots)
        if (dot) dot->SetLocalScale({1, 1, 1});
}

void LoadingWindowView::OnModelSet() { Breathe(); }

void LoadingWindowView::OnEnable() {
    ModuleView::OnEnable();
    // Before the setup is confirmed there is nothing to start here; OnModelSet does it then.
    if (SetupConfirmed()) Breathe();
}

void LoadingWindowView::OnDisable() {
    StopTweens();
    ModuleView::OnDisable();
}

void LoadingWindowView::OnDestroy() {
    StopTweens();
    if (_retryClick) _retryClick->Dispose();
    _retryClick.reset();
    ModuleView::OnDestroy();
}

}  // namespace Game
