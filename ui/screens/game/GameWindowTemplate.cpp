/*
 * Builds the game window's object tree in code and wires its pieces together. BuildGameWindow
 * makes the field, its cover, a hidden corner for templates, the header and the bottom panel, and
 * these steps store pointers to what they create in one shared Building value. When the tree
 * stands, one half of that value goes to the coloring controller through Setup and the other half
 * to the window's view through SetParts, so a part has to be stored before its half is handed
 * over. The two register functions at the end tie the builder to the window's name and the view to
 * its controller.
 */
#include "ui/screens/game/GameWindowTemplate.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/controller/PixelArtController.h"
#include "core/effects/EffectsPool.h"
#include "core/input/ZoomAndMoveComponent.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/palette/PaletteColorView.h"
#include "core/palette/PaletteImages.h"
#include "core/play/FieldBuilder.h"
#include "core/textures/ImageDrawing.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/game/GameWindowController.h"
#include "ui/screens/game/GameWindowView.h"

namespace Game::GameScreen {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using PixelArtCore::Play::FieldBuilder;
namespace UI = Engine::UI;

namespace {

// The field sits on a slightly deeper linen than the paper around it.
constexpr Color kFieldBackground = Color::Hex(0xEAE3D9);
constexpr Color kPanel = Color::Hex(0xFFFFFF, 0.86f);
constexpr Color kButton = Color::Hex(0xFBF8F3);
constexpr Color kMistake = Color::Hex(0xD46A5E);
constexpr Color kBadge = Color::Hex(0xF2B84B);

// Used twice and must stay one value: it is the header's own height and the top inset of Main, so
// the field starts exactly where the header ends.
constexpr float kHeaderHeight = 196;
constexpr float kToolSize = 124;
// Sizes both the grid's cells and the swatch template made for the controller, so a copied swatch
// fits its cell.
constexpr float kPaletteCell = 100;
constexpr float kPaletteSpacing = 10;
// Nine cells of 100 with eight gaps of 10 make a row 980 wide. Raising the column count or the
// cell size widens the palette by that sum, so check it against the panel's width and its side
// padding.
constexpr int kPaletteColumns = 9;
// The bomb size slider runs over these bounds in whole steps and starts at the default, the middle
// of 1 to 9.
constexpr int kMinBombSize = 1;
constexpr int kMaxBombSize = 9;
constexpr int kDefaultBombSize = 5;

// Font Awesome 4 code points.
constexpr char32_t kIconBack = 0xF053;    // chevron-left
constexpr char32_t kIconEraser = 0xF12D;
constexpr char32_t kIconBomb = 0xF1E2;
constexpr char32_t kIconHint = 0xF0EB;    // lightbulb
constexpr char32_t kIconClear = 0xF1F8;   // trash
constexpr char32_t kIconFinish = 0xF0D0;  // magic
constexpr char32_t kIconEasy = 0xF118;    // smile
constexpr char32_t kIconCheck = 0xF00C;
constexpr char32_t kIconAd = 0xF144;      // play-circle: the next one comes from an ad

// Pins a line of text to the bottom edge of its parent. The anchors span the parent's width, so
// the zero in the size delta means "as wide as the parent", while the height is a fixed 36. With
// the pivot at the bottom and an offset of 8, the text takes the band from 8 to 44 above the
// parent's edge.
UI::Text* Caption(Transform* parent, const std::string& text) {
    UI::Text* caption = Kit::Label(parent, text, 24, Kit::kMuted);
    Engine::RectTransform* rt = caption->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 0});
    rt->SetPivot({0.5f, 0});
    rt->SetSizeDelta({0, 36});
    rt->SetAnchoredPosition({0, 8});
    return caption;
}

// A rounded tool button with an icon and a caption under it.
UI::Button* ToolButton(const std::string& name, Transform* parent, char32_t glyph, const std::string& caption,
                       UI::Text** iconOut = nullptr) {
    GameObject* go = Kit::Node(name, parent);
    // The tools row controls its children's widths and does not stretch them, so the button's
    // width comes from this preferred width. The height comes from the row, which does expand its
    // children vertically.
    go->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* button = go->AddComponent<UI::Button>();
    // The panel is both the visible face and the graphic the button tints or reacts with, so it
    // has to exist before the button can be given its target.
    button->SetTargetGraphic(Kit::Panel(go, kButton, 36));
    UI::Text* icon = Kit::Icon(go->GetTransform(), glyph, 48, Kit::kInk);
    // The inset of 30 moves the icon off the centre to leave room for the caption.
    Kit::Stretch(icon->GetGameObject(), 0, 30, 0, 0);
    Caption(go->GetTransform(), caption);
    // Optional: just the bomb asks for its icon, because the controller is given it as BombImage.
    if (iconOut) *iconOut = icon;
    return button;
}

// A small round count over a booster's corner.
UI::Text* CountBadge(Transform* button) {
    // The circle is the parent and the number its child. The returned text is what the view writes
    // the amount into, so callers keep the text and not the circle.
    GameObject* badge = Kit::Node("Count", button);
    Kit::Place(badge, {1, 1}, {52, 52}, {-8, -8});
    auto* circle = badge->AddComponent<UI::Image>();
    circle->SetSprite(UI::ProceduralSprites::Circle(52));
    circle->SetColor(Kit::kAccent);
    // The circle is decoration and does not catch touches itself, so a tap on this corner is left
    // to the button below.
    circle->SetRaycastTarget(false);
    UI::Text* text = Kit::Label(badge->GetTransform(), "0", 28, Color::White(), UI::TextAnchor::MiddleCenter,
                                UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Stretch(text->GetGameObject());
    // The text's object is what the view shows and hides: the badge with it.
    text->GetGameObject()->SetName("Amount");
    badge->SetName("CountBadge");
    return text;
}

// Takes the same corner, size and offset as CountBadge. It is created after the count on both
// boosters, so when the view shows it, it lies over the count's circle. Keep that order and the
// matching numbers if either badge is moved.
GameObject* AdBadge(Transform* button) {
    GameObject* badge = Kit::Node("AdBadge", button);
    Kit::Place(badge, {1, 1}, {52, 52}, {-8, -8});
    auto* circle = badge->AddComponent<UI::Image>();
    circle->SetSprite(UI::ProceduralSprites::Circle(52));
    circle->SetColor(kBadge);
    circle->SetRaycastTarget(false);
    UI::Text* icon = Kit::Icon(badge->GetTransform(), kIconAd, 30, Color::White());
    Kit::Stretch(icon->GetGameObject());
    return badge;
}

// Collects the parts while the tree is being built. The helpers write to whichever half needs a
// pointer, and some parts, such as the cell container and the zoom component, go to both.
struct Building {
    PixelArtCore::Controllers::PixelArtController::Parts Controller;
    GameWindowView::Parts View;
};

// Fills the strip along the top edge: back button, percentage with its bar, mistakes button and
// zoom button. The back button goes to the view and the progress and mistake parts to the
// controller. The zoom button is returned through the out pointer, and the caller stores it in the
// view's parts.
void BuildHeader(Transform* root, Building& b, UI::Button** zoomButtonOut) {
    GameObject* header = Kit::Node("Header", root);
    Engine::RectTransform* rect = header->GetRectTransform();
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, kHeaderHeight});
    rect->SetAnchoredPosition({0, 0});

    UI::Button* back = Kit::IconButton("BackButton", header->GetTransform(), kIconBack, 112, Kit::kCard, Kit::kInk);
    // Positions here are of the centre, so the offset is the margin plus half the width: 44 + 56 =
    // 100 puts the button's left edge 44 from the side. The zoom button mirrors this on the right.
    Kit::Place(back->GetGameObject(), {0, 0.5f}, {112, 112}, {44 + 56, 10});
    Kit::Shadow(back->GetTransform(), 56, 0.10f);
    b.View.BackButton = back;

    UI::Text* percents = Kit::Label(header->GetTransform(), "0%", 84, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                    UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    percents->GetGameObject()->SetName("Percents");
    percents->SetSupportRichText(true);
    Kit::Place(percents->GetGameObject(), {0.5f, 0.5f}, {420, 110}, {0, 22});
    b.Controller.CurrentProgressTxt = percents;

    // The progress bar under the percentage.
    GameObject* bar = Kit::Node("Progress", header->GetTransform());
    // Centred like the percentage but 50 below the middle, which places it under the text that
    // sits 22 above the middle.
    Kit::Place(bar, {0.5f, 0.5f}, {380, 16}, {0, -50});
    Kit::Panel(bar, Kit::kTrack, 8);
    GameObject* fillArea = Kit::Node("FillArea", bar->GetTransform());
    Kit::Stretch(fillArea);
    GameObject* fill = Kit::Node("Fill", fillArea->GetTransform());
    Kit::Stretch(fill);
    Kit::Panel(fill, Kit::kSage, 8);
    auto* slider = bar->AddComponent<UI::Slider>();
    // The bar takes percent from 0 to 100, not a fraction from 0 to 1. It is display only, so the
    // player cannot drag it.
    slider->SetRange(0, 100);
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetInteractable(false);
    b.Controller.ProgressSlider = slider;

    // Mistakes: shown while there are any; a press flies to the newest.
    GameObject* mistakes = Kit::Node("MistakesButton", header->GetTransform());
    // Counted inwards from the right edge: margin 44, zoom button 112, gap 24, then half of this
    // button's 250. The centre lands at -305 and the right edge at -180, which is 24 short of the
    // zoom button's left edge at -156.
    Kit::Place(mistakes, {1, 0.5f}, {250, 72}, {-44 - 112 - 24 - 125, 10});
    auto* mistakesButton = mistakes->AddComponent<UI::Button>();
    mistakesButton->SetTargetGraphic(Kit::Panel(mistakes, kMistake, 36));
    UI::Text* mistakesText = Kit::Label(mistakes->GetTransform(), "", 28, Color::White(), UI::TextAnchor::MiddleCenter,
                                        UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Stretch(mistakesText->GetGameObject());
    b.Controller.TxtMistakes = mistakesText;
    b.Controller.ObjMistakes = mistakes;
    // Starts hidden, as a fresh window has no mistakes to report. The controller holds the object
    // in ObjMistakes and the text in TxtMistakes to change that.
    mistakes->SetActive(false);

    // Glyph 0x20 is a space, so the button draws no character of its own. The picture is the
    // separate image below, because the controller needs a sprite it can swap between the two zoom
    // icons.
    UI::Button* zoom = Kit::IconButton("ZoomButton", header->GetTransform(), 0x20, 112, Kit::kCard, Kit::kInk);
    Kit::Place(zoom->GetGameObject(), {1, 0.5f}, {112, 112}, {-44 - 56, 10});
    Kit::Shadow(zoom->GetTransform(), 56, 0.10f);
    GameObject* iconObject = Kit::Node("ZoomIcon", zoom->GetTransform());
    Kit::Place(iconObject, {0.5f, 0.5f}, {54, 54});
    auto* icon = iconObject->AddComponent<UI::Image>();
    icon->SetColor(Kit::kInk);
    icon->SetRaycastTarget(false);
    b.Controller.ImgZoomFullscreen = icon;
    b.Controller.ZoomFullscreenIn = PixelArtCore::ImageDrawing::CornerIcon(true, 96);
    b.Controller.ZoomFullscreenOut = PixelArtCore::ImageDrawing::CornerIcon(false, 96);
    // The first picture matches ZoomFullscreenIn; both sprites are handed over so the controller
    // can exchange them later.
    icon->SetSprite(b.Controller.ZoomFullscreenIn);
    *zoomButtonOut = zoom;
    (void)mistakesButton;
}

// Builds the tools row and the empty palette grid in a panel that hangs on the bottom edge of Main
// and grows upwards. Bomb and hint go to the view, which turns their clicks into events; the
// eraser, clear, finish and easy controls go straight to the controller.
void BuildBottomPanel(Transform* main, Building& b) {
    GameObject* panel = Kit::Node("Bottom", main);
    Engine::RectTransform* rect = panel->GetRectTransform();
    rect->SetAnchors({0, 0}, {1, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, 0});
    // The height of 400 is a starting value. The size fitter below replaces it with the height of
    // the content, so the panel grows with the palette: ten colours need a second row, which adds
    // a cell and a gap, 110 in all.
    rect->SetSizeDelta({0, 400});
    panel->AddComponent<UI::Image>()->SetColor(kPanel);
    auto* column = panel->AddComponent<UI::VerticalLayoutGroup>();
    column->SetPadding({28, 28, 26, 40});
    column->SetSpacing(24);
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    panel->AddComponent<UI::ContentSizeFitter>()->SetVerticalFit(UI::ContentSizeFitter::FitMode::PreferredSize);
    // The controller needs this rectangle because the space left for the field depends on the
    // panel's fitted height.
    b.Controller.BottomContainer = rect;

    // Tools: eraser, bomb, hint, clean-all, finish and easy mode.
    GameObject* tools = Kit::Node("Tools", panel->GetTransform());
    tools->AddComponent<UI::LayoutElement>()->SetPreferredHeight(kToolSize);
    auto* row = tools->AddComponent<UI::HorizontalLayoutGroup>();
    // Six tools of 124 with five gaps of 20 make a row 844 wide, which the alignment then centres
    // in the panel. A seventh tool would add 144.
    row->SetSpacing(20);
    row->SetChildAlignment(UI::TextAnchor::MiddleCenter);
    // The row sets both sizes of its children but spreads out just their height. That keeps the
    // tools at their preferred width instead of stretching them across the panel.
    row->SetChildControlSize(true, true);
    row->SetChildForceExpand(false, true);

    // The eraser is a palette swatch, not a ToolButton, so the controller can treat it as a
    // PaletteColorView like the colours. The slot around it exists to carry the layout width,
    // since the row sizes the slot and not the swatch.
    GameObject* eraserSlot = Kit::Node("EraserButton", tools->GetTransform());
    eraserSlot->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* eraser = PixelArtCore::Views::PaletteColorView::Create(eraserSlot->GetTransform(), kToolSize);
    // The name moves from the slot to the swatch inside it, so that one object alone answers to
    // "EraserButton".
    eraser->GetGameObject()->SetName("EraserButton");
    eraserSlot->SetName("Eraser");
    eraser->SetColor(nullptr, Engine::Color32{236, 229, 220, 255}, nullptr);
    UI::Text* eraserIcon = Kit::Icon(eraser->BackgroundIcon()->GetTransform(), kIconEraser, 44, Kit::kInk);
    Kit::Stretch(eraserIcon->GetGameObject());
    b.Controller.Cleaner = eraser;
    b.Controller.CleanerBoosterButtons.push_back(eraser->GetGameObject()->GetComponent<UI::Button>());

    UI::Text* bombIcon = nullptr;
    UI::Button* bomb = ToolButton("BombButton", tools->GetTransform(), kIconBomb, "Bomb", &bombIcon);
    b.Controller.BombImage = bombIcon;
    b.View.BombButton = bomb;
    // Count first, ad badge second: the later one lies on top, as AdBadge needs.
    b.View.BombAmount = CountBadge(bomb->GetTransform());
    b.View.BombAds = AdBadge(bomb->GetTransform());
    UI::Button* hint = ToolButton("HintButton", tools->GetTransform(), kIconHint, "Hint");
    b.View.HintButton = hint;
    b.View.HintAmount = CountBadge(hint->GetTransform());
    b.View.HintAds = AdBadge(hint->GetTransform());
    // Clear and finish go to the controller as lists of buttons, and the view gets no pointer to
    // them. Bomb and hint differ: their presses leave the window as events, and the booster starts
    // when ApplyBomb or ApplyHint is called.
    b.Controller.CleanerAllBoosterButtons.push_back(
        ToolButton("CleanAllButton", tools->GetTransform(), kIconClear, "Clear"));
    b.Controller.FinishBoosterButtons.push_back(ToolButton("FinishButton", tools->GetTransform(), kIconFinish, "Finish"));

    GameObject* easyObject = Kit::Node("EasyToggle", tools->GetTransform());
    easyObject->AddComponent<UI::LayoutElement>()->SetPreferredWidth(kToolSize);
    auto* easy = easyObject->AddComponent<UI::Toggle>();
    easy->SetTargetGraphic(Kit::Panel(easyObject, kButton, 36));
    // The pale green face and the check mark share one object, so the toggle shows and hides them
    // together through SetCheckMark. It is created before the icon and the caption, which keeps
    // those two visible above the green when easy mode is on.
    GameObject* on = Kit::Node("On", easyObject->GetTransform());
    Kit::Stretch(on);
    Kit::Panel(on, Color::Hex(0xD5E8DC), 36)->SetRaycastTarget(false);
    UI::Text* mark = Kit::Icon(on->GetTransform(), kIconCheck, 24, Color::Hex(0x4E7A5E));
    Kit::Place(mark->GetGameObject(), {1, 1}, {40, 40}, {-24, -24});
    easy->SetCheckMark(on);
    UI::Text* easyIcon = Kit::Icon(easyObject->GetTransform(), kIconEasy, 48, Kit::kInk);
    Kit::Stretch(easyIcon->GetGameObject(), 0, 30, 0, 0);
    Caption(easyObject->GetTransform(), "Easy");
    b.Controller.EasyModToggle = easy;

    // The palette: rows of nine; the controller fills it.
    GameObject* colors = Kit::Node("Colors", panel->GetTransform());
    auto* grid = colors->AddComponent<UI::GridLayoutGroup>();
    // The cell size comes from the grid, whatever number of swatches the controller adds. Eighteen
    // colours fill two rows, 210 high.
    grid->SetCellSize({kPaletteCell, kPaletteCell});
    grid->SetSpacing({kPaletteSpacing, kPaletteSpacing});
    grid->SetChildAlignment(UI::TextAnchor::UpperCenter);
    grid->SetConstraint(UI::GridLayoutGroup::Constraint::FixedColumnCount, kPaletteColumns);
    b.Controller.PaletteContainer = colors->GetTransform();
}

}  // namespace

// Creates the tree under the given parent and returns its root, named after the window. The order
// is fixed by what later steps read: the layers come before the zoom input that moves them, the
// controller's parts before Setup, and the controller itself before the view's parts are complete.
GameObject* BuildGameWindow(Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(WindowId::GameWindow)), parent);
    Kit::Stretch(root);
    auto* window = root->AddComponent<WindowView>();
    MetaEngine::ScreenAnimations::AttachFade(window);
    root->AddComponent<UI::Image>()->SetColor(Kit::kPaper);

    Building b;
    // Everything below the header; the controller fits the field above the palette panel.
    GameObject* main = Kit::Node("Main", root->GetTransform());
    Kit::Stretch(main, 0, 0, 0, kHeaderHeight);
    b.Controller.MainContainer = main->GetRectTransform();

    // The field keeps its top edge; the viewport inside clips and takes the field's touches.
    GameObject* field = Kit::Node("Field", main->GetTransform());
    Engine::RectTransform* fieldRect = field->GetRectTransform();
    fieldRect->SetAnchors({0, 1}, {1, 1});
    fieldRect->SetPivot({0.5f, 1});
    fieldRect->SetAnchoredPosition({0, 0});
    // The height of 200 is a placeholder until the controller fits this rectangle. With anchors
    // and pivot on the top edge, a new height moves just the bottom edge.
    fieldRect->SetSizeDelta({0, 200});
    b.Controller.GameFieldContainer = fieldRect;
    GameObject* viewport = FieldBuilder::Stretch("Viewport", field->GetTransform());
    // The image gives the viewport its background and a graphic for touches to land on. The mask
    // beside it cuts off whatever part of the zoomed pattern reaches past the edges.
    viewport->AddComponent<UI::Image>()->SetColor(kFieldBackground);
    viewport->AddComponent<UI::RectMask>();
    // The view gets the viewport, not the outer field, because it uses this rectangle to tell
    // which cells are visible.
    b.View.Field = viewport->GetRectTransform();

    const auto layers = FieldBuilder::CreateLayers(viewport->GetTransform(), true);
    // One container, three users: the controller fills it, the zoom input moves and scales it, and
    // the view reads its corners to find where a cell lies on the window.
    b.Controller.CellContainer = layers.Container;
    b.View.CellContainer = layers.Container;
    b.Controller.NumericGraphic = layers.Numbers;
    b.Controller.NumericalTextureComponent = layers.NumbersComponent;
    // Starts switched off; nothing in this builder turns it on, and the controller receives it as
    // ColoredTexture.
    layers.Colored->SetEnabled(false);
    b.Controller.ColoredTexture = layers.Colored;
    b.Controller.ColoredTextureStitches = layers.ColoredStitches;
    b.Controller.ProgressTextureComponent = layers.ProgressComponent;
    b.Controller.EffectContainer = layers.Effects->GetTransform();

    // The cover over the field while the pattern opens.
    GameObject* cover = Kit::Node("Cover", field->GetTransform());
    Kit::Stretch(cover);
    cover->AddComponent<UI::Image>()->SetColor(Kit::kPaper);
    auto* coverGroup = cover->AddComponent<UI::CanvasGroup>();
    // While the cover is active it takes the touches meant for the field, even half faded. The
    // view switches the whole object off once the fade ends, and that is what frees the field.
    coverGroup->SetBlocksRaycasts(true);
    GameObject* coverIcon = Kit::Node("CoverIcon", cover->GetTransform());
    Kit::Place(coverIcon, {0.5f, 0.5f}, {140, 140});
    Kit::Stretch(Kit::Icon(coverIcon->GetTransform(), Kit::kIconSpinner, 110, Kit::kAccentSoft)->GetGameObject());
    b.View.CanvasGroup = coverGroup;

    // Templates, idle effects and the bomb's size wait in a hidden corner.
    GameObject* idle = Kit::Node("Idle", root->GetTransform());
    // Switched off before anything is added, so the templates and idle effects below it do not
    // show up in the window.
    idle->SetActive(false);
    b.Controller.Effects = FieldBuilder::CreateEffectsPool(idle->GetTransform());
    b.Controller.ColorViewPrefab =
        PixelArtCore::Views::PaletteColorView::Create(idle->GetTransform(), kPaletteCell)->GetGameObject();
    b.Controller.NumbersAtlas = PixelArtCore::PaletteImages::NumberSprites();
    GameObject* bombSize = Kit::Node("BombSize", idle->GetTransform());
    auto* bombSlider = bombSize->AddComponent<UI::Slider>();
    // The player does not see this slider, as it lives in the inactive corner; it serves as the
    // holder of the bomb size. The range is set before the value so that 5 already falls inside
    // it.
    bombSlider->SetRange(static_cast<float>(kMinBombSize), static_cast<float>(kMaxBombSize));
    bombSlider->SetWholeNumbers(true);
    bombSlider->SetValue(static_cast<float>(kDefaultBombSize));
    b.Controller.BombSizeSlider = bombSlider;

    UI::Button* zoomButton = nullptr;
    BuildHeader(root->GetTransform(), b, &zoomButton);
    BuildBottomPanel(main->GetTransform(), b);
    // The cover stays above the palette's first layout too.
    cover->GetTransform()->SetAsLastSibling();

    // A separate object carries the zoom and move input. It changes the container's transform
    // relative to the viewport, and the same component is shared by the controller and the view.
    GameObject* input = GameObject::Create("Input", root->GetTransform());
    auto* zoom = input->AddComponent<PixelArtCore::Components::ZoomAndMoveComponent>();
    zoom->SetTransforms(layers.Container, viewport->GetRectTransform());
    b.Controller.ZoomAndMoveComponent = zoom;
    b.View.Zoom = zoom;
    b.Controller.SelectedColor = Kit::kAccent;
    b.Controller.DefaultColor = Kit::kInk;

    GameObject* controllerObject = GameObject::Create("PixelArtController", root->GetTransform());
    auto* controller = controllerObject->AddComponent<PixelArtCore::Controllers::PixelArtController>();
    // Hands over everything gathered for the controller. A part stored in b.Controller after this
    // call has no way to reach it, so new parts belong above.
    controller->Setup(b.Controller);
    b.View.PixelArtController = controller;

    // BuildHeader stored the mistakes object for the controller, so its button is looked up again
    // here for the view.
    b.View.MistakesButton = b.Controller.ObjMistakes->GetComponent<UI::Button>();
    b.View.ZoomButton = zoomButton;

    // Added last, because SetParts copies the pointers at once and subscribes to the mistakes and
    // zoom buttons right there.
    auto* view = root->AddComponent<GameWindowView>();
    view->SetParts(b.View);
    return root;
}

// The key is the same WindowId string that BuildGameWindow gives its root object, so both must
// change together.
void RegisterTemplate() {
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::GameWindow)), BuildGameWindow);
}

void RegisterModules(MetaEngine::ModuleManager& modules) {
    modules.Register<GameWindowView, GameWindowController>();
}

}  // namespace Game::GameScreen
