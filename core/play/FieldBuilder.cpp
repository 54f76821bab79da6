/*
 * Assembles the scene objects that show a pattern and loads the records behind them. CreateStage
 * makes the camera and the canvas, CreateLayers stacks the picture layers under a given viewport,
 * and CreateEffectsPool attaches a pool of drawing effects to an idle container. LoadPattern is
 * independent of the scene: it reads the two records and lets them through only when PatternCheck
 * finds no damage. The created objects are handed back as plain pointers, with their parents set
 * in the scene tree.
 */
#include "core/play/FieldBuilder.h"

#include "core/effects/DrawEffectView.h"
#include "core/effects/EffectsPool.h"
#include "core/overlays/FieldShaders.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternCheck.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"

namespace PixelArtCore::Play {

using Engine::GameObject;
namespace UI = Engine::UI;

GameObject* FieldBuilder::Stretch(const char* name, Engine::Transform* parent) {
    auto* object = GameObject::CreateUI(name, parent);
    // Filling the parent gives the layers made this way the same rectangle, which keeps them
    // aligned over each other.
    object->GetRectTransform()->FillParent();
    return object;
}

UI::RawImage* FieldBuilder::Layer(const char* name, Engine::Transform* parent) {
    auto* image = Stretch(name, parent)->AddComponent<UI::RawImage>();
    // The layers are for display only, so they are taken out of pointer hit testing.
    image->SetRaycastTarget(false);
    return image;
}

FieldBuilder::Stage FieldBuilder::CreateStage(GameObject* root, Engine::Color background, bool mainCamera) {
    Stage stage;
    auto* cameraObject = GameObject::Create("Camera", root->GetTransform());
    // The main camera tag is set only on request, so a further stage can be made without claiming
    // it.
    if (mainCamera) cameraObject->SetTag(Engine::Camera::kMainCameraTag);
    stage.Camera = cameraObject->AddComponent<Engine::Camera>();
    stage.Camera->SetBackgroundColor(background);

    stage.Canvas = GameObject::CreateUI("Canvas", root->GetTransform());
    auto* canvas = stage.Canvas->AddComponent<UI::Canvas>();
    canvas->SetRenderMode(UI::RenderMode::ScreenSpaceCamera);
    // A canvas in this mode is drawn through a camera, which is why the camera is created before
    // the canvas.
    canvas->SetWorldCamera(stage.Camera);
    auto* scaler = stage.Canvas->AddComponent<UI::CanvasScaler>();
    scaler->SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Sizes in the canvas are meant for a 540 by 960 portrait screen; a match of 0.5 weighs width
    // and height equally when scaling to another one.
    scaler->SetReferenceResolution({540, 960});
    scaler->SetMatchWidthOrHeight(0.5f);
    stage.Raycaster = stage.Canvas->AddComponent<UI::GraphicRaycaster>();
    return stage;
}

FieldBuilder::Layers FieldBuilder::CreateLayers(Engine::Transform* viewport, bool withStitches) {
    Layers layers;
    auto* container = GameObject::CreateUI("Pattern", viewport);
    layers.Container = container->GetRectTransform();
    Engine::Transform* parent = container->GetTransform();

    // The layers become siblings in the order of creation: numbers, colours, optional stitches,
    // progress, effects. Stacking in a canvas normally follows that order, so a new layer has to
    // be created at the right place.
    layers.Numbers = Layer("Numbers", parent);
    layers.Numbers->SetTexture(FieldShaders::NumbersTexture());
    layers.Numbers->SetMaterial(FieldShaders::NewNumberOverlayMaterial());
    layers.NumbersComponent = layers.Numbers->GetGameObject()->AddComponent<Components::NumericalTextureComponent>();
    // The component sits on the same object as its image, but is still told explicitly which
    // graphic to work on.
    layers.NumbersComponent->SetTargetGraphic(layers.Numbers);

    layers.Colored = Layer("Colored", parent);
    if (withStitches) {
        // ColoredStitches is assigned only in this branch. It starts disabled although its texture
        // is set, so it has to be enabled before it shows.
        layers.ColoredStitches = Layer("ColoredStitches", parent);
        layers.ColoredStitches->SetTexture(FieldShaders::ClothTexture());
        layers.ColoredStitches->SetEnabled(false);
    }

    layers.Progress = Layer("Progress", parent);
    layers.Progress->SetMaterial(FieldShaders::NewProgressOverlayMaterial());
    layers.ProgressComponent = layers.Progress->GetGameObject()->AddComponent<Components::ProgressTextureComponent>();
    layers.ProgressComponent->SetTargetGraphic(layers.Progress);
    // Effects gets no image of its own; it is a bare stretched parent.
    layers.Effects = Stretch("Effects", parent);
    return layers;
}

EffectsPool* FieldBuilder::CreateEffectsPool(Engine::Transform* idle) {
    // The idle transform has three uses here: parent of the template, host of the pool component
    // and container for the pool.
    auto* effectTemplate = Views::DrawEffectView::CreateTemplate(idle, 0.22f);
    auto* pool = idle->GetGameObject()->AddComponent<EffectsPool>();
    pool->SetPoolContainer(idle);
    pool->SetPrefab(effectTemplate);
    return pool;
}

bool FieldBuilder::LoadPattern(const std::string& directory, const std::string& shownFolder,
                               std::shared_ptr<PatternMeta>& meta, std::shared_ptr<PatternData>& pattern,
                               std::string& error) {
    // Both outputs are overwritten even when the call fails, so the return value decides whether
    // they may be used. `directory` is what gets read; `shownFolder` appears only in messages.
    meta = FileUtil::LoadFile<PatternMeta>(directory, PatternMeta::kFileName);
    pattern = FileUtil::LoadFile<PatternData>(directory, PatternData::kFileName);
    if (!meta || !pattern) {
        error = "\"" + shownFolder + "\" holds no pattern (Meta.json and Data.json are needed)";
        return false;
    }
    // Check returns an empty text for a sound pattern; otherwise its text becomes the start of the
    // error, followed by the folder.
    if (std::string damaged = PatternCheck::Check(meta.get(), pattern.get()); !damaged.empty()) {
        error = damaged + " (in \"" + shownFolder + "\")";
        return false;
    }
    return true;
}

}  // namespace PixelArtCore::Play
