#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/pattern_complete/PatternCompleteWindowModel.h"

namespace Engine {
class RectTransform;
namespace UI {
class Button;
class Image;
class RatioFitter;
}  // namespace UI
}  // namespace Engine
namespace PixelArtCore {
class PatternTexture;
}

namespace Game {

// The small celebration of a finished pattern: the finished picture large on
// a card that rises in and then breathes gently, sparkles around it, and the
// save, share and back buttons. The picture shown is the pattern's progress
// thumbnail (one pixel a cell, point-sampled), sized once the source picture
// has arrived; it stays empty when the source picture never comes. Escape is
// the back button. Main thread only.
class PatternCompleteWindowView final : public MetaEngine::ModuleView<PatternCompleteWindowModel> {
public:
    Engine::Event<> EventOnBackClick;
    Engine::Event<> EventOnSaveClick;
    Engine::Event<> EventOnShareClick;

    // Template data.
    struct Parts {
        Engine::UI::Button* BackButton = nullptr;
        Engine::UI::Button* SaveButton = nullptr;
        Engine::UI::Button* ShareButton = nullptr;
        Engine::UI::Image* ImgProgress = nullptr;
        Engine::UI::RatioFitter* AspectRatioFitter = nullptr;
        PixelArtCore::PatternTexture* PatternTexture = nullptr;
        Engine::RectTransform* PreviewContainer = nullptr;  // what save and share capture
        Engine::RectTransform* Card = nullptr;               // rises in, then breathes
        std::vector<Engine::RectTransform*> Sparkles;        // twinkle around the card
    };
    void SetParts(const Parts& parts);

    // Captures the preview container at 10, 8 or 5 pixels a cell (by pattern width) and
    // passes the picture on; nothing is passed when no picture results.
    void TakeScreenshot(std::function<void(std::shared_ptr<Engine::Texture2D>)> callback);
    // The capture size of a W x H pattern: 10 pixels a cell under 100 cells wide, 8 under 200, else 5.
    static std::int32_t PixelsPerCell(std::int32_t width);

    Engine::UI::Image* ImgProgress() const { return _imgProgress.Get(); }
    Engine::RectTransform* PreviewContainer() const { return _previewContainer.Get(); }
    bool PictureShown() const { return _pictureShown; }

protected:
    void OnModelSet() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void UpdateItem();
    void Celebrate();

    Engine::WeakRef<Engine::UI::Button> _backButton;
    Engine::WeakRef<Engine::UI::Button> _saveButton;
    Engine::WeakRef<Engine::UI::Button> _shareButton;
    Engine::WeakRef<Engine::UI::Image> _imgProgress;
    Engine::WeakRef<Engine::UI::RatioFitter> _aspectRatioFitter;
    Engine::WeakRef<PixelArtCore::PatternTexture> _patternTexture;
    Engine::WeakRef<Engine::RectTransform> _previewContainer;
    Engine::WeakRef<Engine::RectTransform> _card;
    std::vector<Engine::WeakRef<Engine::RectTransform>> _sparkles;

    Engine::CompositeDisposable _buttons;
    std::vector<Platform::TweenPtr> _tweens;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _pictureShown = false;
};

}  // namespace Game
