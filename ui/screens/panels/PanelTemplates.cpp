/*
 * Builds three overlay panels in code and registers their builders under the WindowId names, along
 * with the pairs of view and controller. Each builder makes a full-screen root, gives it a
 * PanelView, lays out the child nodes, and adds the module view last, because that view needs
 * pointers to the finished parts. The builders only set the starting look; text, pictures and
 * movement come later through the module views.
 */
#include "ui/screens/panels/PanelTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/widgets/Button.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/panels/CrossPromoPanelController.h"
#include "ui/screens/panels/NotificationPanelController.h"
#include "ui/screens/panels/PendingPanelController.h"

namespace Game::Panels {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

constexpr Vector2 kCenter{0.5f, 0.5f};

// The node takes its name from the same ToString(id) that RegisterPanelTemplates uses as the key,
// so the two cannot drift apart.
GameObject* Root(WindowId id, Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(id)), parent);
    Kit::Stretch(root);
    return root;
}

// All three panels go through here and so share the Overlay priority. The view is returned because
// two of the builders attach show and hide animations to it.
PanelView* AddPanelView(GameObject* root) {
    auto* view = root->AddComponent<PanelView>();
    view->SetPriority(MetaEngine::PanelPriority::Overlay);
    return view;
}

// A short message on a dark rounded toast, a little above the middle.
GameObject* BuildNotificationPanel(Transform* parent) {
    GameObject* root = Root(WindowId::NotificationPanel, parent);
    auto* group = root->AddComponent<UI::CanvasGroup>();
    // Starts invisible: the view's sequence fades this group up to 1 once a model is set.
    group->SetAlpha(0);
    group->SetBlocksRaycasts(false);  // taps go through to the screen below
    group->SetInteractable(false);
    AddPanelView(root);

    GameObject* content = Kit::Node("Content", root->GetTransform());
    // Content is the part that moves. It starts 120 above the centre and the view's tween takes it
    // to kRiseTo, 350, so the message climbs 230 units.
    Kit::Place(content, kCenter, {880, 150}, {0, 120});
    // The toast, its shadow and the text all hang below Content, so moving that one node carries
    // them together.
    GameObject* card = Kit::Node("Toast", content->GetTransform());
    Kit::Stretch(card);
    UI::Image* toast = Kit::Panel(card, Kit::kToast, 44);
    // The picture and the group both let touches pass.
    toast->SetRaycastTarget(false);
    Kit::Shadow(card->GetTransform(), 44, 0.16f);
    UI::Text* text = Kit::Label(card->GetTransform(), "", 40, Color::White(), UI::TextAnchor::MiddleCenter,
                                UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    text->GetGameObject()->SetName("NotificationText");
    text->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    // Inset from the toast's edges, so long wrapped text keeps clear of the rounded corners.
    Kit::Stretch(text->GetGameObject(), 40, 10, 40, 10);

    auto* module = root->AddComponent<NotificationPanelView>();
    // The opacity group sits on the root while the moving part is only Content, so the fade covers
    // the whole panel and the rise leaves the root in place.
    module->SetParts(text, content->GetRectTransform(), group);
    // The dark choice is the colour the toast was built with; the view swaps in the light one when
    // the text colour is too dark for it.
    module->SetBackground(toast, Kit::kToast, Kit::kCard);
    return root;
}

// A soft cover over everything with a turning icon on a small card.
GameObject* BuildPendingPanel(Transform* parent) {
    GameObject* root = Root(WindowId::PendingPanel, parent);
    auto* cover = root->AddComponent<UI::Image>();
    cover->SetColor(Color::Hex(0xF6F1EA, 0.72f));  // blocks taps while work runs
    // Fading is left to the screen animations here, so the module view only has to turn the icon.
    MetaEngine::ScreenAnimations::Attach(AddPanelView(root), MetaEngine::ScreenAnimations::FadeIn(0.2f),
                                         MetaEngine::ScreenAnimations::FadeOut(0.15f));

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Place(card, kCenter, {300, 300});
    Kit::Panel(card, Kit::kCard, 56);
    Kit::Shadow(card->GetTransform(), 56);
    // This node is the one that turns. The glyph is stretched inside it and follows, while the
    // label is a child of the card and stays upright.
    GameObject* icon = Kit::Node("PendingIcon", card->GetTransform());
    // Raised 28 above the card's centre to leave room for the label near the bottom edge.
    Kit::Place(icon, kCenter, {130, 130}, {0, 28});
    UI::Text* glyph = Kit::Icon(icon->GetTransform(), Kit::kIconSpinner, 110, Kit::kAccent);
    Kit::Stretch(glyph->GetGameObject());
    UI::Text* label = Kit::Label(card->GetTransform(), "One moment", 32, Kit::kMuted);
    Kit::Place(label->GetGameObject(), {0.5f, 0}, {280, 60}, {0, 52});

    auto* module = root->AddComponent<PendingPanelView>();
    module->SetPendingIcon(icon->GetTransform());
    return root;
}

// A card over a dimmed backdrop: banner, description, accept and close.
GameObject* BuildCrossPromoPanel(Transform* parent) {
    GameObject* root = Root(WindowId::CrossPromoPanel, parent);
    auto* group = root->AddComponent<UI::CanvasGroup>();
    // No entrance animation is passed, only a fade-out. The canvas group goes to the module view
    // with the other parts.
    MetaEngine::ScreenAnimations::Attach(AddPanelView(root), nullptr, MetaEngine::ScreenAnimations::FadeOut());
    GameObject* backdrop = Kit::Node("Backdrop", root->GetTransform());
    Kit::Stretch(backdrop);
    backdrop->AddComponent<UI::Image>()->SetColor(Color::Hex(0x2E2A3A, 0.42f));

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Place(card, kCenter, {900, 1040});
    Kit::Panel(card, Kit::kCard, 52);
    Kit::Shadow(card->GetTransform(), 52, 0.18f);

    GameObject* bannerBox = Kit::Node("BannerBox", card->GetTransform());
    // The box fixes a 2:1 area, 820 by 410, hung from the card's top edge. The banner inside may
    // have another shape.
    Kit::Place(bannerBox, {0.5f, 1}, {820, 410}, {0, -330});
    GameObject* bannerObject = Kit::Node("Banner", bannerBox->GetTransform());
    Kit::Stretch(bannerObject);
    auto* banner = bannerObject->AddComponent<UI::RawImage>();
    banner->SetRaycastTarget(false);
    auto* fitter = bannerObject->AddComponent<UI::RatioFitter>();
    // The picture is kept whole inside the box. No ratio is set here, since the picture is not
    // known yet; the view receives the fitter together with the banner.
    fitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);

    UI::Text* description = Kit::Label(card->GetTransform(), "", 38, Kit::kInk);
    description->GetGameObject()->SetName("DescriptionText");
    description->SetHorizontalOverflow(UI::HorizontalWrapMode::Wrap);
    Kit::Place(description->GetGameObject(), {0.5f, 1}, {780, 180}, {0, -650});

    UI::Button* accept = Kit::PillButton("AcceptButton", card->GetTransform(), "Take a look", Kit::kAccent,
                                         Color::White(), 40, 56);
    Kit::Place(accept->GetGameObject(), {0.5f, 0}, {560, 124}, {0, 120});
    UI::Button* close =
        Kit::IconButton("CloseButton", card->GetTransform(), Kit::kIconClose, 84, Kit::kTrack, Kit::kInk);
    // Anchored to the card's top right corner and moved 58 inwards on both axes.
    Kit::Place(close->GetGameObject(), {1, 1}, {84, 84}, {-58, -58});

    auto* module = root->AddComponent<CrossPromoPanelView>();
    // The values are matched by position, so this order must follow the order in which the view
    // declares its parts.
    module->SetParts({accept, close, banner, description, fitter, group});
    return root;
}

}  // namespace

void RegisterPanelTemplates() {
    // The catalogue keeps the function, not a built panel, so nothing is created until a template
    // is asked for.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::NotificationPanel)), BuildNotificationPanel);
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::PendingPanel)), BuildPendingPanel);
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::CrossPromoPanel)), BuildCrossPromoPanel);
}

void RegisterPanelModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<NotificationPanelView, NotificationPanelController>();
    moduleManager.Register<PendingPanelView, PendingPanelController>();
    moduleManager.Register<CrossPromoPanelView, CrossPromoPanelController>();
}

}  // namespace Game::Panels
