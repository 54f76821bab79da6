#pragma once

#include <memory>

#include "core/input/ZoomAndMoveComponent.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"

namespace FieldTest {

// A bare field as the game window lays it out: a camera with the engine's usual
// view (10 world units high), a canvas drawn by it, a 500 x 600 viewport with a
// pattern container inside, and the input component on top. Frames run through
// the engine's frame loop with a manual clock and scripted input.
class FieldTestScene {
public:
    static constexpr int kScreenWidth = 540;
    static constexpr int kScreenHeight = 960;
    static constexpr float kDpi = 160.0f;

    FieldTestScene();
    ~FieldTestScene();

    // One 60 fps frame: clock, input, canvases, the frame loop.
    void Frame();
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f) + 1); }

    Engine::Vector3 World(Engine::Vector2 screen) const;
    Engine::Vector2 Screen(Engine::Vector3 world) const;
    // The screen point of a cell position (cell units) as the picture is now.
    Engine::Vector2 ScreenOfCell(Engine::Vector2 cell) const;
    // Sets the scale at once, about the viewport's anchor.
    void ZoomNow(float scale);

    Engine::ScriptedInputSource& Input() { return *_input; }
    PixelArtCore::Components::ZoomAndMoveComponent& Zoom() { return *_zoom; }
    Engine::RectTransform* Boundaries() const { return _boundaries; }
    Engine::RectTransform* Container() const { return _container; }
    Engine::Transform* CanvasTransform() const { return _canvas->GetTransform(); }
    Engine::UI::GraphicRaycaster* Raycaster() const { return _raycaster; }
    Engine::Camera* Camera() const { return _camera; }

private:
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _input;
    Engine::Camera* _camera = nullptr;
    Engine::UI::Canvas* _canvas = nullptr;
    Engine::UI::GraphicRaycaster* _raycaster = nullptr;
    Engine::RectTransform* _boundaries = nullptr;
    Engine::RectTransform* _container = nullptr;
    PixelArtCore::Components::ZoomAndMoveComponent* _zoom = nullptr;
};

}  // namespace FieldTest
