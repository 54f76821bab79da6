#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/controller/GameData.h"
#include "core/patterns/CellPosition.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/tween/Tween.h"
#include "ui/framework/ModuleComponent.h"
#include "ui/screens/game/GameWindowModel.h"

namespace Engine {
class GameObject;
class RectTransform;
namespace UI {
class Button;
class CanvasGroup;
class Text;
}  // namespace UI
}  // namespace Engine

namespace PixelArtCore::Controllers {
class PixelArtController;
}
namespace PixelArtCore::Components {
class ZoomAndMoveComponent;
}

namespace Game {

// The game window's screen around the coloring controller: the back button,
// the counted bomb and hint with their counts or ad badges, and a cover over
// the field that stays for the first 500 ms, when the pattern is handed to
// the controller, and then fades out over one second. Escape (a phone's back
// button) is the back button while the pattern is being played. Main thread only.
class GameWindowView final : public MetaEngine::ModuleView<GameWindowModel> {
public:
    static constexpr float kCoverDelay = 0.5f;
    static constexpr float kCoverFade = 1.0f;

    Engine::Event<> EventOnBackClick;
    Engine::Event<> EventOnBombClick;
    Engine::Event<> EventOnHintClick;
    Engine::Event<> EventOnChangeColor;
    Engine::Event<std::shared_ptr<PixelArtCore::GameData>> EventPatternComplete;
    // The controller could not write the progress (once per run of failed writes).
    Engine::Event<> EventProgressSaveFailed;

    // Template data.
    struct Parts {
        Engine::UI::Button* BackButton = nullptr;
        Engine::UI::Button* BombButton = nullptr;
        Engine::UI::Button* HintButton = nullptr;
        Engine::UI::CanvasGroup* CanvasGroup = nullptr;  // the cover over the field
        Engine::UI::Text* BombAmount = nullptr;
        Engine::UI::Text* HintAmount = nullptr;
        Engine::GameObject* BombAds = nullptr;
        Engine::GameObject* HintAds = nullptr;
        PixelArtCore::Controllers::PixelArtController* PixelArtController = nullptr;
        PixelArtCore::Components::ZoomAndMoveComponent* Zoom = nullptr;
        Engine::RectTransform* Field = nullptr;          // the clipping viewport
        Engine::RectTransform* CellContainer = nullptr;  // the pattern inside it
        Engine::UI::Button* MistakesButton = nullptr;    // flies to the newest mistake
        Engine::UI::Button* ZoomButton = nullptr;        // the whole pattern in view, or back
    };
    void SetParts(const Parts& parts);

    // Arm the bomb or run the hint on the controller directly, without counting.
    void ApplyBomb();
    void ApplyHint();
    // Counts shown while above 0, the ad badges while not.
    void UpdateBoosterViews();

    PixelArtCore::Controllers::PixelArtController* PixelArtController() const { return _pixelArtController.Get(); }
    Engine::UI::Button* BombButton() const { return _bombButton.Get(); }
    Engine::UI::Button* HintButton() const { return _hintButton.Get(); }
    Engine::UI::CanvasGroup* Cover() const { return _canvasGroup.Get(); }
    Engine::GameObject* BombAds() const { return _bombAds.Get(); }
    Engine::GameObject* HintAds() const { return _hintAds.Get(); }
    Engine::UI::Text* BombAmountText() const { return _bombAmount.Get(); }
    Engine::UI::Text* HintAmountText() const { return _hintAmount.Get(); }
    // The pattern has been handed to the controller (500 ms after the model arrived).
    bool DataSet() const { return _dataSet; }

    // For scripted players: where a cell's centre is on the window, in window pixels with the
    // origin at the top-left; nothing for a cell outside the grid or outside the visible field.
    std::optional<Engine::Vector2> CellOnWindow(std::int32_t x, std::int32_t y) const;
    // The visible field in window pixels (x, y top-left, width, height).
    Engine::Rect FieldOnWindow() const;
    // The whole pattern in window pixels, also the part outside the field.
    Engine::Rect PatternOnWindow() const;
    // The cells that still need the selected colour and can be tapped now, in cell order.
    std::vector<Engine::Vector2> CellsToPaintOnWindow() const;
    // Zooms out until the whole pattern is in view (as the zoom button does); false when it is already.
    bool ShowWholePattern();
    // A tap on the field paints at this zoom (zoomed far out a tap zooms in instead).
    bool TapPaints() const;
    // The first cell still needing the selected colour, in view or not.
    std::optional<PixelArtCore::CellPosition> NextCellToPaint() const;
    // Flies to a cell as a hint does (zoomed in at least to where taps paint).
    void FlyToCell(PixelArtCore::CellPosition cell);
    // The field is flying or zooming (after a colour change, a hint, the zoom button).
    bool IsMoving() const;

protected:
    void OnModelSet() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void SubscribeController();
    void OpenPattern();
    std::optional<Engine::Vector2> ToWindow(Engine::Vector3 world) const;

    Engine::WeakRef<Engine::UI::Button> _backButton;
    Engine::WeakRef<Engine::UI::Button> _bombButton;
    Engine::WeakRef<Engine::UI::Button> _hintButton;
    Engine::WeakRef<Engine::UI::CanvasGroup> _canvasGroup;
    Engine::WeakRef<Engine::UI::Text> _bombAmount;
    Engine::WeakRef<Engine::UI::Text> _hintAmount;
    Engine::WeakRef<Engine::GameObject> _bombAds;
    Engine::WeakRef<Engine::GameObject> _hintAds;
    Engine::WeakRef<PixelArtCore::Controllers::PixelArtController> _pixelArtController;
    Engine::WeakRef<PixelArtCore::Components::ZoomAndMoveComponent> _zoom;
    Engine::WeakRef<Engine::RectTransform> _field;
    Engine::WeakRef<Engine::RectTransform> _cellContainer;

    Engine::CompositeDisposable _fieldButtons;  // from the template on
    Engine::CompositeDisposable _buttons;     // for the view's life
    Engine::CompositeDisposable _controller;  // while enabled
    Engine::DisposablePtr _openTimer;
    Platform::TweenPtr _coverTween;
    bool _dataSet = false;
};

}  // namespace Game
