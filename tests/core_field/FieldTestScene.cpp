/*
 * Builds a small field scene on process-wide engine state and steps it by hand, so that gestures
 * run without a window or real time. The constructor clears that state before creating objects,
 * and the destructor clears it again for the next test. Tests queue fingers on the scripted
 * source, then call Frame to carry them to the zoom component. The coordinate helpers read the
 * current camera and container, so their results go stale after a zoom or pan.
 */
#include "tests/core_field/FieldTestScene.h"

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"

namespace FieldTest {

FieldTestScene::FieldTestScene() {
    Engine::SceneGraph::Reset();
    MetaEngine::Loops::ResetForTesting();
    Engine::RuntimeLoop::Install();
    _clock = Engine::Time::UseManualClock();
    Engine::Screen::SetSize(kScreenWidth, kScreenHeight);
    _input = std::make_shared<Engine::ScriptedInputSource>();
    _input->SetDpi(kDpi);
    Engine::Input::Reset();
    Engine::Input::SetSource(_input);

    auto* cameraObject = Engine::GameObject::Create("Camera");
    _camera = cameraObject->AddComponent<Engine::Camera>();
    auto* canvasObject = Engine::GameObject::CreateUI("Canvas");
    _canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
    _canvas->SetRenderMode(Engine::UI::RenderMode::ScreenSpaceCamera);
    _canvas->SetWorldCamera(_camera);
    _raycaster = canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();

    auto* field = Engine::GameObject::CreateUI("Field", canvasObject->GetTransform());
    _boundaries = field->GetRectTransform();
    _boundaries->SetSizeDelta({500, 600});
    field->AddComponent<Engine::UI::Image>()->SetColor(Engine::Color(1, 1, 1, 0));
    auto* pattern = Engine::GameObject::CreateUI("Pattern", field->GetTransform());
    _container = pattern->GetRectTransform();

    auto* input = Engine::GameObject::Create("Input");
    _zoom = input->AddComponent<PixelArtCore::Components::ZoomAndMoveComponent>();
    _zoom->SetTransforms(_container, _boundaries);
    Engine::UI::Canvas::ForceUpdateCanvases();
}

// Tweens are killed while the objects they may drive still exist, and the manual clock goes last.
FieldTestScene::~FieldTestScene() {
    Platform::TweenManager::Shared().KillAll();
    Engine::Input::SetSource(nullptr);
    Engine::Input::Reset();
    Engine::SceneGraph::Reset();
    MetaEngine::Loops::ResetForTesting();
    Engine::RuntimeLoop::Uninstall();
    Engine::Time::UseClock(nullptr);
}

// Time moves and input is read before the loop runs, so components see this frame's time and
// fingers.
void FieldTestScene::Frame() {
    _clock->Advance(1.0 / 60.0);
    Engine::Time::BeginFrame();
    Engine::Input::Update();
    Engine::UI::Canvas::ForceUpdateCanvases();
    Engine::PlayerLoop::RunFrame();
}

Engine::Vector3 FieldTestScene::World(Engine::Vector2 screen) const {
    return _camera->ScreenToWorldPoint({screen.x, screen.y, 0});
}

Engine::Vector2 FieldTestScene::Screen(Engine::Vector3 world) const {
    const auto s = _camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Engine::Vector2 FieldTestScene::ScreenOfCell(Engine::Vector2 cell) const {
    const auto corners = _container->GetWorldCorners();
    const auto size = _zoom->SizeInCells();
    // Both sizes must be nonzero. In a 40 x 40 pattern, cell {20, 10} gives u = 0.5 and v = 0.25;
    // whole numbers are cell corners, and adding 0.5 gives the middle.
    const float u = cell.x / static_cast<float>(size.X), v = cell.y / static_cast<float>(size.Y);
    return Screen(
        {corners[0].x + u * (corners[2].x - corners[0].x), corners[0].y + v * (corners[2].y - corners[0].y), 0});
}

// Two whole frames pass here, input included, so queue a gesture after this call, not before it.
void FieldTestScene::ZoomNow(float scale) {
    _zoom->PointZoom(_boundaries->Position(), scale, 1e-4f);
    Frames(2);
}

}  // namespace FieldTest
