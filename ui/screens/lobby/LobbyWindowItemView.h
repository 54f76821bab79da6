#pragma once

#include <cstdint>
#include <memory>

#include "core/controller/GameData.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/render/Texture.h"
#include "platform/rx/ObservableValue.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/lobby/LobbyWindowItemModel.h"

namespace Engine {
class GameObject;
namespace UI {
class Button;
class CanvasGroup;
class Image;
class RatioFitter;
class RawImage;
class Text;
}  // namespace UI
}  // namespace Engine

namespace Game {

// One card of the lobby's grids, recycled as the grid scrolls: the pattern's
// preview picture from the content store and, once the pattern has saved
// progress, its coloured progress thumbnail over the dimmed preview. A
// loading cover hides the card until its preview is there, then fades out.
// A library pattern the player has not unlocked wears the advert badge.
//
// UpdateItem starts the card over for a pattern; a picture or record that
// arrives after the card moved on to another pattern is dropped, so a card
// never shows another pattern's preview. The object is named "Item_{id}" for
// the drive mode while it shows a pattern; its reset button is "ClearButton".
// Taps raise the shared EventOnClick (id, the game data, has progress) and
// EventOnClearClick (id); a tap before the preview has arrived does nothing.
// Main thread only; loads complete on later frames.
class LobbyWindowItemView final : public MetaEngine::ComponentView<LobbyWindowItemModel> {
public:
    // Saved records that must arrive before the progress picture is drawn.
    static constexpr int kMetaCounterValue = 3;
    static constexpr float kLoaderFadeTime = 0.5f;
    static constexpr Engine::Color kClearPreviewColor{1, 1, 1, 1};
    static constexpr Engine::Color kInProgressPreviewColor{0.5f, 0.5f, 0.5f, 1};

    // Shared by every item: the lobby controller listens to them.
    static Engine::Event<std::int32_t, std::shared_ptr<PixelArtCore::GameData>, bool> EventOnClick;
    static Engine::Event<std::int32_t> EventOnClearClick;

    struct Parts {
        Engine::UI::Button* onClickButton = nullptr;
        Engine::UI::Button* onClearClickButton = nullptr;
        Engine::UI::RawImage* imgPreview = nullptr;
        Engine::UI::Image* imgProgress = nullptr;
        Engine::UI::RatioFitter* aspectRatioFitter = nullptr;
        Engine::UI::RatioFitter* aspectRatioFitterProgress = nullptr;
        Engine::UI::CanvasGroup* loader = nullptr;
        Engine::GameObject* adsObject = nullptr;
        Engine::GameObject* percentChip = nullptr;  // may be null
        Engine::UI::Text* percentText = nullptr;    // may be null
    };
    void SetParts(const Parts& parts);

    void UpdateItem(std::int32_t patternId);

    std::int32_t PatternId() const { return _patternId; }
    bool Initialized() const { return _initialized; }
    bool HasProgress() const { return _hasProgress; }
    bool ProgressDrawn() const { return _progressDrawn; }
    bool BadgeShown() const;
    bool ClearShown() const;
    bool LoaderShown() const;
    const std::shared_ptr<Engine::Texture2D>& Preview() const { return _preview; }
    Engine::UI::RawImage* PreviewImage() const { return _imgPreview.Get(); }
    Engine::UI::Image* ProgressImage() const { return _imgProgress.Get(); }

    // The steps behind the two buttons (also for tests).
    void Click();
    void ClearClick();

protected:
    void OnModelSet() override;
    void OnDestroy() override;

private:
    void OnPreviewLoaded(std::shared_ptr<Engine::Texture2D> picture);
    void RefreshPreviewState();
    void OnRecordArrived();
    void DrawProgress();
    void ShowPlainPreview();
    void HideLoader();
    void SetClearVisible(bool visible);
    std::string Folder() const;

    Engine::WeakRef<Engine::UI::Button> _onClickButton;
    Engine::WeakRef<Engine::UI::Button> _onClearClickButton;
    Engine::WeakRef<Engine::UI::RawImage> _imgPreview;
    Engine::WeakRef<Engine::UI::Image> _imgProgress;
    Engine::WeakRef<Engine::UI::RatioFitter> _aspectRatioFitter;
    Engine::WeakRef<Engine::UI::RatioFitter> _aspectRatioFitterProgress;
    Engine::WeakRef<Engine::UI::CanvasGroup> _loader;
    Engine::WeakRef<Engine::GameObject> _adsObject;
    Engine::WeakRef<Engine::GameObject> _percentChip;
    Engine::WeakRef<Engine::UI::Text> _percentText;

    std::int32_t _patternId = -1;
    bool _initialized = false;
    bool _hasProgress = false;
    bool _progressDrawn = false;
    bool _clickPending = false;
    // Raised by every UpdateItem; a load started for an older value is dropped.
    std::shared_ptr<std::uint64_t> _request = std::make_shared<std::uint64_t>(0);
    std::shared_ptr<Engine::Texture2D> _preview;
    std::shared_ptr<PixelArtCore::PatternMeta> _patternMeta;
    std::shared_ptr<PixelArtCore::PatternData> _patternData;
    std::shared_ptr<PixelArtCore::ProgressData> _patternProgress;
    Platform::ObservableValue<int> _metaCounter;
    Engine::CompositeDisposable _subscriptions;
    Platform::TweenPtr _loaderFade;
};

}  // namespace Game
