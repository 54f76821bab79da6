/*
 * Links the window's widgets, its model and the coloring controller. SetParts stores the widgets,
 * OnModelSet subscribes to them and raises the cover, and a timer then runs OpenPattern, which
 * gives the pattern to the controller and fades the cover out. Subscriptions sit in three groups
 * with different lives: the field buttons last from SetParts to destruction, the model's group
 * from OnModelSet to destruction, and the controller's group is dropped on disable and made again
 * on enable. The later methods translate cells into window positions and report the zoom state for
 * scripted players.
 */
#include "ui/screens/game/GameWindowView.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "core/controller/PixelArtController.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/palette/PaletteColorView.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/rx/Observable.h"
#include "platform/tween/TweenManager.h"

namespace Game {

using PixelArtCore::Controllers::PixelArtController;

// Has to run before the model arrives, because OnModelSet skips the subscription of any button
// that is still null. Call it once: a second call would add the two field button handlers again.
void GameWindowView::SetParts(const Parts& parts) {
    _backButton = parts.BackButton;
    _bombButton = parts.BombButton;
    _hintButton = parts.HintButton;
    _canvasGroup = parts.CanvasGroup;
    _bombAmount = parts.BombAmount;
    _hintAmount = parts.HintAmount;
    _bombAds = parts.BombAds;
    _hintAds = parts.HintAds;
    _pixelArtController = parts.PixelArtController;
    _zoom = parts.Zoom;
    _field = parts.Field;
    _cellContainer = parts.CellContainer;
    // The header's field buttons act on the controller and the input directly.
    if (auto* mistakes = parts.MistakesButton) {
        // The handler looks the controller up when the button is pressed, not now, so a controller
        // that is gone by then is simply skipped.
        _fieldButtons.Add(mistakes->EventOnClick.Subscribe([this] {
            if (auto* controller = _pixelArtController.Get()) controller->MoveToLastMistake();
        }));
    }
    if (auto* zoom = parts.ZoomButton) {
        _fieldButtons.Add(zoom->EventOnClick.Subscribe([this] {
            if (auto* input = _zoom.Get()) input->ZoomFullscreen();
        }));
    }
}

// Without a model nothing is subscribed and the cover is left alone. Back, bomb and hint presses
// are just passed on as events; the view itself neither closes the window nor spends a booster.
void GameWindowView::OnModelSet() {
    const auto& model = GetModel();
    if (!model) return;
    if (auto* back = _backButton.Get()) _buttons.Add(back->EventOnClick.Subscribe([this] { EventOnBackClick.Invoke(); }));
    if (auto* bomb = _bombButton.Get()) _buttons.Add(bomb->EventOnClick.Subscribe([this] { EventOnBombClick.Invoke(); }));
    if (auto* hint = _hintButton.Get()) _buttons.Add(hint->EventOnClick.Subscribe([this] { EventOnHintClick.Invoke(); }));
    // Keeps the number current but not the choice between count and ad badge. When an amount
    // crosses zero, UpdateBoosterViews has to be called as well.
    _buttons.Add(model->BombsAmount.Subscribe([this](const std::int32_t& amount) {
        if (auto* text = _bombAmount.Get()) text->SetText(std::to_string(amount));
    }));
    _buttons.Add(model->HintAmount.Subscribe([this](const std::int32_t& amount) {
        if (auto* text = _hintAmount.Get()) text->SetText(std::to_string(amount));
    }));
    // Needed here besides OnEnable, because the window may have been enabled before its setup was
    // confirmed, and that call subscribes nothing.
    SubscribeController();

    // The field stays covered while the window comes in; then the pattern opens under the cover.
    if (auto* cover = _canvasGroup.Get()) {
        cover->GetGameObject()->SetActive(true);
        cover->SetAlpha(1);
    }
    // A timer left from an earlier model is stopped first, so the pattern is not opened twice.
    if (_openTimer) _openTimer->Dispose();
    _openTimer = Platform::Observable::Timer(kCoverDelay, [this] { OpenPattern(); });
    UpdateBoosterViews();
}

// Runs once the cover delay is over. Opening the pattern depends on the model, its data and an
// enabled controller, but the fade below runs either way, so the cover does not stay up when no
// pattern was opened.
void GameWindowView::OpenPattern() {
    _openTimer.reset();
    const auto& model = GetModel();
    auto* controller = _pixelArtController.Get();
    // A player who left during the first half second gets no pattern opened behind them.
    if (model && model->GameData && controller && controller->IsEnabled()) {
        const auto& game = *model->GameData;
        controller->SetData(game.TargetTexture, game.TargetMeta, game.TargetData, game.TargetProgressData,
                            model->TargetCamera, model->TargetRaycaster);
        _dataSet = true;
        // Palette buttons by their colour, for scripted players.
        const auto views = controller->PaletteColors();
        // The number in the name is the position in the palette. Missing views are skipped without
        // shifting the rest, so Color_3 is the view at index 3 even if index 2 is empty.
        for (std::size_t i = 0; i < views.size(); ++i) {
            if (!views[i]) continue;
            views[i]->GetGameObject()->SetName("Color_" + std::to_string(i));
            // The tappable part is the swatch that carries the button.
            if (auto* button = views[i]->GetGameObject()->GetComponentInChildren<Engine::UI::Button>())
                button->GetGameObject()->SetName("Color_" + std::to_string(i));
        }
    }
    // The tween's callbacks hold this weak reference instead of the view, so a step that runs
    // after the cover is gone does nothing.
    Engine::WeakRef<Engine::UI::CanvasGroup> cover = _canvasGroup;
    if (!cover) return;
    if (_coverTween) _coverTween->Kill();
    _coverTween = Platform::TweenManager::Shared().FromTo<float>(
        [cover](const float& a) {
            if (auto* group = cover.Get()) group->SetAlpha(a);
        },
        1.0f, 0.0f, kCoverFade);
    // Full transparency is not enough at the end, as the cover's group still blocks touches.
    // Switching the object off lets them through to the field.
    _coverTween->SetEase(Platform::Ease::InOutSine)->OnComplete([cover] {
        if (auto* group = cover.Get()) group->GetGameObject()->SetActive(false);
    });
}

// Clears the group before filling it, so both OnModelSet and OnEnable may call it in any order
// without events arriving twice. With no controller or no model the group is left empty.
void GameWindowView::SubscribeController() {
    _controller.Clear();
    auto* controller = _pixelArtController.Get();
    if (!controller || !GetModel()) return;
    _controller.Add(controller->EventPatternComplete.Subscribe(
        [this](std::shared_ptr<PixelArtCore::GameData> data) { EventPatternComplete.Invoke(std::move(data)); }));
    _controller.Add(controller->EventOnChangeColor.Subscribe([this] { EventOnChangeColor.Invoke(); }));
    _controller.Add(controller->EventProgressSaveFailed.Subscribe([this] { EventProgressSaveFailed.Invoke(); }));
    // This event stays inside the view: true locks the bomb button and false makes it usable
    // again.
    _controller.Add(controller->EventOnBombUsedColor.Subscribe([this](bool used) {
        if (auto* bomb = _bombButton.Get()) bomb->SetInteractable(!used);
    }));
}

// Restores the controller events that OnDisable dropped. Before the setup is confirmed it leaves
// that to OnModelSet.
void GameWindowView::OnEnable() {
    ModuleView::OnEnable();
    if (SetupConfirmed()) SubscribeController();
}

// Just the controller's group is dropped, so a disabled window forwards no controller events. The
// button and model subscriptions are kept, and that is why OnEnable does not renew them.
void GameWindowView::OnDisable() {
    _controller.Clear();
    ModuleView::OnDisable();
}

// The timer and most handlers capture this object, so they have to be stopped before it goes.
// Dispose ends the groups for good, while Clear elsewhere empties the controller's group for
// reuse.
void GameWindowView::OnDestroy() {
    if (_openTimer) _openTimer->Dispose();
    _openTimer.reset();
    if (_coverTween) _coverTween->Kill();
    _coverTween.reset();
    _controller.Dispose();
    _buttons.Dispose();
    _fieldButtons.Dispose();
    ModuleView::OnDestroy();
}

void GameWindowView::Update() {
    // Escape, like a phone's back button, leaves the game (not while the complete window is over it).
    auto* controller = _pixelArtController.Get();
    // The key is consumed in the last test on purpose. If an earlier condition fails, the Escape
    // press is left unconsumed for whatever else listens, such as the window on top.
    if (GetModel() && controller && controller->IsEnabled() && !controller->GameCompleted() &&
        Engine::Input::ConsumeKeyDown(Engine::KeyCode::Escape))
        EventOnBackClick.Invoke();
}

// Starts the booster itself. A press on the button just raises EventOnBombClick, so whoever
// handles that event decides whether to call this; the owned amount is not changed here. ApplyHint
// works the same way.
void GameWindowView::ApplyBomb() {
    if (auto* controller = _pixelArtController.Get()) controller->OnBombBoosterClick();
}

void GameWindowView::ApplyHint() {
    if (auto* controller = _pixelArtController.Get()) controller->OnHintClick();
}

// For each booster exactly one of the two is shown: the count when the player owns at least one,
// else the ad badge. With 3 bombs and 0 hints, the bomb shows its number and the hint its ad
// badge.
void GameWindowView::UpdateBoosterViews() {
    const auto& model = GetModel();
    if (!model) return;
    const bool bombs = model->BombsAmount.Value() > 0;
    const bool hints = model->HintAmount.Value() > 0;
    if (auto* text = _bombAmount.Get()) text->GetGameObject()->SetActive(bombs);
    if (auto* badge = _bombAds.Get()) badge->SetActive(!bombs);
    if (auto* text = _hintAmount.Get()) text->GetGameObject()->SetActive(hints);
    if (auto* badge = _hintAds.Get()) badge->SetActive(!hints);
}

// ---- for scripted players ----

std::optional<Engine::Vector2> GameWindowView::ToWindow(Engine::Vector3 world) const {
    auto* field = _field.Get();
    if (!field) return std::nullopt;
    const Engine::Camera* camera = Engine::UI::RectTransformUtility::CameraFor(field);
    const Engine::Vector3 p = Engine::UI::RectTransformUtility::WorldToScreenPoint(camera, world);
    // Screen points count upwards from the bottom, window points downwards from the top. On a
    // screen 1920 high, a point at y 100 becomes y 1820.
    return Engine::Vector2{p.x, static_cast<float>(Engine::Screen::Height()) - p.y};
}

namespace {

// Returns the smallest upright box around the corners after conversion. The flip in ToWindow swaps
// top and bottom, so the code takes minimum and maximum instead of trusting the corner order: (10,
// 20), (10, 80), (50, 80) and (50, 20) give x 10, y 20, width 40, height 60. Corners without a
// window position are skipped.
Engine::Rect Bounds(const std::array<Engine::Vector3, 4>& corners,
                    const std::function<std::optional<Engine::Vector2>(Engine::Vector3)>& toWindow) {
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const auto& corner : corners) {
        if (auto p = toWindow(corner)) {
            minX = std::min(minX, p->x);
            maxX = std::max(maxX, p->x);
            minY = std::min(minY, p->y);
            maxY = std::max(maxY, p->y);
        }
    }
    // If no corner could be converted, the starting values are untouched and minX is still above
    // maxX, which yields an empty rectangle.
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace

// The whole pattern's box, including parts the viewport clips when zoomed in. FieldOnWindow gives
// the area that can actually be seen.
Engine::Rect GameWindowView::PatternOnWindow() const {
    auto* container = _cellContainer.Get();
    if (!container) return {};
    return Bounds(container->GetWorldCorners(), [this](Engine::Vector3 p) { return ToWindow(p); });
}

Engine::Rect GameWindowView::FieldOnWindow() const {
    auto* field = _field.Get();
    if (!field) return {};
    return Bounds(field->GetWorldCorners(), [this](Engine::Vector3 p) { return ToWindow(p); });
}

// Gives the window position of a cell's centre, or nothing if the cell is outside the pattern or
// its centre is out of view. A result is therefore a point inside the field that can be tapped, as
// long as the pattern does not move in between.
std::optional<Engine::Vector2> GameWindowView::CellOnWindow(std::int32_t x, std::int32_t y) const {
    auto* controller = _pixelArtController.Get();
    auto* container = _cellContainer.Get();
    if (!controller || !container || !controller->Pattern()) return std::nullopt;
    const auto& pattern = *controller->Pattern();
    if (x < 0 || y < 0 || x >= pattern.Width || y >= pattern.Height) return std::nullopt;
    // Corners: bottom-left, top-left, top-right, bottom-right; row 0 is the bottom row.
    const auto c = container->GetWorldCorners();
    // The added half aims at the middle of the cell. In a pattern 10 wide and 20 high, cell (3, 0)
    // gives u = 0.35 and v = 0.025, just above the bottom edge.
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pattern.Width);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(pattern.Height);
    // Starts at the bottom-left corner and goes u along the bottom edge and v along the left edge.
    // Working from the live corners takes the current zoom and position into account.
    const Engine::Vector3 world{c[0].x + (c[3].x - c[0].x) * u + (c[1].x - c[0].x) * v,
                                c[0].y + (c[3].y - c[0].y) * u + (c[1].y - c[0].y) * v, c[0].z};
    auto point = ToWindow(world);
    if (!point) return std::nullopt;
    const Engine::Rect visible = FieldOnWindow();
    // Keeps one unit away from the border, so a point right on the edge of the viewport does not
    // count as visible. An empty field rectangle rejects any point.
    if (point->x < visible.x + 1 || point->y < visible.y + 1 || point->x > visible.x + visible.width - 1 ||
        point->y > visible.y + visible.height - 1)
        return std::nullopt;
    return point;
}

bool GameWindowView::IsMoving() const {
    auto* zoom = _zoom.Get();
    return zoom && zoom->IsZooming();
}

// Returns true just when it has started a zoom, so the caller knows whether there is a movement to
// wait for with IsMoving. At the smallest scale it returns false; the small tolerance keeps
// rounding from counting as zoomed in.
bool GameWindowView::ShowWholePattern() {
    auto* zoom = _zoom.Get();
    if (!zoom || zoom->Scale() <= zoom->Limits().MinScale + 1e-4f) return false;
    zoom->ZoomFullscreen();
    return true;
}

// True once the scale is past a set fraction of the way from the smallest to the largest. With
// limits 1 and 5 and a fraction of 0.25, the scale would have to exceed 2.
bool GameWindowView::TapPaints() const {
    auto* zoom = _zoom.Get();
    if (!zoom) return false;
    const auto& limits = zoom->Limits();
    return zoom->Scale() > limits.MinScale + (limits.MaxScale - limits.MinScale) * zoom->kTapZoomStart + 1e-4f;
}

// Finds the first cell of the selected colour that does not hold that colour yet, which includes
// cells painted with a wrong one. The cell may be off screen; FlyToCell can bring it into view. A
// negative colour id means there is nothing to look for.
std::optional<PixelArtCore::CellPosition> GameWindowView::NextCellToPaint() const {
    auto* controller = _pixelArtController.Get();
    if (!controller || !controller->Pattern() || !controller->Progress()) return std::nullopt;
    const auto& pattern = *controller->Pattern();
    const auto& progress = controller->Progress()->Pixels;
    const std::int32_t color = controller->CurrentColorId();
    if (color < 0) return std::nullopt;
    // Stops at the shorter of the two lists, so a progress list that is too short cuts the search
    // off instead of being read past its end.
    for (std::size_t i = 0; i < pattern.Pixels.size() && i < progress.size(); ++i) {
        if (pattern.Pixels[i] == color && progress[i] != color) {
            const auto index = static_cast<std::int32_t>(i);
            // Cells are stored row by row: with a width of 10, index 23 is x 3, y 2.
            return PixelArtCore::CellPosition{index % pattern.Width, index / pattern.Width};
        }
    }
    return std::nullopt;
}

void GameWindowView::FlyToCell(PixelArtCore::CellPosition cell) {
    if (auto* zoom = _zoom.Get()) zoom->MoveToCell(cell.X, cell.Y, 0);
}

// Collects all the visible cells that NextCellToPaint would accept, in the same row order. Unlike
// that method, it also returns an empty list until the controller reports TaskCompleted.
std::vector<Engine::Vector2> GameWindowView::CellsToPaintOnWindow() const {
    std::vector<Engine::Vector2> cells;
    auto* controller = _pixelArtController.Get();
    if (!controller || !controller->Pattern() || !controller->Progress() || !controller->TaskCompleted()) return cells;
    const auto& pattern = *controller->Pattern();
    const auto& progress = controller->Progress()->Pixels;
    const std::int32_t color = controller->CurrentColorId();
    if (color < 0) return cells;
    for (std::int32_t i = 0; i < pattern.Width * pattern.Height; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // The loop counts by width times height, so this guards against a pixel or progress list
        // shorter than that.
        if (index >= pattern.Pixels.size() || index >= progress.size()) break;
        if (pattern.Pixels[index] != color || progress[index] == color) continue;
        // Cells whose centre is out of view come back empty and are left out, so the list may be
        // empty although cells remain to be painted.
        if (auto point = CellOnWindow(i % pattern.Width, i / pattern.Width)) cells.push_back(*point);
    }
    return cells;
}

}  // namespace Game
