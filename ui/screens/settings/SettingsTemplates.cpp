/*
 * Builds the settings popup as a tree of objects in code and registers it with its view and
 * controller. BuildSettingsWindow makes the root and card, then fills the card from top to bottom
 * with small helpers for switch rows, tiles and foot pills, and lays the credits panel over it
 * last. Each control the view needs is noted in one Parts value, which is handed over once the
 * tree is complete. Positions are offsets from an anchor on the parent to the centre of the child,
 * so sizes and offsets have to be changed together.
 */
#include "ui/screens/settings/SettingsTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/settings/SettingsWindowController.h"
#include "ui/screens/settings/SettingsWindowView.h"

namespace Game::Settings {

namespace Kit = Game::ScreenKit;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
namespace UI = Engine::UI;

namespace {

// These code points lie in Unicode's private use area, so they have a meaning only in the icon
// font that Kit::Icon draws with.
constexpr char32_t kIconMusic = 0xF001;
constexpr char32_t kIconVolume = 0xF028;  // volume-up
constexpr char32_t kIconMobile = 0xF10B;
constexpr char32_t kIconToggleOn = 0xF205;
constexpr char32_t kIconToggleOff = 0xF204;
constexpr char32_t kIconGift = 0xF06B;
constexpr char32_t kIconStar = 0xF005;
constexpr char32_t kIconEnvelope = 0xF0E0;
constexpr char32_t kIconInfo = 0xF05A;  // info-circle
constexpr char32_t kIconSignOut = 0xF08B;
constexpr char32_t kIconFacebook = 0xF09A;
constexpr char32_t kIconApple = 0xF179;
constexpr char32_t kIconBack = 0xF053;  // chevron-left

// The inner width leaves a margin of 50 on each side of the card: (900 - 800) / 2.
constexpr float kCardWidth = 900;
constexpr float kCardHeight = 1440;
constexpr float kInnerWidth = 800;
constexpr Color kFacebookBlue = Color::Hex(0x5B7BC0);

// A full-width row of the switches group: icon, label, and the on/off pair.
UI::Button* ToggleRow(Transform* parent, const std::string& name, char32_t glyph, const std::string& text, float y,
                      SettingsWindowView::IconPair& icons) {
    GameObject* row = Kit::Node(name, parent);
    Kit::Place(row, {0.5f, 1}, {kInnerWidth, 120}, {0, y});
    auto* hit = row->AddComponent<UI::Image>();
    // The clear image spans the whole row and is the button's target graphic, so the row can be
    // pressed anywhere, not just on its icon or label.
    hit->SetColor(Color::Clear());
    auto* button = row->AddComponent<UI::Button>();
    button->SetTargetGraphic(hit);
    GameObject* disc = Kit::Node("Badge", row->GetTransform());
    Kit::Place(disc, {0, 0.5f}, {84, 84}, {80, 0});
    // A corner radius of 42 is half of the 84 side, which makes the square a disc. It takes no
    // raycasts, so a press on it reaches the row.
    Kit::Panel(disc, Kit::kCard, 42)->SetRaycastTarget(false);
    UI::Text* icon = Kit::Icon(disc->GetTransform(), glyph, 40, Kit::kAccent);
    Kit::Stretch(icon->GetGameObject());
    UI::Text* label = Kit::Label(row->GetTransform(), text, 42, Kit::kInk, UI::TextAnchor::MiddleLeft,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    // The insets keep the label off its neighbours: the badge ends 122 from the left (80 + 42),
    // and the switch icon starts 150 from the right (90 + 60).
    Kit::Stretch(label->GetGameObject(), 150, 0, 200, 0);
    UI::Text* on = Kit::Icon(row->GetTransform(), kIconToggleOn, 78, Kit::kSage);
    on->GetGameObject()->SetName("IconOn");
    Kit::Place(on->GetGameObject(), {1, 0.5f}, {120, 100}, {-90, 0});
    UI::Text* off = Kit::Icon(row->GetTransform(), kIconToggleOff, 78, Color::Hex(0xC9C2B8));
    off->GetGameObject()->SetName("IconOff");
    // Same place and size as the on icon, so exactly one of the two should be active. The row
    // starts out showing on.
    Kit::Place(off->GetGameObject(), {1, 0.5f}, {120, 100}, {-90, 0});
    off->GetGameObject()->SetActive(false);
    // The order matters: the on icon comes first in the pair, the off icon second.
    icons = {on->GetGameObject(), off->GetGameObject()};
    return button;
}

// A square-ish tile with a round icon and a label under it.
UI::Button* Tile(Transform* parent, const std::string& name, char32_t glyph, const std::string& text, Color tint,
                 Vector2 position) {
    // The pill gets an empty text because the tile adds its own label below the badge, where the
    // pill's own would not fit the layout.
    UI::Button* button = Kit::PillButton(name, parent, "", Color::Hex(0xFBF8F3), Kit::kInk, 34, 40);
    Kit::Place(button->GetGameObject(), {0.5f, 1}, {390, 200}, position);
    Kit::Shadow(button->GetTransform(), 40, 0.06f);
    GameObject* disc = Kit::Node("Badge", button->GetTransform());
    // The badge covers 18 to 114 from the top of the 200 high tile, and the label 126 to 186,
    // which leaves a gap of 12 between them.
    Kit::Place(disc, {0.5f, 1}, {96, 96}, {0, -66});
    Kit::Panel(disc, tint, 48)->SetRaycastTarget(false);
    UI::Text* icon = Kit::Icon(disc->GetTransform(), glyph, 46, Color::White());
    Kit::Stretch(icon->GetGameObject());
    UI::Text* label = Kit::Label(button->GetTransform(), text, 36, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(label->GetGameObject(), {0.5f, 0}, {370, 60}, {0, 44});
    return button;
}

// A wide pill at the card's foot with an icon before its label.
UI::Button* FootPill(Transform* parent, const std::string& name, char32_t glyph, const std::string& text, Color fill,
                     Color ink) {
    UI::Button* button = Kit::PillButton(name, parent, "", fill, ink, 40, 56);
    // The place is fixed here rather than passed in, so all foot pills share one slot and would
    // overlap if several were active.
    Kit::Place(button->GetGameObject(), {0.5f, 0}, {kInnerWidth, 124}, {0, 120});
    UI::Text* icon = Kit::Icon(button->GetTransform(), glyph, 46, ink);
    Kit::Place(icon->GetGameObject(), {0, 0.5f}, {64, 64}, {80, 0});
    UI::Text* label = Kit::Label(button->GetTransform(), text, 40, ink, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    // Equal insets keep the text centred on the pill, while 120 on the left clears the icon, which
    // ends at 112 (80 + 32).
    Kit::Stretch(label->GetGameObject(), 120, 0, 120, 0);
    return button;
}

// The credits: a card over the whole settings card, its text in a scroll view.
void BuildCreditsPanel(Transform* card, SettingsWindowView::Parts& parts) {
    // The panel is a child of the card and is built after the card's other content, so it lies
    // over the settings and moves with the card.
    GameObject* panel = Kit::Node("CreditsPanel", card);
    Kit::Stretch(panel);
    Kit::Panel(panel, Kit::kCard, 64);  // blocks taps to the settings under it
    UI::Text* title = Kit::Label(panel->GetTransform(), "Credits", 64, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    title->GetGameObject()->SetName("CreditsTitle");
    // At 600 wide the title runs from 150 to 750 across the card, just clear of the back button,
    // which ends at 138.
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {kInnerWidth - 200, 100}, {0, -90});
    UI::Button* back = Kit::IconButton("CreditsBackButton", panel->GetTransform(), kIconBack, 96, Kit::kTrack, Kit::kInk);
    Kit::Place(back->GetGameObject(), {0, 1}, {96, 96}, {90, -90});

    GameObject* frame = Kit::Node("CreditsFrame", panel->GetTransform());
    // The large last inset is the top one: the title ends 140 below the panel's top edge, so the
    // frame starts 30 under it.
    Kit::Stretch(frame, 40, 40, 40, 170);
    Kit::Panel(frame, Kit::kPaper, 40)->SetRaycastTarget(false);
    UI::ScrollView* scroll = UI::WidgetFactory::CreateScrollView(frame->GetTransform(), "CreditsScroll", false, true);
    Kit::Stretch(scroll->GetGameObject(), 28, 12, 28, 12);
    scroll->SetMovementType(UI::ScrollView::MovementType::Elastic);
    scroll->SetScrollSensitivity(60);
    // Hidden until the credits are opened; the parts below keep the pointers needed to show, fill
    // and close it.
    panel->SetActive(false);

    parts.CreditsPanel = panel;
    parts.CreditsBackButton = back;
    parts.CreditsScroll = scroll;
}

}  // namespace

GameObject* BuildSettingsWindow(Transform* parent) {
    // The root carries the same WindowId name that RegisterSettingsTemplate registers the builder
    // under.
    GameObject* root = Kit::Node(std::string(ToString(WindowId::SettingsWindow)), parent);
    Kit::Stretch(root);
    auto* window = root->AddComponent<WindowView>();
    window->SetIsPopup(true);
    MetaEngine::ScreenAnimations::AttachPopup(window);

    GameObject* card = Kit::Node("Card", root->GetTransform());
    Kit::Place(card, {0.5f, 0.5f}, {kCardWidth, kCardHeight});
    Kit::Panel(card, Kit::kCard, 64);
    Kit::Shadow(card->GetTransform(), 64, 0.18f);
    Transform* c = card->GetTransform();

    SettingsWindowView::Parts parts;
    UI::Text* title = Kit::Label(c, "Settings", 72, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    title->GetGameObject()->SetName("Title");
    // The title ends at 750 across the card and the close button starts at 772, so a wider title
    // would run under the button.
    Kit::Place(title->GetGameObject(), {0.5f, 1}, {kInnerWidth - 200, 110}, {0, -100});
    UI::Text* userId = Kit::Label(c, "User Id: ", 30, Kit::kMuted);
    userId->GetGameObject()->SetName("UserIdText");
    Kit::Place(userId->GetGameObject(), {0.5f, 1}, {kInnerWidth, 50}, {0, -180});
    parts.UserIdText = userId;
    parts.CloseButton = Kit::IconButton("CloseButton", c, Kit::kIconClose, 96, Kit::kTrack, Kit::kInk);
    Kit::Place(parts.CloseButton->GetGameObject(), {1, 1}, {96, 96}, {-80, -90});

    // The three switches on a soft paper group.
    GameObject* group = Kit::Node("Switches", c);
    // The group runs from 250 to 650 below the card's top. The three 120 high rows cover 260 to
    // 640, which leaves 10 above and below.
    Kit::Place(group, {0.5f, 1}, {kInnerWidth + 20, 400}, {0, -450});
    Kit::Panel(group, Kit::kPaper, 44)->SetRaycastTarget(false);
    // The rows are children of the card, not of the group, so their offsets count from the card's
    // top. Moving the group does not move them.
    parts.MusicButton = ToggleRow(c, "MusicButton", kIconMusic, "Music", -320, parts.MusicIcons);
    parts.SoundsButton = ToggleRow(c, "SoundsButton", kIconVolume, "Sounds", -450, parts.SoundsIcons);
    parts.VibrationButton = ToggleRow(c, "VibrationButton", kIconMobile, "Vibration", -580, parts.VibrationIcons);
    // Each rule sits halfway between two row centres: -385 between -320 and -450, -515 between
    // -450 and -580.
    for (float y : {-385.0f, -515.0f}) {
        GameObject* rule = Kit::Node("Rule", c);
        Kit::Place(rule, {0.5f, 1}, {kInnerWidth - 80, 2}, {0, y});
        rule->AddComponent<UI::Image>()->SetColor(Kit::kTrack);
    }

    // Four tiles, two by two.
    parts.DailyButton = Tile(c, "DailyButton", kIconGift, "Daily reward", Kit::kAccent, {-205, -800});
    // Centres at 205 either side of the middle with 390 wide tiles leave a gap of 20 and fill the
    // inner width of 800. The rows, 220 apart and 200 high, leave the same gap.
    parts.LikeUsButton = Tile(c, "LikeUsButton", kIconStar, "Like us", Color::Hex(0xE0A93B), {205, -800});
    parts.SupportButton = Tile(c, "SupportButton", kIconEnvelope, "Support", Kit::kLavender, {-205, -1020});
    parts.CreditsButton = Tile(c, "CreditsButton", kIconInfo, "Credits", Kit::kSage, {205, -1020});

    // The account at the foot: one of these shows.
    parts.SignOutButton = FootPill(c, "SignOutButton", kIconSignOut, "Sign out", Kit::kAccentSoft, Kit::kAccent);
    parts.FacebookLoginButton =
        FootPill(c, "FacebookLoginButton", kIconFacebook, "Log in with Facebook", kFacebookBlue, Color::White());
    parts.AppleLoginButton = FootPill(c, "AppleLoginButton", kIconApple, "Sign in with Apple", Kit::kInk, Color::White());
    // The template hides just this pill; the sign-out and Facebook pills leave here active.
    parts.AppleLoginButton->GetGameObject()->SetActive(false);

    BuildCreditsPanel(c, parts);

    // The view comes last because parts must be complete by then; a control added after SetParts
    // would be missing from it.
    auto* view = root->AddComponent<SettingsWindowView>();
    view->SetParts(parts);
    return root;
}

// Hands over the builder function itself, not a finished window, so each call of it gives a new
// tree.
void RegisterSettingsTemplate() {
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::SettingsWindow)), BuildSettingsWindow);
}

void RegisterSettingsModules(MetaEngine::ModuleManager& modules) {
    modules.Register<SettingsWindowView, SettingsWindowController>();
}

}  // namespace Game::Settings
