#include "core/input/ZoomAndMoveComponent.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/events/BaseRaycaster.h"
#include "platform/tween/TweenManager.h"

namespace PixelArtCore::Components {

using Engine::Vector2;
using Engine::Vector3;

ZoomAndMoveComponent::ZoomAndMoveComponent() = default;

ZoomAndMoveComponent::~ZoomAndMoveComponent() {
    for (auto& tween : _zoomTweens) tween->Kill();
    if (_disposable) _disposable->Dispose();
}

void ZoomAndMoveComponent::OnDestroy() {
    for (auto& tween : std::exchange(_zoomTweens, {})) tween->Kill();
    if (auto registration = std::exchange(_disposable, nullptr)) registration->Dispose();
}

void ZoomAndMoveComponent::SetTransforms(Engine::RectTransform* container, Engine::RectTransform* boundaries) {
    _transformContainer = container;
    _transformBoundaries = boundaries;
}

bool ZoomAndMoveComponent::Ready() const {
    return _transformContainer && _transformBoundaries;
}

float ZoomAndMoveComponent::Scale() const {
    auto* container = _transformContainer.Get();
    return container ? container->LocalScale().x : 1.0f;
}

void ZoomAndMoveComponent::Init(Engine::Camera* camera, Engine::UI::BaseRaycaster* raycaster) {
    _cameraInUse = camera;
    _raycaster = raycaster;
    RecalculateBoundary(true);
    // A second Init (a new pattern) keeps one registration.
    if (_disposable) _disposable->Dispose();
    _disposable = MetaEngine::Loops::Update().Start([this] { OnUpdate(); });
}

void ZoomAndMoveComponent::SetSizeInCells(std::int32_t width, std::int32_t height) {
    _sizeInCells = {width, height};
    RecalculateBoundary(true);
    MoveGrid(_prevPosition, true);
}

Vector3 ZoomAndMoveComponent::BoundariesPosition() const {
    auto* boundaries = _transformBoundaries.Get();
    return boundaries ? boundaries->Position() : Vector3{};
}

std::array<Vector3, 4> ZoomAndMoveComponent::ContainerCorners() const {
    auto* container = _transformContainer.Get();
    return container ? container->GetWorldCorners() : std::array<Vector3, 4>{};
}

void ZoomAndMoveComponent::PlaceContainer() {
    if (auto* container = _transformContainer.Get()) container->SetPosition(BoundariesPosition());
}

void ZoomAndMoveComponent::RecalculateBoundary(bool init) {
    auto* container = _transformContainer.Get();
    auto* boundaries = _transformBoundaries.Get();
    if (!container || !boundaries) return;

    const Vector2 local = boundaries->Size();
    _corners = boundaries->GetWorldCorners();
    _boundaries = Engine::Rect::MinMax(_corners[0].x, _corners[0].y, _corners[2].x, _corners[2].y);

    const Vector2 fit = ZoomAndMoveMath::FitContainer(local, _sizeInCells.X, _sizeInCells.Y);
    container->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, fit.x);
    container->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, fit.y);

    auto* camera = _cameraInUse.Get();
    const float screenWidth =
        camera ? static_cast<float>(camera->PixelWidth()) : static_cast<float>(Engine::Screen::Width());
    _limits = ZoomAndMoveMath::Limits(local, _boundaries.Size(), container->Size(), _sizeInCells.X,
                                      Engine::Input::dpi(), screenWidth);

    _currentTouches = std::make_unique<std::vector<Vector3>>();
    _stepScales = {_limits.MinScale, _limits.TapZoomScale, _limits.MaxScale};

    if (init) {
        PlaceContainer();
        // A pattern opens filling its field: a large one at its smallest zoom (which is the fit),
        // a small one, whose smallest zoom would leave it a speck in the middle, at the fit or the
        // largest zoom, whichever is less.
        ManualZoom(std::clamp(1.0f, _limits.MinScale, std::max(_limits.MinScale, _limits.MaxScale)));
    } else {
        ManualZoom(Scale());
    }
}

void ZoomAndMoveComponent::SetScaleDirect(float scale) {
    if (auto* container = _transformContainer.Get()) container->SetLocalScale({scale, scale, 1});
}

void ZoomAndMoveComponent::ManualZoom(float scale) {
    SetScaleDirect(scale);
    const float fraction = ZoomAndMoveMath::ZoomFraction(scale, _limits.MinScale, _limits.TransitionEndScale);
    if (OnZooming) OnZooming(fraction);
}

void ZoomAndMoveComponent::MoveGrid(Vector3 newPosition, bool restricted) {
    auto* container = _transformContainer.Get();
    if (!container || !_transformBoundaries) return;

    auto corners = container->GetWorldCorners();
    Vector2 pivot = container->Pivot();
    const Vector2 span{corners[0].x - corners[2].x, corners[0].y - corners[2].y};
    if (span.x != 0) pivot.x += (newPosition.x - _prevPosition.x) / span.x;
    if (span.y != 0) pivot.y += (newPosition.y - _prevPosition.y) / span.y;
    container->SetPivot(pivot);
    PlaceContainer();
    if (!restricted) return;

    const float scale = Scale();
    const float margin = _limits.MaxScale != 0 ? scale * kMaxZoomBorder / _limits.MaxScale : 0.0f;
    corners = container->GetWorldCorners();
    pivot.x = ZoomAndMoveMath::LimitPivot(pivot.x, scale, _limits.BoundariesScale.x, _boundaries.XMin(),
                                          _boundaries.XMax(), corners[0].x, corners[2].x, margin);
    pivot.y = ZoomAndMoveMath::LimitPivot(pivot.y, scale, _limits.BoundariesScale.y, _boundaries.YMin(),
                                          _boundaries.YMax(), corners[0].y, corners[2].y, margin);
    container->SetPivot(pivot);
    PlaceContainer();
    _prevPosition = newPosition;
}

void ZoomAndMoveComponent::AutoZoom() {
    const auto next = ZoomAndMoveMath::ElasticStep(Scale(), _limits.MinScale, _limits.MaxScale);
    if (!next) return;
    SetScaleDirect(*next);
    MoveGrid(_prevPosition, true);
}

bool ZoomAndMoveComponent::TryStartZoom() {
    if (!_currentTouches || _currentTouches->size() < 2) return false;
    const auto& touches = *_currentTouches;
    _inputState = InputState::MoveZoom;
    _baseDistance = Vector3::Distance(touches[0], touches[1]);
    _baseScale = Scale();
    _prevPosition = (touches[0] + touches[1]) * 0.5f;
    return true;
}

Vector2 ZoomAndMoveComponent::GetRelativeTouch(Vector3 worldPoint) const {
    if (!_boundaries.Contains(worldPoint.XY())) return {-1, -1};
    const auto corners = ContainerCorners();
    const float width = corners[2].x - corners[0].x;
    const float height = corners[2].y - corners[0].y;
    const float u = width != 0 ? Engine::Mathf::Clamp01((worldPoint.x - corners[0].x) / width) : 0.0f;
    const float v = height != 0 ? Engine::Mathf::Clamp01((worldPoint.y - corners[0].y) / height) : 0.0f;
    return {u * static_cast<float>(_sizeInCells.X), v * static_cast<float>(_sizeInCells.Y)};
}

Vector3 ZoomAndMoveComponent::GetPositionByCell(std::int32_t x, std::int32_t y) const {
    const auto corners = ContainerCorners();
    const float w = static_cast<float>(std::max(_sizeInCells.X, 1));
    const float h = static_cast<float>(std::max(_sizeInCells.Y, 1));
    const float dx = Engine::Mathf::Clamp01((static_cast<float>(x) + 0.5f) / w);
    const float dy = Engine::Mathf::Clamp01((static_cast<float>(y) + 0.5f) / h);
    auto* container = _transformContainer.Get();
    return {corners[0].x + dx * (corners[2].x - corners[0].x), corners[0].y + dy * (corners[2].y - corners[0].y),
            container ? container->Position().z : 0.0f};
}

void ZoomAndMoveComponent::ZoomFinished() {
    _zooming = false;
    if (_inputState == InputState::Hold) _inputState = InputState::Move;
}

void ZoomAndMoveComponent::PointZoom(Vector3 target, float targetScale, float time, std::function<void()> callback) {
    auto* container = _transformContainer.Get();
    if (!container || !_transformBoundaries) return;
    // A new zoom replaces one still running.
    for (auto& tween : std::exchange(_zoomTweens, {})) tween->Kill();

    _zooming = true;
    const Vector2 p0 = container->Pivot();
    const float s0 = Scale();
    _prevPosition = target;

    // Bring the target to the viewport's anchor, then see where the pan limits put
    // the pivot at the target scale.
    MoveGrid(BoundariesPosition(), false);
    SetScaleDirect(targetScale);
    MoveGrid(target, true);
    SetScaleDirect(s0);
    const Vector2 p1 = container->Pivot();

    if (time <= 0) time = ZoomAndMoveMath::StepZoomTime(s0, targetScale);

    if (p1 == p0 && ZoomAndMoveMath::Approximately(s0, targetScale)) {
        ManualZoom(targetScale);
        ZoomFinished();
        if (callback) callback();
        return;
    }

    // The pivot changed, which moved the picture: start from where it was shown and
    // slide back to the anchor while the scale changes.
    const auto corners = container->GetWorldCorners();
    const Vector3 anchor = BoundariesPosition();
    const Vector3 from{anchor.x + (p1.x - p0.x) * (corners[2].x - corners[0].x),
                       anchor.y + (p1.y - p0.y) * (corners[2].y - corners[0].y), anchor.z};
    container->SetPosition(from);

    const Platform::Ease ease = targetScale < s0 ? Platform::Ease::InCubic : Platform::Ease::OutCubic;
    auto& tweens = Platform::TweenManager::Shared();
    Engine::WeakRef<Engine::RectTransform> weakContainer = container;
    auto scaleTween = tweens.FromTo<float>([this](const float& s) { ManualZoom(s); }, s0, targetScale, time);
    scaleTween->SetEase(ease)->SetTarget(this);
    auto moveTween = tweens.FromTo<Vector3>(
        [weakContainer](const Vector3& p) {
            if (auto* c = weakContainer.Get()) c->SetPosition(p);
        },
        from, anchor, time);
    moveTween->SetEase(ease)->SetTarget(this);
    moveTween->OnComplete([this, callback = std::move(callback)] {
        _zoomTweens.clear();
        if (callback) callback();
        // A callback that starts the next zoom keeps the field zooming.
        if (_zoomTweens.empty()) ZoomFinished();
    });
    _zoomTweens = {scaleTween, moveTween};
}

void ZoomAndMoveComponent::MoveToCell(std::int32_t x, std::int32_t y, float targetScale) {
    if (RestrictedMode) return;
    FlyToCell(x, y, targetScale);
}

void ZoomAndMoveComponent::MoveToSelectedColor(std::int32_t x, std::int32_t y) {
    FlyToCell(x, y, 0);
}

void ZoomAndMoveComponent::FlyToCell(std::int32_t x, std::int32_t y, float targetScale) {
    if (!Ready()) return;
    const Vector3 target = GetPositionByCell(x, y);
    if (targetScale <= 0) targetScale = Scale();
    targetScale = std::max(targetScale, _limits.TransitionEndScale);

    const auto corners = ContainerCorners();
    const Vector2 pivot = _transformContainer->Pivot();
    const float w = corners[2].x - corners[0].x, h = corners[2].y - corners[0].y;
    const Vector2 r{(w != 0 ? (target.x - corners[0].x) / w : 0.0f) - pivot.x,
                    (h != 0 ? (target.y - corners[0].y) / h : 0.0f) - pivot.y};
    const float time = ZoomAndMoveMath::MoveTime(Scale(), _limits.TransitionEndScale, r.Magnitude());
    PointZoom(target, targetScale, time);
}

void ZoomAndMoveComponent::ZoomFullscreen() {
    if (!Ready()) return;
    if (Scale() > _limits.MinScale) {
        PointZoom(BoundariesPosition(), _limits.MinScale, kMoveTimeMax);
        return;
    }
    const CellPosition last = GetLastCellFunc ? GetLastCellFunc() : CellPosition{-1, -1};
    if (last.X >= 0 && last.Y >= 0) {
        MoveToCell(last.X, last.Y, _limits.MaxScale);
    } else {
        PointZoom(BoundariesPosition(), _limits.MaxScale, kMoveTimeMax);
    }
}

void ZoomAndMoveComponent::ZoomStep(bool zoomIn) {
    if (!Ready()) return;
    const float scale = Scale();
    const float step = ZoomAndMoveMath::StepScale(_stepScales, scale, zoomIn);
    PointZoom(_transformContainer->Position(), step, ZoomAndMoveMath::StepZoomTime(scale, step));
}

bool ZoomAndMoveComponent::RaycastHitObject(Engine::UI::BaseRaycaster* raycaster, const Engine::GameObject* object,
                                            Vector2 screenPoint, bool onlyFirst) {
    if (!raycaster || !raycaster->HitsObject(object, screenPoint, onlyFirst)) return false;
    if (!onlyFirst) return true;
    // The field's own canvas may see it first while another canvas lies on top (an advert
    // card, a prompt): the topmost hit across every raycaster decides, so a tap on such a card
    // never reaches the field beneath it.
    const auto hits = Engine::UI::EventSystem::Current().RaycastAll(screenPoint);
    return hits.empty() || hits.front().gameObject.Get() == object;
}

void ZoomAndMoveComponent::OnUpdate() {
    auto* camera = _cameraInUse.Get();
    if (!_currentTouches || !camera || !Ready()) return;
    // A field switched off (its screen hidden) neither moves nor paints.
    if (!IsActiveAndEnabled()) return;
    auto* raycaster = _raycaster.Get();

    const Engine::GameObject* field = _transformBoundaries->GetGameObject();
    auto pointerAt = [&](Vector2 screen) {
        return Pointer{camera->ScreenToWorldPoint({screen.x, screen.y, 0}),
                       RaycastHitObject(raycaster, field, screen, true)};
    };
    Frame frame;
    for (const auto& touch : Engine::Input::touches()) {
        // A finger lifted this frame is no longer down: a press released after one frame is a tap.
        if (touch.phase == Engine::TouchPhase::Ended || touch.phase == Engine::TouchPhase::Canceled) continue;
        frame.Touches.push_back(pointerAt(touch.position));
    }
    using Engine::Input;
    using Engine::KeyCode;
    const bool left = Input::GetMouseButton(0);
    const bool other = Input::GetMouseButton(1) || Input::GetMouseButton(2);
    frame.MouseHeld = left || other;
    frame.MousePans = other || (left && Input::GetKey(KeyCode::Space));
    if (frame.MouseHeld) frame.Mouse = pointerAt(Input::mousePosition());
    frame.Wheel = Input::mouseScrollDelta().y;
    // On a desktop the wheel zooms the field only while the pointer is over it,
    // so scrolling a panel beside the field does not zoom it too.
    if (frame.Wheel != 0) {
        if (RaycastHitObject(raycaster, field, Input::mousePosition(), true)) {
            const Vector2 mouse = Input::mousePosition();
            frame.WheelAt = camera->ScreenToWorldPoint({mouse.x, mouse.y, 0});
        } else {
            frame.Wheel = 0;
        }
    }
    // Arrows look the way they point: the picture slides the other way.
    const Vector2 look{(Input::GetKey(KeyCode::Right) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::Left) ? 1.0f : 0.0f),
                       (Input::GetKey(KeyCode::Up) ? 1.0f : 0.0f) - (Input::GetKey(KeyCode::Down) ? 1.0f : 0.0f)};
    if (look != Vector2{}) {
        const float step = kKeyPanSpeed * std::min(_boundaries.width, _boundaries.height) * Engine::Time::deltaTime();
        frame.KeyPan = look * -step;
    }
    frame.KeyZoom = (Input::GetKeyDown(KeyCode::Plus) || Input::GetKeyDown(KeyCode::KeypadPlus) ? 1 : 0) -
                    (Input::GetKeyDown(KeyCode::Minus) || Input::GetKeyDown(KeyCode::KeypadMinus) ? 1 : 0);
    ProcessFrame(frame);
}

void ZoomAndMoveComponent::ZoomAbout(Vector3 point, float scale) {
    auto* container = _transformContainer.Get();
    if (!container) return;
    const auto before = container->GetWorldCorners();
    const float w0 = before[2].x - before[0].x, h0 = before[2].y - before[0].y;
    const Vector2 u{w0 != 0 ? (point.x - before[0].x) / w0 : 0.5f, h0 != 0 ? (point.y - before[0].y) / h0 : 0.5f};
    ManualZoom(scale);
    // The container sits at the anchor with its pivot there; put the pivot where the point
    // lands at the new scale on the same spot of the picture.
    const auto after = container->GetWorldCorners();
    const float w1 = after[2].x - after[0].x, h1 = after[2].y - after[0].y;
    const Vector3 anchor = BoundariesPosition();
    Vector2 pivot = container->Pivot();
    if (w1 != 0) pivot.x = u.x - (point.x - anchor.x) / w1;
    if (h1 != 0) pivot.y = u.y - (point.y - anchor.y) / h1;
    container->SetPivot(pivot);
    PlaceContainer();
    MoveGrid(_prevPosition, true);
}

void ZoomAndMoveComponent::KeyZoom(std::int32_t steps) {
    const float target = Scale() * std::pow(kKeyZoomFactor, static_cast<float>(steps));
    PointZoom(BoundariesPosition(), std::clamp(target, _limits.MinScale, std::max(_limits.MinScale, _limits.MaxScale)),
              0);
}

void ZoomAndMoveComponent::ProcessFrame(const Frame& frame) {
    if (!_currentTouches || !Ready()) return;

    const std::size_t tracked = _currentTouches->size();
    // This frame's pointers live in a list of the frame's own: a layout change below
    // replaces the component's list, which must not pull the pointers from under us.
    std::vector<Vector3> touches;
    bool hit = false;
    auto track = [&](const Pointer& pointer) {
        if (tracked > 0 || (pointer.OnField && _previousTouchCount == 0)) {
            touches.push_back(pointer.World);
            hit = hit || pointer.OnField;
        }
    };
    for (const auto& touch : frame.Touches) track(touch);
    bool mouseTracked = false;
    if (touches.empty() && frame.MouseHeld) {
        track(frame.Mouse);
        mouseTracked = !touches.empty();
    }
    _previousTouchCount = static_cast<std::int32_t>(frame.Touches.size()) + (frame.MouseHeld ? 1 : 0);

    if (_transformBoundaries->GetWorldCorners() != _corners) {
        RecalculateBoundary(false);
        if (!touches.empty() || _inputState != InputState::None) {
            // The viewport moved under a held pointer: its world points no longer mean the
            // cells they did. The gesture ends here, without a tap; the pointer is ignored
            // until it is lifted.
            _inputState = InputState::None;
            AutoZoom();
            return;
        }
    }
    *_currentTouches = touches;

    if (frame.Wheel != 0) {
        const float scale = ZoomAndMoveMath::WheelScale(Scale(), frame.Wheel, _limits.MinScale, _limits.MaxScale);
        // About the mouse pointer, as desktop players expect; else about the gesture's anchor.
        if (frame.WheelAt && _boundaries.Contains(frame.WheelAt->XY())) {
            ZoomAbout(*frame.WheelAt, scale);
        } else {
            ManualZoom(scale);
            MoveGrid(_prevPosition, true);
        }
    }

    if (touches.empty()) {
        // Keys look around and zoom while no pointer is down.
        if (frame.KeyPan != Vector2{}) {
            const Vector3 from = _prevPosition;
            MoveGrid({from.x + frame.KeyPan.x, from.y + frame.KeyPan.y, from.z}, true);
        }
        if (frame.KeyZoom != 0) KeyZoom(frame.KeyZoom);
        // A panning button released at once is no tap: it never paints or zooms in.
        if (_inputState == InputState::Tap && !_panGesture) {
            const float tapZoomUpTo = _limits.MinScale + (_limits.MaxScale - _limits.MinScale) * kTapZoomStart;
            if (Scale() <= tapZoomUpTo) {
                PointZoom(_prevPosition, _limits.TapZoomScale, kTapZoomTime);
            } else if (OnTapDone) {
                OnTapDone(GetRelativeTouch(_prevPosition));
            }
        }
        _inputState = InputState::None;
        _panGesture = false;
        AutoZoom();
        return;
    }

    switch (_inputState) {
        case InputState::None:
            if (TryStartZoom()) return;
            AutoZoom();
            _prevPosition = touches[0];
            _inputState = InputState::Tap;
            _panGesture = mouseTracked && frame.MousePans;
            break;
        case InputState::Tap:
            if (TryStartZoom()) return;
            AutoZoom();
            if (_panGesture) {
                _inputState = InputState::Move;
                MoveGrid(touches[0], true);
                break;
            }
            // The press is judged by the cell where it began, not by where the pointer has
            // got to a frame later: a quick stroke would otherwise skip its first cell or
            // pan instead of painting.
            if (const Vector2 pressed = GetRelativeTouch(_prevPosition); OnTap && OnTap(pressed)) {
                _inputState = InputState::Hold;
                // The first step runs from the pressed cell to the pointer.
                std::vector<Vector2> cells{pressed};
                if (hit && Vector2::Distance(_prevPosition.XY(), touches[0].XY()) > kMinDistanceHold) {
                    const auto way = ZoomAndMoveMath::DragCells(pressed, GetRelativeTouch(touches[0]));
                    cells.insert(cells.end(), way.begin(), way.end());
                    _prevPosition = touches[0];
                }
                if (OnDrag) OnDrag(cells);
            } else {
                _inputState = InputState::Move;
                _prevPosition = touches[0];
            }
            break;
        case InputState::Hold: {
            AutoZoom();
            if (!hit) return;
            if (Vector2::Distance(_prevPosition.XY(), touches[0].XY()) <= kMinDistanceHold) return;
            const auto cells =
                ZoomAndMoveMath::DragCells(GetRelativeTouch(_prevPosition), GetRelativeTouch(touches[0]));
            if (!_zooming && OnDrag) OnDrag(cells);
            _prevPosition = touches[0];
            break;
        }
        case InputState::Move:
            if (TryStartZoom()) return;
            AutoZoom();
            MoveGrid(touches[0], true);
            break;
        case InputState::MoveZoom:
            if (touches.size() == 1) {
                _prevPosition = touches[0];
                _inputState = InputState::Move;
                break;
            }
            {
                const float distance = Vector3::Distance(touches[0], touches[1]);
                float scale = _baseDistance > 0 ? _baseScale * distance / _baseDistance : _baseScale;
                scale = std::clamp(scale, _limits.MinElasticScale,
                                   std::max(_limits.MinElasticScale, _limits.MaxElasticScale));
                ManualZoom(scale);
                MoveGrid((touches[0] + touches[1]) * 0.5f, true);
            }
            break;
    }
}

}  // namespace PixelArtCore::Components
