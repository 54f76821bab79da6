/*
 * Builds the login window's object tree in code and registers it under the window id's name.
 * BuildAuthenticationWindow lays the shared backdrop and title on a root node, then puts two
 * alternatives at the same height: the button card and the signing-in line. It does not choose
 * between them. It hands pointers to the pieces to the view through SetParts, and the view
 * switches them once it has a model. Of the two register functions, one gives the asset catalog
 * the builder and the other ties the view to its controller.
 */
#include "ui/screens/authentication/AuthenticationTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/widgets/Button.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/authentication/AuthenticationWindowController.h"
#include "ui/screens/authentication/StartScreenArt.h"

namespace Game::Authentication {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;

namespace {

// Font Awesome 4 code points.
constexpr char32_t kIconUser = 0xF007;
constexpr char32_t kIconFacebook = 0xF09A;
constexpr char32_t kIconApple = 0xF179;

constexpr float kCardHeight = 0.235f;  // the card's centre, a share of the screen's height
constexpr Color kFacebookBlue = Color::Hex(0x6C8BC7);  // a calm take on the brand's blue

// A wide pill with an icon before its label.
UI::Button* LoginButton(const std::string& name, Transform* parent, char32_t icon, const std::string& text, Color fill,
                        Color ink, float y) {
    // The pill's own label is left empty, because the icon and the text are added below as
    // separate children with their own places.
    UI::Button* button = Kit::PillButton(name, parent, "", fill, ink, 40, 64);
    GameObject* go = button->GetGameObject();
    Kit::Place(go, {0.5f, 1.0f}, {720, 128}, {0, y});
    Kit::Shadow(go->GetTransform(), 64, 0.12f);
    UI::Text* glyph = Kit::Icon(go->GetTransform(), icon, 44, ink);
    // Centred 86 from the left edge and 70 wide, the icon's box ends at 121, about where the
    // label's left inset of 120 begins. Move one and the other has to follow.
    Kit::Place(glyph->GetGameObject(), {0.0f, 0.5f}, {70, 70}, {86, 0});
    UI::Text* label = Kit::Label(go->GetTransform(), text, 40, ink, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Stretch(label->GetGameObject(), 120, 0, 60, 0);
    return button;
}

}  // namespace

GameObject* BuildAuthenticationWindow(Transform* parent) {
    // The root takes the same name the template is registered under, both from ToString of the
    // window id.
    GameObject* root = Kit::Node(std::string(ToString(WindowId::AuthenticationWindow)), parent);
    Kit::Stretch(root);
    StartScreenArt::Backdrop(root);
    auto* window = root->AddComponent<WindowView>();
    MetaEngine::ScreenAnimations::Attach(window, MetaEngine::ScreenAnimations::FadeIn(),
                                         MetaEngine::ScreenAnimations::FadeOut());
    Transform* rt = root->GetTransform();

    GameObject* title = StartScreenArt::Title(rt);

    // The login card, low on the screen where a thumb reaches it; its shadow
    // inside the container, so that hiding and scaling take both.
    GameObject* container = Kit::Node("ButtonsContainer", rt);
    Kit::Place(container, {0.5f, kCardHeight}, {880, 540});
    GameObject* card = Kit::Node("Card", container->GetTransform());
    Kit::Stretch(card);
    Kit::Shadow(card->GetTransform(), 56, 0.12f);
    // The card takes raycasts itself, so a tap between its buttons lands on the card and not on
    // what lies behind it.
    Kit::Panel(card, Kit::kCard, 56)->SetRaycastTarget(true);
    Transform* c = card->GetTransform();
    UI::Text* ask = Kit::Label(c, "How would you like to stitch?", 40, Kit::kInk, UI::TextAnchor::MiddleCenter,
                               UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(ask->GetGameObject(), {0.5f, 1.0f}, {800, 70}, {0, -66});
    // Button offsets count down from the card's top edge. The pills are 128 high and their centres
    // 146 apart (-196 and -342), which leaves 18 between them.
    UI::Button* guest = LoginButton("GuestButton", c, kIconUser, "Play as a guest", Kit::kAccent, Color::White(), -196);
    UI::Button* facebook =
        LoginButton("FacebookButton", c, kIconFacebook, "Continue with Facebook", kFacebookBlue, Color::White(), -342);
    // This button has exactly the Facebook button's place. The two do not collide because the view
    // switches this one off whenever it shows the card. Showing both would need another offset,
    // and at the same spacing (-488) the pill would reach 552, past the card's 540.
    UI::Button* apple = LoginButton("AppleButton", c, kIconApple, "Sign in with Apple", Kit::kInk, Color::White(), -342);
    UI::Text* note = Kit::Label(c, "Your stitches are kept safe either way.", 30, Kit::kMuted);
    Kit::Place(note->GetGameObject(), {0.5f, 0.0f}, {800, 56}, {0, 58});

    // The title-only look: a quiet line where the card would be.
    GameObject* signingIn = Kit::Node("SigningIn", rt);
    Kit::Place(signingIn, {0.5f, kCardHeight}, {700, 90});
    GameObject* spinner = Kit::Node("Spinner", signingIn->GetTransform());
    // The view rotates this node, and the icon stretched inside turns with it. The box ends at 165
    // from the left, so the text's inset of 200 leaves a gap of 35.
    Kit::Place(spinner, {0.0f, 0.5f}, {70, 70}, {130, 0});
    Kit::Stretch(Kit::Icon(spinner->GetTransform(), Kit::kIconSpinner, 44, Kit::kAccent)->GetGameObject());
    UI::Text* signingText = Kit::Label(signingIn->GetTransform(), "Signing you in", 40, Kit::kMuted,
                                       UI::TextAnchor::MiddleLeft);
    Kit::Stretch(signingText->GetGameObject(), 200, 0, 0, 0);

    auto* view = root->AddComponent<AuthenticationWindowView>();
    AuthenticationWindowView::Parts parts;
    parts.Title = title->GetTransform();
    parts.ButtonsContainer = container->GetTransform();
    parts.AppleButton = apple;
    parts.FacebookButton = facebook;
    parts.GuestButton = guest;
    parts.SigningIn = signingIn;
    parts.Spinner = spinner->GetTransform();
    // Done last, when every piece exists: SetParts also shrinks the title and the container to
    // zero scale, so neither is visible until the view gets its model and springs them in.
    view->SetParts(parts);
    return root;
}

void RegisterAuthenticationTemplate() {
    // The catalog receives the builder function, not a finished window, so registering creates no
    // objects.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::AuthenticationWindow)),
                                           BuildAuthenticationWindow);
}

void RegisterAuthenticationModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<AuthenticationWindowView, AuthenticationWindowController>();
}

}  // namespace Game::Authentication
