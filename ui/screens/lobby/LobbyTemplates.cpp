/*
 * Builds the lobby window and its pattern cards in code, and registers the window template and its
 * view and controller pair. BuildLobbyWindow lays out the header, then a tab navigation below it
 * whose pages create cards through a CategoryItemSource. That source carries BuildLobbyItem and
 * two callbacks, one giving a card its model and one giving it a pattern id. All cards point
 * weakly to a single PatternTexture on the window's root. The builders end by passing their
 * widgets to a view, which changes them from then on.
 */
#include "ui/screens/lobby/LobbyTemplates.h"

#include <memory>
#include <string>

#include "core/textures/PatternTexture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/framework/tabs/TabElementView.h"
#include "ui/framework/tabs/TabNavigationBuilder.h"
#include "ui/screens/lobby/LobbyWindowController.h"
#include "ui/screens/lobby/LobbyPagesFit.h"
#include "ui/screens/lobby/LobbyWindowItemView.h"
#include "ui/screens/lobby/LobbyWindowView.h"

namespace Game::Lobby {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

// Used twice, as the header's height and as the body's top inset, so the two meet without a gap.
constexpr float kHeaderHeight = 300;
constexpr char32_t kIconBomb = 0xF1E2;
constexpr char32_t kIconHint = 0xF0EB;      // lightbulb
constexpr char32_t kIconSettings = 0xF013;  // cog
constexpr char32_t kIconCamera = 0xF030;
constexpr char32_t kIconVideo = 0xF03D;  // the advert badge
constexpr Color kMustard = Color::Hex(0xE9B44C);
constexpr Color kPreviewGround = Color::Hex(0xF3EEE6);

// A white pill with an icon and a count, for the header.
UI::Text* CountChip(Transform* parent, const char* name, char32_t glyph, Color tint, float x) {
    GameObject* chip = Kit::Node(name, parent);
    // The caller's x is the chip's left edge; 105 is half of its width of 210 and turns that into
    // the centre.
    Kit::Place(chip, {0, 0}, {210, 92}, {x + 105, 76});
    Kit::Shadow(chip->GetTransform(), 46, 0.08f);
    Kit::Panel(chip, Kit::kCard, 46)->SetRaycastTarget(false);
    GameObject* dot = Kit::Node("Icon", chip->GetTransform());
    Kit::Place(dot, {0, 0.5f}, {68, 68}, {46, 0});
    // The disc takes the icon's colour at 18% opacity, so one tint colours both.
    Kit::Panel(dot, Color(tint.r, tint.g, tint.b, 0.18f), 34)->SetRaycastTarget(false);
    UI::Text* icon = Kit::Icon(dot->GetTransform(), glyph, 36, tint);
    Kit::Stretch(icon->GetGameObject());
    UI::Text* count = Kit::Label(chip->GetTransform(), "0", 42, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    count->GetGameObject()->SetName(std::string(name) + "Text");
    Kit::Place(count->GetGameObject(), {0, 0.5f}, {110, 80}, {140, 0});
    return count;
}

// A gallery tab as wide as its name: category names are of any length.
GameObject* BuildFittedTab(Transform* parent) {
    GameObject* tab = Kit::Node("Tab", parent);
    auto* hit = tab->AddComponent<UI::Image>();
    hit->SetColor(Color::Clear());  // the whole tab takes the tap
    auto* button = tab->AddComponent<UI::Button>();
    // The button has no look of its own for pressed or disabled; the tab's colours come from
    // TabElementView.
    button->SetTransition(UI::Selectable::Transition::None);
    auto* layout = tab->AddComponent<UI::HorizontalLayoutGroup>();
    layout->SetPadding({30, 30, 0, 10});
    // The layout sizes the tab from its label, so the width is that of the name plus 30 on either
    // side. Not expanding sideways keeps spare room from widening the label.
    layout->SetChildControlSize(true, true);
    layout->SetChildForceExpand(false, true);
    UI::Text* label = Kit::Label(tab->GetTransform(), "", 38, Kit::kMuted, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    // Keeps a long name on one line and doesn't break it to fit.
    label->SetHorizontalOverflow(UI::HorizontalWrapMode::Overflow);
    GameObject* line = Kit::Node("ActiveLine", tab->GetTransform());
    // Without this the layout group would set the line beside the label as a second column and
    // widen the tab.
    line->AddComponent<UI::LayoutElement>()->SetIgnoreLayout(true);
    Kit::Place(line, {0.5f, 0}, {96, 8}, {0, 12});
    Kit::Panel(line, Kit::kAccent, 4)->SetRaycastTarget(false);
    auto* view = tab->AddComponent<MetaEngine::TabElementView>();
    // The line and the two label colours go to the view, which can then mark the tab as active or
    // not.
    view->SetParts(button, label, line, Kit::kInk, Kit::kMuted);
    return tab;
}

}  // namespace

// Layers a card by child order, as later siblings draw over earlier ones: picture frame, percent
// chip, advert badge, clear button. The decorations refuse raycasts so that a tap falls through to
// the clear image on the root; the clear button alone takes its own taps.
GameObject* BuildLobbyItem(Transform* parent) {
    GameObject* root = Kit::Node(kItemTemplateName, parent);
    // The whole card takes the tap.
    auto* hit = root->AddComponent<UI::Image>();
    hit->SetColor(Color::Clear());
    auto* click = root->AddComponent<UI::Button>();
    click->SetTransition(UI::Selectable::Transition::None);

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Stretch(card, 6, 6, 6, 6);
    Kit::Shadow(card->GetTransform(), 44, 0.10f);
    Kit::Panel(card, Kit::kCard, 44)->SetRaycastTarget(false);

    // The picture area: preview, progress over it, the cover over both.
    GameObject* frame = Kit::Node("Frame", card->GetTransform());
    Kit::Stretch(frame, 26, 26, 26, 26);
    Kit::Panel(frame, kPreviewGround, 30)->SetRaycastTarget(false);
    GameObject* pictureBox = Kit::Node("PictureBox", frame->GetTransform());
    // Preview and progress share this box and the same fitting mode, so with equal aspect ratios
    // they cover each other exactly.
    Kit::Stretch(pictureBox, 18, 18, 18, 18);

    GameObject* previewObject = Kit::Node("Preview", pictureBox->GetTransform());
    Kit::Stretch(previewObject);
    auto* preview = previewObject->AddComponent<UI::RawImage>();
    preview->SetRaycastTarget(false);
    auto* previewFitter = previewObject->AddComponent<UI::RatioFitter>();
    previewFitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);

    GameObject* progressObject = Kit::Node("Progress", pictureBox->GetTransform());
    Kit::Stretch(progressObject);
    auto* progress = progressObject->AddComponent<UI::Image>();
    progress->SetRaycastTarget(false);
    // An Image without a sprite draws as a solid rectangle and would hide the preview, so it stays
    // off at first.
    progress->SetEnabled(false);
    auto* progressFitter = progressObject->AddComponent<UI::RatioFitter>();
    progressFitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);

    GameObject* loaderObject = Kit::Node("Loader", frame->GetTransform());
    // Stretched over the frame and not the inset picture box, in the frame's own colour and corner
    // radius, so it hides the whole picture area.
    Kit::Stretch(loaderObject);
    Kit::Panel(loaderObject, kPreviewGround, 30)->SetRaycastTarget(false);
    // The group lets the cover and its spinner fade as one, and keeps both from blocking taps.
    auto* loader = loaderObject->AddComponent<UI::CanvasGroup>();
    loader->SetBlocksRaycasts(false);
    GameObject* spinner = Kit::Node("Spinner", loaderObject->GetTransform());
    Kit::Place(spinner, {0.5f, 0.5f}, {90, 90});
    Kit::Stretch(Kit::Icon(spinner->GetTransform(), Kit::kIconSpinner, 64, Kit::kTrack)->GetGameObject());

    // How far a started picture has come, on a small chip at the bottom.
    GameObject* chip = Kit::Node("PercentChip", card->GetTransform());
    Kit::Place(chip, {0.5f, 0}, {150, 62}, {0, 50});
    Kit::Panel(chip, Color::Hex(0xFFFFFF, 0.94f), 31)->SetRaycastTarget(false);
    UI::Text* percent = Kit::Label(chip->GetTransform(), "", 32, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                   UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    percent->GetGameObject()->SetName("PercentText");
    Kit::Stretch(percent->GetGameObject());
    // Chip, badge and clear button all start hidden, since a newly built card has no pattern yet.
    chip->SetActive(false);

    // The advert badge of a locked library pattern.
    GameObject* badge = Kit::Node("AdsBadge", card->GetTransform());
    // Anchored to the card's top right corner by its centre: 112 less half of 164 leaves 30 to the
    // right edge, and 58 less half of 70 leaves 23 above.
    Kit::Place(badge, {1, 1}, {164, 70}, {-112, -58});
    GameObject* pill = Kit::Node("Pill", badge->GetTransform());
    Kit::Stretch(pill);
    Kit::Shadow(pill->GetTransform(), 35, 0.14f);
    Kit::Panel(pill, Kit::kAccent, 35)->SetRaycastTarget(false);
    UI::Text* badgeIcon = Kit::Icon(pill->GetTransform(), kIconVideo, 30, Color::White());
    Kit::Place(badgeIcon->GetGameObject(), {0, 0.5f}, {50, 50}, {42, 0});
    UI::Text* badgeText = Kit::Label(pill->GetTransform(), "Free", 30, Color::White(), UI::TextAnchor::MiddleCenter,
                                     UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(badgeText->GetGameObject(), {0, 0.5f}, {90, 60}, {106, 0});
    badge->SetActive(false);

    // Starts a started pattern over.
    UI::Button* clear = Kit::IconButton("ClearButton", card->GetTransform(), Kit::kIconTrash, 84,
                                        Color::Hex(0xFFFFFF, 0.94f), Kit::kMuted);
    Kit::Place(clear->GetGameObject(), {0, 1}, {84, 84}, {66, -66});
    clear->GetGameObject()->SetActive(false);

    auto* view = root->AddComponent<LobbyWindowItemView>();
    // The values are matched to Parts by position. Several neighbours share a type, such as the
    // two buttons, the two fitters, and badge and chip, so a swap would still compile.
    view->SetParts({click, clear, preview, progress, previewFitter, progressFitter, loader, badge, chip, percent});
    return root;
}

namespace {

GameObject* BuildLobbyWindow(Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(WindowId::LobbyWindow)), parent);
    Kit::Stretch(root);
    root->AddComponent<UI::CanvasGroup>();
    auto* window = root->AddComponent<WindowView>();
    MetaEngine::ScreenAnimations::AttachFade(window);
    // The texture component sits on the root, so it lives and dies with the window.
    auto* atlas = root->AddComponent<PixelArtCore::PatternTexture>();

    GameObject* background = Kit::Node("Background", root->GetTransform());
    Kit::Stretch(background);
    background->AddComponent<UI::Image>()->SetColor(Kit::kPaper);

    // The header: the name, the settings button, the counts and the import button.
    GameObject* header = Kit::Node("Header", root->GetTransform());
    Engine::RectTransform* headerRect = header->GetRectTransform();
    // Anchored to both top corners, so the zero in the size delta means the full width of the
    // parent, whatever the screen.
    headerRect->SetAnchors({0, 1}, {1, 1});
    headerRect->SetPivot({0.5f, 1});
    headerRect->SetSizeDelta({0, kHeaderHeight});
    headerRect->SetAnchoredPosition({0, 0});
    UI::Text* title = Kit::Label(header->GetTransform(), "Quiltora", 66, Kit::kInk, UI::TextAnchor::MiddleLeft,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    Kit::Place(title->GetGameObject(), {0, 1}, {600, 110}, {348, -96});
    UI::Button* settings =
        Kit::IconButton("SettingsButton", header->GetTransform(), kIconSettings, 104, Kit::kCard, Kit::kInk);
    Kit::Place(settings->GetGameObject(), {1, 1}, {104, 104}, {-96, -96});
    Kit::Shadow(settings->GetTransform(), 52, 0.08f);
    UI::Text* bombs = CountChip(header->GetTransform(), "BombAmount", kIconBomb, Kit::kAccent, 44);
    // The first chip spans 44 to 254, so starting at 278 leaves a gap of 24.
    UI::Text* hints = CountChip(header->GetTransform(), "HintAmount", kIconHint, kMustard, 278);
    // The caption is left empty because the icon and the word are placed separately below, side by
    // side.
    UI::Button* import = Kit::PillButton("ImportButton", header->GetTransform(), "", Kit::kAccent, Color::White(), 36, 46);
    // The centre at -194 and half the width of 300 leave a margin of 44 on the right, the same as
    // the bomb chip has on the left.
    Kit::Place(import->GetGameObject(), {1, 0}, {300, 92}, {-194, 76});
    Kit::Shadow(import->GetTransform(), 46, 0.14f);
    UI::Text* importIcon = Kit::Icon(import->GetTransform(), kIconCamera, 38, Color::White());
    Kit::Place(importIcon->GetGameObject(), {0, 0.5f}, {60, 60}, {62, 0});
    UI::Text* importText = Kit::Label(import->GetTransform(), "Import", 38, Color::White(), UI::TextAnchor::MiddleCenter,
                                      UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(importText->GetGameObject(), {0, 0.5f}, {180, 80}, {178, 0});

    // The tab navigation fills the rest; its pages make cards from the item template.
    GameObject* body = Kit::Node("Body", root->GetTransform());
    Kit::Stretch(body, 0, 0, 0, kHeaderHeight);
    auto items = std::make_shared<MetaEngine::CategoryItemSource>();
    items->templateName = kItemTemplateName;
    items->build = BuildLobbyItem;
    // The callbacks may be kept by the navigation, so they hold the texture weakly and don't rely
    // on its lifetime.
    Engine::WeakRef<PixelArtCore::PatternTexture> weakAtlas = atlas;
    // Gives a card a model of its own, complete before SetModel hands it over. ShowClear comes
    // from the caller, so the same template serves pages with and without the clear button.
    items->setUp = [weakAtlas](UI::GridItem& item, bool showClear) {
        auto* view = item.GetGameObject()->GetComponent<LobbyWindowItemView>();
        if (!view) return;
        auto model = std::make_shared<LobbyWindowItemModel>();
        model->PatternTexture = weakAtlas;
        model->ShowClear = showClear;
        view->SetModel(std::move(model));
    };
    // Passes on just the pattern id; the model made in setUp stays, so a card can be turned to
    // another pattern without being built again.
    items->update = [](UI::GridItem& item, int patternId) {
        if (auto* view = item.GetGameObject()->GetComponent<LobbyWindowItemView>()) view->UpdateItem(patternId);
    };
    MetaEngine::TabNavigationTemplates templates = MetaEngine::DefaultTabNavigationTemplates();
    // Replaces one default template, the tab; the others stay as the framework supplies them.
    templates.tabView = BuildFittedTab;
    MetaEngine::TabScrollNavigationView* navigation =
        MetaEngine::BuildTabScrollNavigation(body->GetTransform(), items, std::move(templates));

    // The pages take the grid's width and scale into the screen where it is narrower.
    LobbyPagesFit* fit = nullptr;
    // If there is no child of this name, fit stays null and goes to the view like that.
    if (Transform* pages = navigation->GetTransform()->Find("Pages")) {
        Engine::RectTransform* pagesRect = pages->GetGameObject()->GetRectTransform();
        fit = pages->GetGameObject()->AddComponent<LobbyPagesFit>();
        // The top offset is negative for an inset, hence the minus: -120 becomes 120. Both are
        // read now because LobbyPagesFit later anchors the pages to a single corner, after which
        // the offsets no longer describe insets.
        fit->SetInsets(-pagesRect->OffsetMax().y, pagesRect->OffsetMin().y);
    }

    // A quiet word over a category without pictures.
    GameObject* hint = Kit::Node("EmptyHint", body->GetTransform());
    Kit::Place(hint, {0.5f, 0.5f}, {820, 300}, {0, 60});
    UI::Text* hintIcon = Kit::Icon(hint->GetTransform(), Kit::kIconHeart, 64, Kit::kAccentSoft);
    Kit::Place(hintIcon->GetGameObject(), {0.5f, 1}, {120, 100}, {0, -50});
    // The words are left empty here; the label goes to LobbyWindowView along with the hint object.
    UI::Text* hintText = Kit::Label(hint->GetTransform(), "", 40, Kit::kMuted);
    hintText->GetGameObject()->SetName("EmptyText");
    hintText->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    Kit::Place(hintText->GetGameObject(), {0.5f, 0}, {800, 180}, {0, 90});

    auto* module = root->AddComponent<LobbyWindowView>();
    // Matched by position as well: bombs and hints are both texts, settings and import both
    // buttons, so their order here decides which is which.
    module->SetParts({bombs, hints, settings, import, navigation, atlas, fit, hint, hintText});
    return root;
}

}  // namespace

void RegisterLobbyTemplates() {
    // Just the window is registered; the card's builder reaches the navigation through
    // items->build.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::LobbyWindow)), BuildLobbyWindow);
}

void RegisterLobbyModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<LobbyWindowView, LobbyWindowController>();
}

}  // namespace Game::Lobby
