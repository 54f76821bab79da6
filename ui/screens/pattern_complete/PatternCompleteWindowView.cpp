/*
 * Shows the finished pattern, animates the card and sparkles, and captures the picture for saving
 * or sharing. Setting the model wires the buttons, starts loading the picture and begins the
 * animation. Button clicks are passed on as events and acted on elsewhere. Loading and capturing
 * finish later, so their callbacks hold a weak pointer to a token that OnDestroy drops, and do
 * nothing once it is gone.
 */
#include "ui/screens/pattern_complete/PatternCompleteWindowView.h"

#include <cmath>

#include "core/patterns/FileUtil.h"
#include "core/textures/PatternTexture.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tween/TweenManager.h"
#include "services/capture/ObjectCapture.h"

namespace Game {

void PatternCompleteWindowView::SetParts(const Parts& parts) {
    _backButton = parts.BackButton;
    _saveButton = parts.SaveButton;
    _shareButton = parts.ShareButton;
    _imgProgress = parts.ImgProgress;
    _aspectRatioFitter = parts.AspectRatioFitter;
    _patternTexture = parts.PatternTexture;
    _previewContainer = parts.PreviewContainer;
    _card = parts.Card;
    // Cleared first so that a second call replaces the sparkles instead of adding to them.
    _sparkles.clear();
    for (auto* sparkle : parts.Sparkles) _sparkles.emplace_back(sparkle);
}

// Larger patterns get fewer pixels per cell, which limits the capture's size. A width of 99 gives
// 990 pixels, 100 gives 800, 199 gives 1592 and 200 gives 1000.
std::int32_t PatternCompleteWindowView::PixelsPerCell(std::int32_t width) {
    if (width < 100) return 10;
    if (width < 200) return 8;
    return 5;
}

void PatternCompleteWindowView::OnModelSet() {
    if (auto* back = _backButton.Get()) _buttons.Add(back->EventOnClick.Subscribe([this] { EventOnBackClick.Invoke(); }));
    if (auto* save = _saveButton.Get()) _buttons.Add(save->EventOnClick.Subscribe([this] { EventOnSaveClick.Invoke(); }));
    if (auto* share = _shareButton.Get())
        _buttons.Add(share->EventOnClick.Subscribe([this] { EventOnShareClick.Invoke(); }));
    UpdateItem();
    Celebrate();
}

void PatternCompleteWindowView::UpdateItem() {
    const auto& model = GetModel();
    if (!model || !model->GameData || !model->GameData->TargetMeta) return;
    // The callback holds its own shared copy, so the pattern's records stay alive until loading
    // ends, even if the model is replaced.
    auto game = model->GameData;
    std::weak_ptr<bool> alive = _alive;
    // The source picture gives only the size; what is shown is the finished progress.
    PixelArtCore::FileUtil::LoadImageAsync(
        game->TargetMeta->PatternId, PixelArtCore::ImageTypes::jpg,
        [this, alive, game](std::shared_ptr<PixelArtCore::Picture> picture) {
            if (!alive.lock() || !picture) return;
            auto* image = _imgProgress.Get();
            if (!image) return;
            // The height test avoids dividing by zero. A picture of 300 by 200 sets the ratio to
            // 1.5.
            if (auto* fitter = _aspectRatioFitter.Get(); fitter && picture->Height() > 0)
                fitter->SetAspectRatio(static_cast<float>(picture->Width()) / static_cast<float>(picture->Height()));
            if (auto* textures = _patternTexture.Get(); textures && game->TargetData) {
                image->SetSprite(textures->GetProgress(*game->TargetMeta, game->TargetData, game->TargetProgressData));
                // The image starts fully transparent, so the sprite shows only after this.
                image->SetColor(Engine::Color::White());
                _pictureShown = true;
            }
        });
}

void PatternCompleteWindowView::Celebrate() {
    auto& tweens = Platform::TweenManager::Shared();
    // Stop earlier tweens first, or old and new ones would write the same scales in turn.
    for (auto& tween : _tweens) tween->Kill();
    _tweens.clear();
    Engine::WeakRef<Engine::RectTransform> card = _card;
    if (card) {
        auto scale = [card](const float& s) {
            if (auto* rect = card.Get()) rect->SetLocalScale({s, s, 1});
        };
        // Rises in with a little overshoot, then breathes slowly.
        auto rise = tweens.FromTo<float>(scale, 0.82f, 1.0f, 0.6f);
        rise->SetEase(Platform::Ease::OutBack)->SetDelay(0.1f);
        // The delay of 0.7 s is the rise's own delay of 0.1 plus its 0.6 s, so breathing starts
        // just as the rise ends, at the same scale of 1. Change the three numbers together.
        auto breathe = tweens.FromTo<float>(scale, 1.0f, 1.025f, 1.8f);
        breathe->SetEase(Platform::Ease::InOutSine)->SetDelay(0.7f)->SetLoops(Platform::Tween::kInfiniteLoops,
                                                                                 Platform::LoopType::Yoyo);
        _tweens.push_back(rise);
        _tweens.push_back(breathe);
    }
    for (std::size_t i = 0; i < _sparkles.size(); ++i) {
        Engine::WeakRef<Engine::RectTransform> sparkle = _sparkles[i];
        // Lengths differ so the sparkles do not pulse in step: 0.9, 1.13, 1.36 and 1.59 s for
        // indexes 0 to 3, then the same again. Each also starts 0.15 s after the one before, so
        // index 5 waits 0.75 s.
        auto twinkle = tweens.FromTo<float>(
            [sparkle](const float& t) {
                if (auto* rect = sparkle.Get()) {
                    // As t goes from 0 to 1, the scale goes from 0.35 to 1 and the opacity from
                    // 0.25 to 1, so a sparkle dims but never vanishes.
                    const float s = 0.35f + 0.65f * t;
                    rect->SetLocalScale({s, s, 1});
                    if (auto* image = rect->GetGameObject()->GetComponent<Engine::UI::Graphic>()) {
                        // Read the colour back and change only its alpha, which keeps each
                        // sparkle's own tint.
                        Engine::Color c = image->GetColor();
                        c.a = 0.25f + 0.75f * t;
                        image->SetColor(c);
                    }
                }
            },
            0.0f, 1.0f, 0.9f + 0.23f * static_cast<float>(i % 4));
        twinkle->SetEase(Platform::Ease::InOutSine)
            ->SetDelay(0.15f * static_cast<float>(i))
            ->SetLoops(Platform::Tween::kInfiniteLoops, Platform::LoopType::Yoyo);
        _tweens.push_back(twinkle);
    }
}

// The callback runs only on success. With no pattern data, a failed capture or a destroyed view it
// is not called, so a caller must not wait for it.
void PatternCompleteWindowView::TakeScreenshot(std::function<void(std::shared_ptr<Engine::Texture2D>)> callback) {
    const auto& model = GetModel();
    if (!model || !model->GameData || !model->GameData->TargetData) return;
    const auto& pattern = *model->GameData->TargetData;
    const std::int32_t f = PixelsPerCell(pattern.Width);
    std::weak_ptr<bool> alive = _alive;
    // The size comes from the pattern, not from the screen: 120 by 90 cells at 8 pixels each give
    // 960 by 720.
    Common::ObjectCapture::TakeScreenshotFromTarget(
        _previewContainer.Get(), pattern.Width * f, pattern.Height * f,
        [alive, callback = std::move(callback)](std::shared_ptr<Engine::Texture2D> picture) {
            if (!alive.lock() || !picture || !callback) return;
            callback(std::move(picture));
        });
}

void PatternCompleteWindowView::Update() {
    // Escape, like a phone's back button, is the back button.
    if (GetModel() && Engine::Input::ConsumeKeyDown(Engine::KeyCode::Escape)) EventOnBackClick.Invoke();
}

void PatternCompleteWindowView::OnDisable() {
    // Endless tweens would otherwise go on running for a hidden window. The button subscriptions
    // and the token are left alone until OnDestroy.
    for (auto& tween : _tweens) tween->Kill();
    _tweens.clear();
    ModuleView::OnDisable();
}

void PatternCompleteWindowView::OnDestroy() {
    // Dropping the token turns any load or capture still under way into a no-op.
    _alive.reset();
    for (auto& tween : _tweens) tween->Kill();
    _tweens.clear();
    _buttons.Dispose();
    ModuleView::OnDestroy();
}

}  // namespace Game
