/*
 * Keeps the panel transparent until its banner has loaded, then fills in the picture and text,
 * fades the group in and connects the buttons. SetParts comes first, since it sets the hidden
 * starting state; the model then starts the load, whose result ends up in OnBannerLoaded.
 */
#include "ui/screens/panels/CrossPromoPanelView.h"

#include "core/patterns/FileUtil.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/tween/TweenManager.h"

namespace Game {

void CrossPromoPanelView::SetParts(const Parts& parts) {
    _acceptButton = parts.acceptButton;
    _closeButton = parts.closeButton;
    _banner = parts.banner;
    _descriptionText = parts.descriptionText;
    _aspectRatio = parts.aspectRatio;
    _canvasGroup = parts.canvasGroup;
    if (auto* group = _canvasGroup.Get()) {
        group->SetAlpha(0);
        group->SetBlocksRaycasts(false);
    }
}

void CrossPromoPanelView::OnModelSet() {
    const auto& model = GetModel();
    if (!model) return;
    // The load may finish after the view is gone, so the callback holds a weak reference and drops
    // the picture in that case.
    Engine::WeakRef<CrossPromoPanelView> self = this;
    PixelArtCore::FileUtil::LoadCrossPromoAsync(model->BannerName, PixelArtCore::ImageTypes::jpg,
                                                [self](std::shared_ptr<PixelArtCore::Picture> picture) {
                                                    if (auto* view = self.Get()) view->OnBannerLoaded(std::move(picture));
                                                });
}

void CrossPromoPanelView::OnBannerLoaded(std::shared_ptr<Engine::Texture2D> picture) {
    // The size check also protects the division below; an 800 by 400 picture gives a ratio of 2.
    // Without a usable picture _bannerShown is left alone, which lets the controller's timeout
    // close the panel.
    if (picture && picture->Width() > 0 && picture->Height() > 0) {
        if (auto* text = _descriptionText.Get()) text->SetText(GetModel() ? GetModel()->Description : std::string());
        if (auto* banner = _banner.Get()) banner->SetTexture(picture);
        if (auto* fitter = _aspectRatio.Get())
            fitter->SetAspectRatio(static_cast<float>(picture->Width()) / static_cast<float>(picture->Height()));
        if (auto* group = _canvasGroup.Get()) {
            // Taps count from the start of the fade, not from its end.
            group->SetBlocksRaycasts(true);
            Engine::WeakRef<Engine::UI::CanvasGroup> weak = group;
            // A second banner replaces a running fade, so two tweens don't write the same alpha.
            if (_fade) _fade->Kill();
            _fade = Platform::TweenManager::Shared().To<float>([weak] { return weak ? weak->Alpha() : 0.0f; },
                                                              [weak](const float& a) {
                                                                  if (weak) weak->SetAlpha(a);
                                                              },
                                                              1.0f, kFadeInTime);
        }
        _bannerShown = true;
    }
    ConnectButtons();
}

void CrossPromoPanelView::ConnectButtons() {
    // Cleared first because each loaded banner comes through here; otherwise one tap would raise
    // its event several times.
    _buttonSubscriptions.Clear();
    if (auto* accept = _acceptButton.Get())
        _buttonSubscriptions.Add(accept->EventOnClick.Subscribe([this] { EventAcceptClick.Invoke(); }));
    if (auto* close = _closeButton.Get())
        _buttonSubscriptions.Add(close->EventOnClick.Subscribe([this] { EventCloseClick.Invoke(); }));
}

void CrossPromoPanelView::OnDisable() {
    // Ends the fade with the panel's active time; a later banner starts a new one.
    if (_fade) _fade->Kill();
    _fade.reset();
    ModuleView::OnDisable();
}

}  // namespace Game
