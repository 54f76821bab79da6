/*
 * Registers the start and game scenes and builds their object trees in code. Registering only
 * stores builders; the objects are made when the scene manager loads a scene. Both builders make
 * the camera first, then a canvas bound to it, then the content under that canvas. An object that
 * needs others is created after them and gets them as constructor arguments, which is why the
 * component that starts each scene comes last.
 */
#include "app/scene/AppScenes.h"

#include "app/UiKit.h"
#include "app/console/DevConsole.h"
#include "app/content/ContentRoot.h"
#include "app/scene/GameInstaller.h"
#include "app/start/AppStartComponent.h"
#include "app/start/GDRPView.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "storage/StorageDataManager.h"
#include "ui/framework/GameLayers.h"

namespace Game {
using namespace Engine;

namespace {

// The tag is what lets Camera::Main() find this camera, and MakeCanvas relies on that.
Camera* MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->SetTag(Camera::kMainCameraTag);
    auto* camera = go->AddComponent<Camera>();
    camera->SetBackgroundColor(UiKit::kPaper);
    return camera;
}

}  // namespace

// Call it after MakeCamera: the canvas draws through Camera::Main(), which is looked up once,
// here. The scaler's settings are starting values that a scene may change afterwards, as the start
// scene does with its match mode.
UI::Canvas* AppScenes::MakeCanvas(const char* name) {
    GameObject* go = GameObject::CreateUI(name);
    auto* canvas = go->AddComponent<UI::Canvas>();
    canvas->SetRenderMode(UI::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(Camera::Main());
    auto* scaler = go->AddComponent<UI::CanvasScaler>();
    scaler->SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({kReferenceWidth, kReferenceHeight});
    scaler->SetScreenMatchMode(UI::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);  // the content root sets the match
    scaler->SetMatchWidthOrHeight(0.5f);
    go->AddComponent<UI::GraphicRaycaster>();
    return canvas;
}

void AppScenes::Register(const AppContext& context) {
    // The builder holds its own copy of the context, so the caller's may be gone by the time the
    // scene loads. Shared services inside stay alive as long as the registration does.
    SceneManager::AddToBuild(kStartScene, "Start", [context](Scene&) { BuildStartScene(context); });
    SceneManager::AddToBuild(kGameScene, "Game", [context](Scene&) { BuildGameScene(context); });
}

void AppScenes::BuildStartScene(const AppContext& context) {
    MakeCamera();
    UI::Canvas* canvas = MakeCanvas("Canvas");
    // The whole card stays in view on any window shape.
    canvas->GetGameObject()->GetComponent<UI::CanvasScaler>()->SetScreenMatchMode(
        UI::CanvasScaler::ScreenMatchMode::Expand);
    Transform* root = canvas->GetTransform();
    GameObject* background = UiKit::Node("Background", root);
    UiKit::Stretch(background);
    background->AddComponent<UI::Image>()->SetColor(UiKit::kPaper);
    GDRPView* view = GDRPView::Build(root, context.LinkOpener);
    GameObject* start = GameObject::Create("AppStart");
    // Created after the view, since it takes the finished view as an argument together with a new
    // storage manager.
    start->AddComponent<AppStartComponent>(view, std::make_shared<MetaEngine::StorageData::StorageDataManager>());
}

void AppScenes::BuildGameScene(const AppContext& context) {
    // Gathers the scene's shared objects as they are made. Each field has to be set before
    // ContentRoot is added below, because that is where the set is handed over.
    SceneComponents components;
    components.MainCamera = MakeCamera();
    UI::Canvas* canvas = MakeCanvas("Canvas");
    Transform* root = canvas->GetTransform();
    components.CanvasScaler = canvas->GetGameObject()->GetComponent<UI::CanvasScaler>();
    components.GraphicRaycaster = canvas->GetGameObject()->GetComponent<UI::GraphicRaycaster>();

    GameObject* background = UiKit::Node("Background", root);
    UiKit::Stretch(background);
    auto* paper = background->AddComponent<UI::Image>();
    paper->SetColor(UiKit::kPaper);
    // The background fills the canvas, so as a raycast target it would be hit wherever nothing
    // else lies above it.
    paper->SetRaycastTarget(false);

    GameObject* contentObject = UiKit::Node("ContentRoot", root);
    UiKit::Stretch(contentObject);
    // The layers hang under the content root's object, not directly under the canvas, so they
    // exist before the ContentRoot component that receives them.
    Components::ScreenLayers layers = Components::BuildScreenLayers(contentObject->GetTransform());
    components.WindowsLayer = layers.Windows;
    components.PanelsLayer = layers.Panels;

    GameObject* audio = GameObject::Create("Audio");
    // Gives each source an object of its own under "Audio", so the two music sources and the sound
    // source can be controlled separately.
    auto source = [audio](const char* name) {
        return GameObject::Create(name, audio->GetTransform())->AddComponent<AudioSource>();
    };
    components.MusicSource_1 = source("MusicSource_1");
    components.MusicSource_2 = source("MusicSource_2");
    components.SoundSource = source("SoundSource");

    auto* contentRoot = contentObject->AddComponent<ContentRoot>(components);

    // Built under the canvas root beside the content root, not inside it, and passed on to the
    // installer.
    GameObject* console = DevConsole::Build(root);
    // Last: its waking binds and starts the services, which find every object above.
    GameObject::Create("GameInstaller")->AddComponent<GameInstaller>(context, contentRoot, console);
}

}  // namespace Game
