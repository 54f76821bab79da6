#pragma once

#include <memory>
#include <string>

#include "platform/engine/core/Event.h"
#include "platform/engine/render/Texture.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/framework/WindowData.h"

namespace Engine::UI {
class Button;
class CanvasGroup;
class RatioFitter;
class RawImage;
class Text;
}  // namespace Engine::UI

namespace Game {

class CrossPromoPanelModel final : public MetaEngine::Model {
public:
    std::string StoreLink;
    std::string OtherStoreLink;
    std::string BannerName;
    std::string Description;
};

// Advertises another app of ours: a banner picture from the content store
// (the local copy under "CrossPromos/" when there is one), a description,
// accept and close. The panel stays invisible, lets taps through and leaves
// its buttons unconnected until the banner has arrived; then it fades in
// over 0.5 s. Main thread only; the picture arrives on a later frame.
class CrossPromoPanelView final : public MetaEngine::ModuleView<CrossPromoPanelModel> {
public:
    static constexpr float kFadeInTime = 0.5f;

    Engine::Event<> EventAcceptClick;
    Engine::Event<> EventCloseClick;

    struct Parts {
        Engine::UI::Button* acceptButton = nullptr;
        Engine::UI::Button* closeButton = nullptr;
        Engine::UI::RawImage* banner = nullptr;
        Engine::UI::Text* descriptionText = nullptr;
        Engine::UI::RatioFitter* aspectRatio = nullptr;
        Engine::UI::CanvasGroup* canvasGroup = nullptr;
    };
    void SetParts(const Parts& parts);

    bool IsBannerShown() const { return _bannerShown; }
    Engine::UI::CanvasGroup* Group() const { return _canvasGroup.Get(); }
    Engine::UI::Text* DescriptionText() const { return _descriptionText.Get(); }
    Engine::UI::RawImage* Banner() const { return _banner.Get(); }

    // Shows a banner that arrived (a null picture leaves the panel as it is).
    void OnBannerLoaded(std::shared_ptr<Engine::Texture2D> picture);

protected:
    void OnModelSet() override;
    void OnDisable() override;

private:
    void ConnectButtons();

    Engine::WeakRef<Engine::UI::Button> _acceptButton;
    Engine::WeakRef<Engine::UI::Button> _closeButton;
    Engine::WeakRef<Engine::UI::RawImage> _banner;
    Engine::WeakRef<Engine::UI::Text> _descriptionText;
    Engine::WeakRef<Engine::UI::RatioFitter> _aspectRatio;
    Engine::WeakRef<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::CompositeDisposable _buttonSubscriptions;
    Platform::TweenPtr _fade;
    bool _bannerShown = false;
};

}  // namespace Game
