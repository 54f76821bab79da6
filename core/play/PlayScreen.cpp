/*
 * Loads a pattern folder, builds the coloring screen in code and runs it until it is left. Open
 * checks the folder and reads its files; Build then creates the objects, gathers them in
 * _scene->Parts for the controller and in _layoutRefs for the layout, and starts the pattern with
 * SetData. From then on events and a per-frame callback drive the screen, with OnFrame watching
 * Escape and the canvas size and Arrange placing the field and panel again. The objects hang under
 * _root and are held here weakly, so handlers look them up at the time of the call.
 */
#include "core/play/PlayScreen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/controller/PixelArtController.h"
#include "core/effects/EffectsPool.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/palette/PaletteImages.h"
#include "core/patterns/FileUtil.h"
#include "core/play/FieldBuilder.h"
#include "core/textures/ImageDrawing.h"
#include "core/play/PlayLayout.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "platform/tween/TweenManager.h"

namespace PixelArtCore::Play {

using Engine::Color;
using Engine::GameObject;
using Engine::Vector2;
namespace UI = Engine::UI;

// What the building methods share: Build, BuildHeader and BuildBottomPanel each fill in their
// share of Parts before the controller gets it. Field here is the clipping viewport, not the field
// object around it.
struct PlayScreen::Scene {
    Controllers::PixelArtController::Parts Parts;
    Engine::RectTransform* Field = nullptr;
    Engine::RectTransform* Container = nullptr;
};

// The pieces the layout moves, held weakly: the scene may go before the screen does.
struct PlayScreen::LayoutRefs {
    Engine::WeakRef<Engine::RectTransform> Canvas;
    Engine::WeakRef<Engine::RectTransform> Main;
    Engine::WeakRef<Engine::RectTransform> Field;
    Engine::WeakRef<Engine::RectTransform> Panel;
    Engine::WeakRef<UI::ContentSizeFitter> PanelFitter;
    Engine::WeakRef<UI::LayoutElement> Palette;
    Engine::WeakRef<UI::ScrollView> PaletteScroll;
    Engine::WeakRef<UI::GridLayoutGroup> Grid;

    // Gives nothing unless the four rectangles are alive. The other pieces may be null, which
    // PlayLayout checks one by one. Without the bottom panel, Panel is never set, so such a screen
    // is not arranged at all.
    std::optional<PlayLayout::Pieces> Pieces() const {
        if (!Canvas || !Main || !Field || !Panel) return std::nullopt;
        return PlayLayout::Pieces{Main.Get(),    Field.Get(),         Panel.Get(), PanelFitter.Get(),
                                  Palette.Get(), PaletteScroll.Get(), Grid.Get()};
    }
};

namespace {

// A calm linen-and-thread look.
const Color kBackground = Color::Hex(0xEFE9E1);
const Color kFieldBackground = Color::Hex(0xE4DCD1);
const Color kPanel = Color(1, 1, 1, 0.72f);
const Color kInk = Color::Hex(0x5A4E45);
const Color kSoftInk = Color::Hex(0x8C7F74);
const Color kAccent = Color::Hex(0xE0875A);
const Color kMistake = Color::Hex(0xD46A5E);
const Color kButton = Color::Hex(0xFBF8F3);

// Shared by the header itself, the top inset of the main area and the place of the completion
// banner, so the three stay in step.
constexpr float kHeaderHeight = 104;
constexpr float kPaletteCell = PlayLayout::kPaletteCell;
constexpr float kToolSize = PlayLayout::kToolSize;

// FontAwesome 4 glyphs.
constexpr const char* kGlyphEraser = "\xEF\x84\xAD";  // f12d
constexpr const char* kGlyphBomb = "\xEF\x87\xA2";    // f1e2
constexpr const char* kGlyphHint = "\xEF\x83\xAB";    // f0eb
constexpr const char* kGlyphClear = "\xEF\x87\xB8";   // f1f8
constexpr const char* kGlyphFinish = "\xEF\x83\x90";  // f0d0
constexpr const char* kGlyphEasy = "\xEF\x84\x98";    // f118
constexpr const char* kGlyphCheck = "\xEF\x80\x8C";   // f00c

constexpr auto* Stretch = &FieldBuilder::Stretch;

// Gives the object a rounded background. The sprite is sliced so that its corners keep their
// radius when the object is stretched. The image is returned because buttons use it as their
// target graphic.
UI::Image* Panel(GameObject* object, Color color, int radius) {
    auto* image = object->AddComponent<UI::Image>();
    image->SetSprite(UI::ProceduralSprites::RoundedRect(radius));
    image->SetType(UI::Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// The text fills its parent until the caller narrows its rectangle. It takes no raycasts, so a
// press on a caption reaches the button graphic behind it.
UI::Text* Label(const char* name, Engine::Transform* parent, std::string text, int size, Color color,
                std::string_view family = UI::FontLibrary::kDefaultFamily) {
    auto* object = Stretch(name, parent);
    auto* label = object->AddComponent<UI::Text>();
    label->SetFont(UI::FontLibrary::Get(family));
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(UI::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return label;
}

// A rounded button with an icon glyph and a small caption under it.
UI::Button* ToolButton(const char* name, Engine::Transform* parent, const char* glyph, const char* caption,
                       UI::Text** glyphText = nullptr) {
    // The tools row controls the size of its children, so the width is stated through a layout
    // element and not through the rectangle.
    auto* object = GameObject::CreateUI(name, parent);
    object->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* background = Panel(object, kButton, 18);
    auto* button = object->AddComponent<UI::Button>();
    button->SetTargetGraphic(background);
    auto* icon = Label("Icon", object->GetTransform(), glyph, 24, kInk, UI::FontLibrary::kIconFamily);
    // Lifting the bottom edge by 14 moves the centred glyph up by 7, which makes room for the
    // caption in the band from 3 to 23.
    icon->GetRectTransform()->SetOffsetMin({0, 14});
    auto* text = Label("Caption", object->GetTransform(), caption, 12, kSoftInk);
    text->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
    text->GetRectTransform()->SetPivot({0.5f, 0});
    text->GetRectTransform()->SetSizeDelta({0, 20});
    text->GetRectTransform()->SetAnchoredPosition({0, 3});
    if (glyphText) *glyphText = icon;
    return button;
}

}  // namespace

// ---- arguments and running ----

bool PlayScreen::TakeArguments(std::vector<std::string>& arguments, std::optional<Settings>& settings,
                               std::string& error) {
    // Takes the option and its value out of the list and leaves the rest in order:
    // {"--play-pattern", "DIR/Patterns/7", "x"} becomes {"x"}. Without the option `settings` stays
    // as it was; given twice, the last one counts. On failure the list is not changed.
    error.clear();
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--play-pattern") {
            rest.push_back(arguments[i]);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            error = "--play-pattern needs a pattern folder, such as DIR/Patterns/7";
            return false;
        }
        Settings parsed;
        // The next argument is taken as the folder whatever it looks like, and the extra step of i
        // keeps it out of `rest`.
        parsed.PatternFolder = arguments[++i];
        settings = parsed;
    }
    arguments = std::move(rest);
    return true;
}

// Open runs inside the scene's load callback. The captures by reference hold because RunAsScene
// returns only after the app's frames have ended and the screen has been released.
int PlayScreen::Run(Engine::AppShell& shell, const Settings& settings) {
    return FieldBuilder::RunAsScene(shell, "Play", [&](std::string* error) { return Open(settings, error); });
}

// ---- opening ----

std::unique_ptr<PlayScreen> PlayScreen::Open(const Settings& settings, std::string* error) {
    // Stores the message if the caller wants one and gives a null pointer, so that each failing
    // check can return in one line.
    auto fail = [error](std::string message) {
        if (error) *error = std::move(message);
        return nullptr;
    };
    namespace fs = std::filesystem;
    std::error_code ec;
    // The checks below look at the names of the parent folders, which a relative path such as "7"
    // would not contain.
    fs::path folder = fs::absolute(settings.PatternFolder, ec);
    if (!ec) folder = folder.lexically_normal();
    // A trailing slash leaves an empty last name: "DIR/Patterns/7/" has to become "DIR/Patterns/7"
    // before filename() gives "7".
    if (!folder.empty() && !folder.has_filename()) folder = folder.parent_path();
    if (ec || !fs::is_directory(folder, ec)) return fail("no pattern folder at \"" + settings.PatternFolder + "\"");
    if (folder.parent_path().filename() != "Patterns")
        return fail("\"" + settings.PatternFolder + "\" is not a pattern folder: give DIR/Patterns/N");

    // From here on a failed return also destroys this half-made screen, so the destructor has to
    // cope with a root that was never created.
    std::unique_ptr<PlayScreen> screen(new PlayScreen());
    const std::string directory = folder.string();
    std::string loadError;
    if (!FieldBuilder::LoadPattern(directory, settings.PatternFolder, screen->_meta, screen->_pattern, loadError))
        return fail(std::move(loadError));
    const auto& pattern = *screen->_pattern;
    // Progress is written to "Patterns/{id}" under the data folder, which must be this folder.
    if (folder.filename().string() != std::to_string(screen->_meta->PatternId))
        return fail("the folder \"" + folder.filename().string() + "\" holds pattern " +
                    std::to_string(screen->_meta->PatternId) + " (Meta.json); its folder must be named after its id");
    // Two levels up from DIR/Patterns/7 is DIR. The path is set only after the folder has passed
    // its checks and before the controller exists, so a rejected folder does not redirect where
    // progress goes.
    FileUtil::SetPersistentDataPath(folder.parent_path().parent_path().string());

    // A damaged or missing progress record is fitted by the controller.
    screen->_progress = FileUtil::LoadFile<ProgressData>(directory, ProgressData::kFileName);
    // With no record to be had, coloring starts from a new one of the pattern's size.
    if (!screen->_progress) screen->_progress = std::make_shared<ProgressData>(pattern.Width, pattern.Height);

    // The coloured picture: the quantized preview, else the source picture.
    for (const auto& name : {std::string("PreviewQ.png"), folder.filename().string() + ".jpg"}) {
        std::string pictureError;
        const auto path = (folder / name).string();
        // A missing file is passed over quietly, while one that cannot be read leaves a warning
        // and lets the next have its turn. If neither loads, _picture stays null and the screen
        // opens all the same.
        if (!FileUtil::FileExists(path)) continue;
        if (auto picture = Engine::ImageCodec::Load(path, &pictureError)) {
            screen->_picture = Engine::Texture2D::FromImage(std::move(*picture));
            screen->_picture->Apply();
            break;
        }
        Engine::Log::Warning("[PlayScreen] cannot read " + path + ": " + pictureError);
    }

    screen->Build(settings.Screen);
    return screen;
}

// Tweens and subscriptions go first, because the event and frame handlers capture this screen and
// must not run once its members are gone. The root is held weakly and may already have gone with
// its scene, in which case there is nothing to destroy.
PlayScreen::~PlayScreen() {
    for (auto& tween : _tweens) tween->Kill();
    _subscriptions.Dispose();
    if (auto* root = _root.Get()) Engine::Object::Destroy(root);
}

Controllers::PixelArtController* PlayScreen::Controller() const {
    return _controller.Get();
}
Components::ZoomAndMoveComponent* PlayScreen::Zoom() const {
    return _zoom.Get();
}
Engine::Camera* PlayScreen::Camera() const {
    return _camera.Get();
}

// Null for a negative id, for one past the controller's palette views and when the controller is
// gone, so callers have to check the result.
Views::PaletteColorView* PlayScreen::PaletteView(std::int32_t colorId) const {
    auto* controller = _controller.Get();
    if (!controller || colorId < 0) return nullptr;
    const auto views = controller->PaletteColors();
    return static_cast<std::size_t>(colorId) < views.size() ? views[static_cast<std::size_t>(colorId)] : nullptr;
}

// The banner does not exist until ShowComplete makes it, so this is false before then and also
// after the scene has taken the banner away.
bool PlayScreen::CompleteShown() const {
    auto* complete = _complete.Get();
    return complete && complete->ActiveSelf();
}

// ---- building ----

void PlayScreen::Build(Layout layout) {
    _scene = std::make_unique<Scene>();
    _layoutRefs = std::make_unique<LayoutRefs>();
    auto& parts = _scene->Parts;

    auto* root = GameObject::Create("PlayScreen");
    _root = root;
    const auto stage = FieldBuilder::CreateStage(root, kBackground, true);
    auto* camera = stage.Camera;
    _camera = camera;
    _raycaster = stage.Raycaster;
    Engine::Transform* ui = stage.Canvas->GetTransform();
    Stretch("Background", ui)->AddComponent<UI::Image>()->SetColor(kBackground);

    const bool full = layout == Layout::Full;
    // Everything below the header; the controller fits the field above the palette panel.
    auto* main = Stretch("Main", ui);
    // Lowers only the top edge: a canvas 960 high leaves 856 for the field and the panel.
    if (full) main->GetRectTransform()->SetOffsetMax({0, -kHeaderHeight});
    parts.MainContainer = main->GetRectTransform();

    // The viewport: fixed, clipping, the only raycast target of the field.
    auto* field = GameObject::CreateUI("Field", main->GetTransform());
    auto* fieldRect = field->GetRectTransform();
    fieldRect->SetAnchors({0, 1}, {1, 1});
    fieldRect->SetPivot({0.5f, 1});
    fieldRect->SetAnchoredPosition({0, 0});
    // Only a starting height. In the full layout Arrange replaces these anchors and offsets,
    // stretching the field over what the panel leaves free.
    fieldRect->SetSizeDelta({0, 100});
    parts.GameFieldContainer = fieldRect;
    // The input places the pattern at the viewport's pivot, so the viewport keeps its pivot
    // in the middle while the field around it keeps its top edge.
    auto* viewport = Stretch("Viewport", field->GetTransform());
    viewport->AddComponent<UI::Image>()->SetColor(kFieldBackground);
    viewport->AddComponent<UI::RectMask>();
    _scene->Field = viewport->GetRectTransform();

    const auto layers = FieldBuilder::CreateLayers(viewport->GetTransform(), true);
    _scene->Container = layers.Container;
    parts.CellContainer = layers.Container;
    parts.NumericGraphic = layers.Numbers;
    parts.NumericalTextureComponent = layers.NumbersComponent;
    // The coloured picture lies above the numbers, so it starts disabled to leave them in view.
    layers.Colored->SetEnabled(false);
    parts.ColoredTexture = layers.Colored;
    parts.ColoredTextureStitches = layers.ColoredStitches;
    parts.ProgressTextureComponent = layers.ProgressComponent;
    parts.EffectContainer = layers.Effects->GetTransform();

    // Templates and idle effects wait in a hidden corner.
    auto* idle = GameObject::CreateUI("Idle", ui);
    idle->SetActive(false);
    parts.Effects = FieldBuilder::CreateEffectsPool(idle->GetTransform());
    parts.ColorViewPrefab = Views::PaletteColorView::Create(idle->GetTransform(), kPaletteCell)->GetGameObject();
    parts.NumbersAtlas = PaletteImages::NumberSprites();

    // The bomb's size is a setting of the screen, not shown.
    auto* bombSize = GameObject::CreateUI("BombSize", idle->GetTransform());
    // The controller's parts take the bomb size as a slider, so the default is handed over as the
    // value of one that sits in the inactive holder.
    auto* bombSlider = bombSize->AddComponent<UI::Slider>();
    bombSlider->SetRange(static_cast<float>(kMinBombSize), static_cast<float>(kMaxBombSize));
    bombSlider->SetWholeNumbers(true);
    bombSlider->SetValue(static_cast<float>(kDefaultBombSize));
    parts.BombSizeSlider = bombSlider;

    // Both methods add to Parts, and the second also sets _bombButton, so they have to run before
    // the controller's Setup and the bomb subscription below.
    if (full) {
        BuildHeader(ui, kHeaderHeight);
        BuildBottomPanel(main->GetTransform());
    }

    auto* inputObject = GameObject::Create("Input", root->GetTransform());
    auto* zoom = inputObject->AddComponent<Components::ZoomAndMoveComponent>();
    // The zoom moves the pattern container within the viewport, whose pivot stays in the middle,
    // and not within the field, whose pivot is at the top.
    zoom->SetTransforms(layers.Container, _scene->Field);
    _zoom = zoom;
    parts.ZoomAndMoveComponent = zoom;
    parts.SelectedColor = kAccent;
    parts.DefaultColor = kInk;

    auto* controller = root->AddComponent<Controllers::PixelArtController>();
    controller->Setup(parts);
    _controller = controller;

    // Empty when no bottom panel was built, and then the handler does nothing. Otherwise the
    // button is switched off while the bomb counts as used for the colour and comes back when the
    // event reports false.
    Engine::WeakRef<UI::Button> bomb = _bombButton;
    _subscriptions.Add(controller->EventOnBombUsedColor.Subscribe([bomb](bool used) {
        if (auto* button = bomb.Get()) button->SetInteractable(!used);
    }));
    _subscriptions.Add(
        controller->EventPatternComplete.Subscribe([this](std::shared_ptr<GameData>) { ShowComplete(); }));

    if (full) {
        // A short fade from the linen, as the game window uncovers the field.
        auto* cover = Stretch("Cover", ui);
        cover->AddComponent<UI::Image>()->SetColor(kBackground);
        auto* group = cover->AddComponent<UI::CanvasGroup>();
        // The tween may still be running when the scene goes, so its callbacks hold the objects
        // weakly and check them on each call.
        Engine::WeakRef<UI::CanvasGroup> weakGroup = group;
        Engine::WeakRef<GameObject> weakCover = cover;
        auto tween = Platform::TweenManager::Shared().FromTo<float>(
            [weakGroup](const float& a) {
                if (auto* g = weakGroup.Get()) g->SetAlpha(a);
            },
            1.0f, 0.0f, 0.45f);
        // Once the fade is over the cover is switched off, so that no invisible image is left
        // lying over the field.
        tween->SetEase(Platform::Ease::InOutSine)->SetDelay(0.1f)->OnComplete([weakCover] {
            if (auto* c = weakCover.Get()) c->SetActive(false);
        });
        // Kept so that the destructor can kill the tween if the screen closes during the fade.
        _tweens.push_back(tween);
    }

    _layoutRefs->Canvas = stage.Canvas->GetRectTransform();
    _layoutRefs->Main = main->GetRectTransform();
    _layoutRefs->Field = fieldRect;
    // The first pass gives the canvas and the main area the sizes that Arrange reads. The second
    // applies what Arrange has set, so that the controller starts from a finished layout.
    UI::Canvas::ForceUpdateCanvases();
    Arrange();
    UI::Canvas::ForceUpdateCanvases();
    controller->SetData(_picture, _meta, _pattern, _progress, camera, _raycaster.Get());
    if (full) {
        // The controller fits the field over the panel; the layout knows the panel may stand beside it.
        Arrange();
        UI::Canvas::ForceUpdateCanvases();
        // Comes after the layout pass so that the zoom works from the field's final rectangle,
        // which in landscape is narrower by the side panel's 450 units.
        zoom->SetSizeInCells(_pattern->Width, _pattern->Height);
        // Keeps the button of the chosen colour in view. It relies on _layout, which the Arrange
        // call above has just renewed; a negative colour id is ignored by ScrollIntoView.
        _subscriptions.Add(controller->EventOnChangeColor.Subscribe([this] {
            auto* c = _controller.Get();
            auto pieces = _layoutRefs->Pieces();
            if (c && pieces) PlayLayout::ScrollIntoView(*pieces, _layout, c->CurrentColorId());
        }));
    }
    UI::Canvas::ForceUpdateCanvases();
    // Started last, so a frame never finds the screen half built.
    _subscriptions.Add(MetaEngine::Loops::Update().Start([this] { OnFrame(); }));
}

void PlayScreen::Arrange() {
    auto pieces = _layoutRefs->Pieces();
    if (!pieces) return;
    // Safe to dereference only because Pieces gives nothing when the canvas is gone. The size is
    // remembered so that OnFrame can tell when it changes.
    const Vector2 canvas = _layoutRefs->Canvas->Size();
    _canvasSize = canvas;
    // The palette is measured for no more buttons than there are number sprites, however many
    // colours the pattern has. Without a pattern the count is 0 and the palette takes no height.
    const auto colors = static_cast<std::int32_t>(
        std::min(_pattern ? _pattern->Palette.size() : 0, PaletteImages::NumberSprites().size()));
    _layout = PlayLayout::Arrange(*pieces, canvas, colors);
}

void PlayScreen::OnFrame() {
    // The scene can go before this object does; from then on the callback has nothing to work on.
    if (!_root) return;
    // Escape (a phone's back button too) leaves the screen.
    if (Engine::Input::ConsumeKeyDown(Engine::KeyCode::Escape)) Back();
    // A resized or turned window: panel under or beside the field, palette rows refitted.
    if (auto* canvas = _layoutRefs->Canvas.Get(); canvas && canvas->Size() != _canvasSize) {
        // Has to be worked out before Arrange, which overwrites _layout with the new orientation.
        const bool turned = PlayLayout::IsLandscape(canvas->Size()) != _layout.Landscape;
        Arrange();
        // A turn moves the panel between the bottom and the side and changes the number of
        // columns, so it is applied at once. A resize that keeps the orientation does not force a
        // pass.
        if (turned) UI::Canvas::ForceUpdateCanvases();
    }
}

// A host that sets OnBack decides what leaving means; Quit is reached only when there is no
// handler.
void PlayScreen::Back() {
    if (OnBack) {
        OnBack();
        return;
    }
    // Nothing to go back to in the play mode: the program ends (and the controller saves).
    Engine::Application::Quit();
}

// Builds the strip along the canvas's top edge and leaves in Parts the pieces that the controller
// keeps up to date: the percentage, the bar, the mistakes button and the zoom icon.
void PlayScreen::BuildHeader(Engine::Transform* ui, float height) {
    auto& parts = _scene->Parts;
    auto* header = GameObject::CreateUI("Header", ui);
    auto* rect = header->GetRectTransform();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, height});
    rect->SetAnchoredPosition({0, 0});

    auto* percents = Label("Percents", header->GetTransform(), "0%", 50, kInk, UI::FontLibrary::kTitleFamily);
    auto* percentsRect = percents->GetRectTransform();
    percentsRect->SetAnchors({0, 0}, {0, 1});
    percentsRect->SetPivot({0, 0.5f});
    // The height is relative to the header, 104 - 18 = 86, and the middle sits 6 above the
    // header's own, leaving the lower edge to the progress bar.
    percentsRect->SetSizeDelta({200, -18});
    percentsRect->SetAnchoredPosition({22, 6});
    percents->SetAlignment(UI::TextAnchor::MiddleLeft);
    percents->SetSupportRichText(true);
    parts.CurrentProgressTxt = percents;

    // The progress bar along the header's bottom edge.
    auto* bar = GameObject::CreateUI("Progress", header->GetTransform());
    auto* barRect = bar->GetRectTransform();
    barRect->SetAnchors({0, 0}, {1, 0});
    barRect->SetPivot({0.5f, 0});
    // 44 narrower than the header, so 22 stay free on each side, in line with the percentage's
    // left edge.
    barRect->SetSizeDelta({-44, 8});
    barRect->SetAnchoredPosition({0, 8});
    Panel(bar, Color::Hex(0xDCD2C5), 4);
    auto* fillArea = Stretch("FillArea", bar->GetTransform());
    auto* fill = Stretch("Fill", fillArea->GetTransform());
    Panel(fill, kAccent, 4);
    auto* slider = bar->AddComponent<UI::Slider>();
    // Runs over 0 to 100, as a percentage does. It only displays the progress, so it is not
    // interactive and cannot be dragged.
    slider->SetRange(0, 100);
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetInteractable(false);
    parts.ProgressSlider = slider;

    // Mistakes: shown while there are any; a press flies to the newest.
    auto* mistakes = GameObject::CreateUI("Mistakes", header->GetTransform());
    auto* mistakesRect = mistakes->GetRectTransform();
    mistakesRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    mistakesRect->SetPivot({1, 0.5f});
    mistakesRect->SetSizeDelta({150, 40});
    // The zoom button ends 20 from the right edge and is 54 wide, so it begins at 74; ending at 86
    // leaves a gap of 12 between the two.
    mistakesRect->SetAnchoredPosition({-86, 6});
    auto* mistakesImage = Panel(mistakes, kMistake, 20);
    auto* mistakesButton = mistakes->AddComponent<UI::Button>();
    mistakesButton->SetTargetGraphic(mistakesImage);
    parts.TxtMistakes = Label("Text", mistakes->GetTransform(), "", 16, Color::White());
    parts.ObjMistakes = mistakes;
    // Stays hidden until the controller, which receives the object through Parts, has a mistake to
    // show.
    mistakes->SetActive(false);

    auto* zoomButtonObject = GameObject::CreateUI("ZoomFullscreen", header->GetTransform());
    auto* zoomRect = zoomButtonObject->GetRectTransform();
    zoomRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    zoomRect->SetPivot({1, 0.5f});
    zoomRect->SetSizeDelta({54, 54});
    zoomRect->SetAnchoredPosition({-20, 6});
    auto* zoomBackground = Panel(zoomButtonObject, kButton, 18);
    auto* zoomButton = zoomButtonObject->AddComponent<UI::Button>();
    zoomButton->SetTargetGraphic(zoomBackground);
    auto* icon = GameObject::CreateUI("Icon", zoomButtonObject->GetTransform());
    icon->GetRectTransform()->SetSizeDelta({30, 30});
    auto* iconImage = icon->AddComponent<UI::Image>();
    iconImage->SetColor(kInk);
    iconImage->SetRaycastTarget(false);
    parts.ImgZoomFullscreen = iconImage;
    // Both icons go to the controller together with the image that shows them; the button starts
    // with the first.
    parts.ZoomFullscreenIn = ImageDrawing::CornerIcon(true, 64);
    parts.ZoomFullscreenOut = ImageDrawing::CornerIcon(false, 64);
    iconImage->SetSprite(parts.ZoomFullscreenIn);

    // The header is built before the controller and the zoom exist, so the handlers look them up
    // when pressed instead of capturing them here.
    _subscriptions.Add(mistakesButton->EventOnClick.Subscribe([this] {
        if (auto* controller = _controller.Get()) controller->MoveToLastMistake();
    }));
    _subscriptions.Add(zoomButton->EventOnClick.Subscribe([this] {
        if (auto* zoom = _zoom.Get()) zoom->ZoomFullscreen();
    }));
}

void PlayScreen::BuildBottomPanel(Engine::Transform* main) {
    auto& parts = _scene->Parts;
    auto* panel = GameObject::CreateUI("Bottom", main);
    auto* rect = panel->GetRectTransform();
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 0});
    // A starting height only. Under the field the fitter and Arrange set it from the contents;
    // beside the field Arrange stretches the panel over the full height and turns the fitter's
    // vertical fit off.
    rect->SetSizeDelta({0, 200});
    panel->AddComponent<UI::Image>()->SetColor(kPanel);
    auto* column = panel->AddComponent<UI::VerticalLayoutGroup>();
    // These paddings and the gap have to match what PlayLayout reckons with: 12 + 62 + 12 + 16 =
    // 102 units besides the palette.
    column->SetPadding({PlayLayout::kPadLeft, PlayLayout::kPadRight, PlayLayout::kPadTop, PlayLayout::kPadBottom});
    column->SetSpacing(PlayLayout::kGap);
    column->SetChildControlSize(true, true);
    // Children fill the width but keep their own heights, so spare height in a side panel does not
    // stretch the tools or the palette.
    column->SetChildForceExpand(true, false);
    auto* fitter = panel->AddComponent<UI::ContentSizeFitter>();
    fitter->SetVerticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    parts.BottomContainer = rect;
    // Setting this is what lets LayoutRefs::Pieces give a result, and so what turns the arranging
    // on.
    _layoutRefs->Panel = rect;
    _layoutRefs->PanelFitter = fitter;

    // Tools: eraser, bomb, hint, clean-all, finish and easy mode.
    auto* tools = GameObject::CreateUI("Tools", panel->GetTransform());
    tools->AddComponent<UI::LayoutElement>()->SetPreferredHeight(kToolSize);
    // Six tools of 62 with five gaps of 10 take 422, and with the padding of 14 on both sides
    // exactly the side panel's 450. Another tool or a wider gap needs a larger kSideWidth.
    auto* row = tools->AddComponent<UI::HorizontalLayoutGroup>();
    row->SetSpacing(10);
    row->SetChildAlignment(UI::TextAnchor::MiddleCenter);
    row->SetChildControlSize(true, true);
    row->SetChildForceExpand(false, true);

    // The eraser is the same kind of view as a palette colour, made at tool size, with a glyph
    // laid over its icon. The slot around it carries the width that the row asks for.
    auto* eraserSlot = GameObject::CreateUI("Eraser", tools->GetTransform());
    eraserSlot->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* eraser = Views::PaletteColorView::Create(eraserSlot->GetTransform(), kToolSize);
    eraser->SetColor(nullptr, Engine::Color32{236, 229, 220, 255}, [this] {
        if (auto* controller = _controller.Get()) controller->OnCleanerBoosterClick();
    });
    Label("Glyph", eraser->BackgroundIcon()->GetTransform(), kGlyphEraser, 22, kInk, UI::FontLibrary::kIconFamily);
    parts.Cleaner = eraser;

    // The controller is given the glyph itself, not the button, so ToolButton hands it out through
    // its last argument.
    UI::Text* bombGlyph = nullptr;
    auto* bomb = ToolButton("Bomb", tools->GetTransform(), kGlyphBomb, "Bomb", &bombGlyph);
    parts.BombImage = bombGlyph;
    _bombButton = bomb;
    auto* hint = ToolButton("Hint", tools->GetTransform(), kGlyphHint, "Hint");
    _hintButton = hint;
    // These two get no click handler here, unlike the bomb and the hint; they are passed to the
    // controller in its lists of buttons.
    parts.CleanerAllBoosterButtons.push_back(ToolButton("CleanAll", tools->GetTransform(), kGlyphClear, "Clear"));
    parts.FinishBoosterButtons.push_back(ToolButton("Finish", tools->GetTransform(), kGlyphFinish, "Finish"));

    auto* easyObject = GameObject::CreateUI("Easy", tools->GetTransform());
    easyObject->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* easyBackground = Panel(easyObject, kButton, 18);
    auto* easy = easyObject->AddComponent<UI::Toggle>();
    easy->SetTargetGraphic(easyBackground);
    // The toggle's check mark is this whole layer, a green tint with a tick in its corner. It
    // comes before the icon and caption so that they stay on top of the tint, and takes no
    // raycasts so that presses reach the toggle.
    auto* on = Stretch("On", easyObject->GetTransform());
    Panel(on, Color::Hex(0xCFE3C8), 18)->SetRaycastTarget(false);
    auto* mark = Label("Mark", on->GetTransform(), kGlyphCheck, 12, Color::Hex(0x4E7A45), UI::FontLibrary::kIconFamily);
    mark->GetRectTransform()->SetAnchors({1, 1}, {1, 1});
    mark->GetRectTransform()->SetSizeDelta({20, 20});
    mark->GetRectTransform()->SetAnchoredPosition({-12, -12});
    easy->SetCheckMark(on);
    auto* easyIcon = Label("Icon", easyObject->GetTransform(), kGlyphEasy, 24, kInk, UI::FontLibrary::kIconFamily);
    easyIcon->GetRectTransform()->SetOffsetMin({0, 14});
    auto* easyCaption = Label("Caption", easyObject->GetTransform(), "Easy", 12, kSoftInk);
    easyCaption->GetRectTransform()->SetAnchors({0, 0}, {1, 0});
    easyCaption->GetRectTransform()->SetPivot({0.5f, 0});
    easyCaption->GetRectTransform()->SetSizeDelta({0, 20});
    easyCaption->GetRectTransform()->SetAnchoredPosition({0, 3});
    parts.EasyModToggle = easy;

    _subscriptions.Add(bomb->EventOnClick.Subscribe([this] {
        if (auto* controller = _controller.Get()) controller->OnBombBoosterClick();
    }));
    _subscriptions.Add(hint->EventOnClick.Subscribe([this] {
        if (auto* controller = _controller.Get()) controller->OnHintClick();
    }));

    // The palette: rows of nine under the field, of seven beside it; the controller fills it.
    // Rows that do not fit scroll.
    auto* scroll = UI::WidgetFactory::CreateScrollView(panel->GetTransform(), "Palette", false, true);
    scroll->SetMovementType(UI::ScrollView::MovementType::Elastic);
    scroll->SetScrollSensitivity(PlayLayout::kPaletteCell);
    // Sits on the scroll view's own object. Arrange writes the visible palette height into it, and
    // the panel's column then gives the scroll view that height.
    auto* viewport = scroll->GetGameObject()->AddComponent<UI::LayoutElement>();
    auto* colors = scroll->Content()->GetGameObject();
    colors->SetName("Colors");
    auto* grid = colors->AddComponent<UI::GridLayoutGroup>();
    // Cell and spacing have to stay the values PlayLayout measures with, or its row heights and
    // scroll positions would no longer fit the grid. Nine columns take 490 of the 512 a 540-wide
    // panel offers, seven take 380 of 422 at the side.
    grid->SetCellSize({kPaletteCell, kPaletteCell});
    grid->SetSpacing({PlayLayout::kPaletteSpacing, PlayLayout::kPaletteSpacing});
    grid->SetChildAlignment(UI::TextAnchor::UpperCenter);
    grid->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, PlayLayout::kPortraitColumns);
    // The content grows with its rows, to 160 for 20 colours in nine columns, while the scroll
    // view around it keeps the height Arrange chose.
    colors->AddComponent<UI::ContentSizeFitter>()->SetVerticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    parts.PaletteContainer = colors->GetTransform();
    _layoutRefs->Palette = viewport;
    _layoutRefs->PaletteScroll = scroll;
    _layoutRefs->Grid = grid;
}

void PlayScreen::ShowComplete() {
    // The completion event may come again; while a banner exists, no second one is made.
    if (_complete) return;
    auto* root = _root.Get();
    auto* canvas = root ? root->GetComponentInChildren<UI::Canvas>() : nullptr;
    if (!canvas) return;
    // Above the field, clear of the picture, which zooms out to be seen whole.
    if (auto* zoom = _zoom.Get(); zoom && zoom->Scale() > zoom->Limits().MinScale) zoom->ZoomFullscreen();
    auto* banner = GameObject::CreateUI("Complete", canvas->GetTransform());
    auto* rect = banner->GetRectTransform();
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({360, 120});
    // The banner's top edge lies 104 + 18 = 122 below the canvas's top, just under the header.
    rect->SetAnchoredPosition({0, -kHeaderHeight - 18});
    Panel(banner, Color(1, 1, 1, 0.94f), 28)->SetRaycastTarget(false);
    auto* title = Label("Title", banner->GetTransform(), "Pattern complete!", 30, kInk, UI::FontLibrary::kTitleFamily);
    // Of the banner's 120 units the title gets the upper 80 and the note, further down, the lower
    // 48; each is centred in its part.
    title->GetRectTransform()->SetOffsetMin({0, 40});
    auto* note = Label("Note", banner->GetTransform(), "Saved as Complete.jpg in its folder", 15, kSoftInk);
    note->GetRectTransform()->SetOffsetMax({0, -72});
    auto* group = banner->AddComponent<UI::CanvasGroup>();
    // Lets presses through to the field, which stays usable under the banner.
    group->SetBlocksRaycasts(false);
    _complete = banner;

    Engine::WeakRef<UI::CanvasGroup> weakGroup = group;
    Engine::WeakRef<Engine::RectTransform> weakRect = rect;
    auto& tweens = Platform::TweenManager::Shared();
    auto fade = tweens.FromTo<float>(
        [weakGroup](const float& a) {
            if (auto* g = weakGroup.Get()) g->SetAlpha(a);
        },
        0.0f, 1.0f, 0.5f);
    auto rise = tweens.FromTo<float>(
        [weakRect](const float& s) {
            if (auto* r = weakRect.Get()) r->SetLocalScale({s, s, 1});
        },
        0.85f, 1.0f, 0.5f);
    // OutBack runs a little past its end value before settling, so the banner swells slightly
    // beyond full size and returns to it while it fades in.
    rise->SetEase(Platform::Ease::OutBack);
    // Kept for the destructor, which stops both tweens if the screen closes before they finish.
    _tweens.push_back(fade);
    _tweens.push_back(rise);
}

}  // namespace PixelArtCore::Play
