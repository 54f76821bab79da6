#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/input/InputState.h"
#include "core/input/ZoomAndMoveMath.h"
#include "core/patterns/CellPosition.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/tween/Tween.h"

namespace Engine {
class Camera;
class GameObject;
namespace UI {
class BaseRaycaster;
}
}  // namespace Engine

namespace PixelArtCore::Components {

// All pointer input on the playing field: classifies each frame's touches (or the
// mouse) into tap, paint-drag, pan and pinch, scales and pans the pattern inside a
// fixed viewport within elastic limits, converts pointer positions into cell
// positions for the coloring controller and runs the animated zooms.
//
// The viewport (boundaries) stays put; the container holds the pattern, is sized to
// fit it at scale 1, is always placed at the boundaries' position and is panned by
// moving its pivot. Distances are in world units of the field's camera.
class ZoomAndMoveComponent : public Engine::Behaviour {
public:
    static constexpr float kScaleWheelDelta = ZoomAndMoveMath::kScaleWheelDelta;
    static constexpr float kMinDistanceHold = ZoomAndMoveMath::kMinDistanceHold;
    static constexpr float kMaxZoomBorder = ZoomAndMoveMath::kMaxZoomBorder;
    static constexpr float kTapZoomStart = ZoomAndMoveMath::kTapZoomStart;
    static constexpr float kTapZoomTime = ZoomAndMoveMath::kTapZoomTime;
    static constexpr float kStepZoomSpeed = ZoomAndMoveMath::kStepZoomSpeed;
    static constexpr float kStepZoomTimeMax = ZoomAndMoveMath::kStepZoomTimeMax;
    static constexpr float kMoveSpeed = ZoomAndMoveMath::kMoveSpeed;
    static constexpr float kMoveTimeMax = ZoomAndMoveMath::kMoveTimeMax;
    static constexpr float kCellPhysicalSize = ZoomAndMoveMath::kCellPhysicalSize;
    static constexpr float kCellElasticPhysicalSize = ZoomAndMoveMath::kCellElasticPhysicalSize;
    static constexpr float kCellMinimumPhysicalSize = ZoomAndMoveMath::kCellMinimumPhysicalSize;
    static constexpr float kCellMinimumElasticPhysicalSize = ZoomAndMoveMath::kCellMinimumElasticPhysicalSize;
    static constexpr float kTapZoomPhysicalSize = ZoomAndMoveMath::kTapZoomPhysicalSize;
    static constexpr float kTransitionEndSize = ZoomAndMoveMath::kTransitionEndSize;

    // One pointer of a frame: its world point and whether the topmost UI hit under it is the viewport.
    struct Pointer {
        Engine::Vector3 World;
        bool OnField = false;
    };
    // The pointers and keys of one frame, as OnUpdate reads them from the engine's input.
    struct Frame {
        std::vector<Pointer> Touches;
        bool MouseHeld = false;  // any button
        // The held mouse pans wherever it was pressed (right or middle button, or Space with
        // the left), also over cells of the selected colour.
        bool MousePans = false;
        Pointer Mouse;
        float Wheel = 0;                         // vertical wheel delta
        std::optional<Engine::Vector3> WheelAt;  // the mouse's world point: the wheel zooms about it
        Engine::Vector2 KeyPan;                  // world units to look by this frame (arrow keys)
        std::int32_t KeyZoom = 0;                // zoom steps asked by key this frame: in (+) and out (-)
    };

    // Desktop keys: arrows look around at this share of the viewport per second; + and -
    // zoom by this factor per press.
    static constexpr float kKeyPanSpeed = 0.75f;
    static constexpr float kKeyZoomFactor = 1.5f;

    // Hooks set by the coloring controller. Cell positions are in cell units, y up.
    std::function<bool(Engine::Vector2)> OnTap;
    std::function<void(Engine::Vector2)> OnTapDone;
    std::function<void(const std::vector<Engine::Vector2>&)> OnDrag;
    std::function<void(float)> OnZooming;
    std::function<CellPosition()> GetLastCellFunc;
    // Scene setting: with it set, MoveToCell does nothing.
    bool RestrictedMode = false;

    ZoomAndMoveComponent();
    ZoomAndMoveComponent(const ZoomAndMoveComponent&) = delete;
    ~ZoomAndMoveComponent() override;

    // Scene settings: the pattern's rectangle and the fixed viewport it moves in.
    void SetTransforms(Engine::RectTransform* container, Engine::RectTransform* boundaries);

    void Init(Engine::Camera* camera, Engine::UI::BaseRaycaster* raycaster);
    void SetSizeInCells(std::int32_t width, std::int32_t height);
    CellPosition SizeInCells() const { return _sizeInCells; }

    Engine::Vector2 GetRelativeTouch(Engine::Vector3 worldPoint) const;
    Engine::Vector3 GetPositionByCell(std::int32_t x, std::int32_t y) const;
    void MoveToCell(std::int32_t x, std::int32_t y, float targetScale);
    void MoveToSelectedColor(std::int32_t x, std::int32_t y);
    void ZoomFullscreen();
    void ZoomStep(bool zoomIn);
    void ChangeMultiTouchMode(bool isOn) { (void)isOn; }
    void ChangeRestrictedMode(bool isOn) { (void)isOn; }

    // Whether the UI raycast at a screen point hits `object` (as the topmost hit when onlyFirst).
    static bool RaycastHitObject(Engine::UI::BaseRaycaster* raycaster, const Engine::GameObject* object,
                                 Engine::Vector2 screenPoint, bool onlyFirst);

    // The per-frame step registered on the update loop: reads the engine's input.
    void OnUpdate();
    // The same step for a frame whose pointers are already in world units.
    void ProcessFrame(const Frame& frame);

    // Animated zoom to a world point; time <= 0 picks the automatic zoom time.
    void PointZoom(Engine::Vector3 target, float targetScale, float time, std::function<void()> callback = {});

    InputState GetInputState() const { return _inputState; }
    float Scale() const;
    const ZoomLimits& Limits() const { return _limits; }
    bool IsZooming() const { return _zooming; }
    Engine::Rect Boundaries() const { return _boundaries; }
    Engine::RectTransform* Container() const { return _transformContainer.Get(); }
    Engine::RectTransform* BoundariesTransform() const { return _transformBoundaries.Get(); }

protected:
    void OnDestroy() override;

private:
    void RecalculateBoundary(bool init);
    void ManualZoom(float scale);
    void SetScaleDirect(float scale);
    void MoveGrid(Engine::Vector3 newPosition, bool restricted);
    // Sets the scale keeping `point` (a world point of the viewport) where it is on screen.
    void ZoomAbout(Engine::Vector3 point, float scale);
    void KeyZoom(std::int32_t steps);
    void AutoZoom();
    bool TryStartZoom();
    void PlaceContainer();
    void ZoomFinished();
    // Zooms to at least the transition scale (targetScale <= 0 keeps the current one) with the cell centred.
    void FlyToCell(std::int32_t x, std::int32_t y, float targetScale);
    std::array<Engine::Vector3, 4> ContainerCorners() const;
    Engine::Vector3 BoundariesPosition() const;
    bool Ready() const;

    Engine::WeakRef<Engine::RectTransform> _transformContainer;
    Engine::WeakRef<Engine::RectTransform> _transformBoundaries;
    Engine::WeakRef<Engine::Camera> _cameraInUse;
    Engine::WeakRef<Engine::UI::BaseRaycaster> _raycaster;
    Engine::DisposablePtr _disposable;

    CellPosition _sizeInCells{40, 40};
    ZoomLimits _limits;
    Engine::Rect _boundaries;
    std::array<Engine::Vector3, 4> _corners{};
    float _baseDistance = 0;
    float _baseScale = 1;
    std::int32_t _previousTouchCount = 0;
    bool _zooming = false;
    bool _panGesture = false;  // the current gesture was started by a panning mouse
    InputState _inputState = InputState::None;
    Engine::Vector3 _prevPosition;
    std::unique_ptr<std::vector<Engine::Vector3>> _currentTouches;  // absent until the first calculation
    std::vector<float> _stepScales;
    std::vector<Platform::TweenPtr> _zoomTweens;
};

}  // namespace PixelArtCore::Components
