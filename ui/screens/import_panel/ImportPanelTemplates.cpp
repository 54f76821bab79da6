/*
 * Builds the import panel's node tree in code and registers it with its view and controller.
 * BuildImportPanel works from back to front: backdrop, card, texts, photo list with its empty
 * hint, then the import button with its badge. The nodes the view has to reach are collected in
 * Parts and handed over at the end. The two Register functions tie this to the framework, one by
 * template name and one by the types of view and controller.
 */
#include "ui/screens/import_panel/ImportPanelTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/import_panel/ImportPanelController.h"

namespace Game::ImportPanel {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;

namespace {

// Code points from Unicode's private use area: they have a picture only in the icon font, so they
// go through Kit::Icon and not Kit::Label.
constexpr char32_t kIconCamera = 0xF030;
constexpr char32_t kIconAd = 0xF144;  // play-circle: the import waits for a short video
constexpr Color kMustard = Color::Hex(0xE9B44C);

}  // namespace

GameObject* BuildImportPanel(Transform* parent) {
    // Named by the same ToString(WindowId::ImportPanel) as the template's registration, so the two
    // cannot drift apart.
    GameObject* root = Kit::Node(std::string(ToString(WindowId::ImportPanel)), parent);
    Kit::Stretch(root);
    root->AddComponent<UI::CanvasGroup>();
    // The panel's fades belong to the root, next to the CanvasGroup, and not to the card, so
    // backdrop and card come and go together.
    MetaEngine::ScreenAnimations::Attach(root->AddComponent<PanelView>(), MetaEngine::ScreenAnimations::FadeIn(),
                                         MetaEngine::ScreenAnimations::FadeOut());
    GameObject* backdrop = Kit::Node("Backdrop", root->GetTransform());
    Kit::Stretch(backdrop);
    // An alpha of 0.42 lets the screen behind show through.
    backdrop->AddComponent<UI::Image>()->SetColor(Color::Hex(0x2E2A3A, 0.42f));

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Stretch(card, 40, 90, 40, 130);
    // The shadow gets the same 52 as the card's panel, so their corners match; change both
    // together.
    Kit::Shadow(card->GetTransform(), 52, 0.18f);
    Kit::Panel(card, Kit::kPaper, 52);

    UI::Text* title = Kit::Label(card->GetTransform(), "Your photos", 56, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {640, 90}, {0, -90});
    UI::Text* hint = Kit::Label(card->GetTransform(), "Turn any photo into a pattern", 34, Kit::kMuted);
    Kit::Place(hint->GetGameObject(), {0.5f, 1}, {760, 50}, {0, -156});
    UI::Button* back = Kit::IconButton("BackButton", card->GetTransform(), Kit::kIconClose, 88, Kit::kTrack, Kit::kInk);
    Kit::Place(back->GetGameObject(), {1, 1}, {88, 88}, {-66, -66});

    // The photos, three to a row, scrolling.
    GameObject* listBox = Kit::Node("ListBox", card->GetTransform());
    Kit::Stretch(listBox, 30, 250, 30, 210);
    // Three columns have only two gaps between them, so the width is 3 * kCell + 2 * kGap. It
    // comes from the view's own constants, so a change there carries over to the list.
    const float listWidth = ImportPanelView::kColumns * ImportPanelView::kCell +
                            (ImportPanelView::kColumns - 1) * ImportPanelView::kGap;
    UI::ScrollView* scroll = UI::WidgetFactory::CreateScrollView(listBox->GetTransform(), "Photos", false, true);
    Engine::RectTransform* srt = scroll->GetGameObject()->GetRectTransform();
    // Both anchors sit at the horizontal middle, so the size's x is the real width and the list
    // stays centred. Vertically they span the whole box, so a y of 0 means exactly the box's
    // height.
    srt->SetAnchors({0.5f, 0}, {0.5f, 1});
    srt->SetSizeDelta({listWidth, 0});

    // A sibling of the scroll view and not part of its content, so it does not scroll. Bubble and
    // text share this one node, so a single switch shows or hides both.
    GameObject* empty = Kit::Node("EmptyHint", listBox->GetTransform());
    Kit::Stretch(empty);
    GameObject* bubble = Kit::Node("Bubble", empty->GetTransform());
    Kit::Place(bubble, {0.5f, 0.5f}, {180, 180}, {0, 110});
    // 90 is half of the 180 side, which makes the square a circle; the advert badge does the same
    // with 38 and 76.
    Kit::Panel(bubble, Kit::kAccentSoft, 90);
    UI::Text* picture = Kit::Icon(bubble->GetTransform(), Kit::kIconImage, 80, Kit::kAccent);
    Kit::Stretch(picture->GetGameObject());
    UI::Text* emptyText = Kit::Label(empty->GetTransform(),
                                     "Your imported photos will show here.\nYou can also drop a picture on the window.",
                                     34, Kit::kMuted);
    // The text has its own line break; wrapping also keeps a line that is too long within the 760
    // wide box.
    emptyText->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    Kit::Place(emptyText->GetGameObject(), {0.5f, 0.5f}, {760, 140}, {0, -70});

    // Import, with the advert badge on its corner.
    UI::Button* import = Kit::PillButton("ImportButton", card->GetTransform(), "Import a photo", Kit::kAccent,
                                         Color::White(), 44, 64);
    Kit::Place(import->GetGameObject(), {0.5f, 0}, {620, 128}, {0, 130});
    Kit::Shadow(import->GetTransform(), 64, 0.16f);
    UI::Text* camera = Kit::Icon(import->GetTransform(), kIconCamera, 40, Color::White());
    Kit::Place(camera->GetGameObject(), {0, 0.5f}, {60, 60}, {70, 0});
    GameObject* ads = Kit::Node("AdsIcon", import->GetTransform());
    Kit::Place(ads, {1, 1}, {76, 76}, {-18, -12});
    // The badge lies on the button's corner; its plate is no raycast target, so it does not catch
    // a tap meant for the button.
    Kit::Panel(ads, kMustard, 38)->SetRaycastTarget(false);
    UI::Text* adGlyph = Kit::Icon(ads->GetTransform(), kIconAd, 40, Color::White());
    Kit::Stretch(adGlyph->GetGameObject());

    // Added last, when all the nodes it is given exist.
    auto* view = root->AddComponent<ImportPanelView>();
    ImportPanelView::Parts parts;
    parts.BackButton = back;
    parts.ImportButton = import;
    parts.AdsIcon = ads;
    // The scroll view's content, not the scroll view itself: photos have to be children of the
    // content to move with it.
    parts.List = scroll->Content();
    parts.EmptyHint = empty;
    view->SetParts(parts);
    return root;
}

void RegisterImportPanelTemplate() {
    // Only hands over the builder; no node is made until the template is asked for.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::ImportPanel)), BuildImportPanel);
}

void RegisterImportPanelModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<ImportPanelView, ImportPanelController>();
}

}  // namespace Game::ImportPanel
