/*
 * Lays out the consent screen in code and connects its three buttons to what they do. Build
 * creates the object tree, attaches the view to its root and keeps weak references to the buttons;
 * Show later makes the tree active and subscribes the handlers. The two link buttons go to the
 * link opener given at construction, while the accept button runs the callback given to Show. The
 * view stores no consent itself; that is left to the callback.
 */
#include "app/start/GDRPView.h"

#include <string>

#include "app/AppConstants.h"
#include "app/UiKit.h"
#include "app/content/Extensions.h"
#include "platform/device/ILinkOpener.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Game {
using namespace Engine;
using namespace UiKit;

namespace {

// Font Awesome 4 code points.
constexpr char32_t kIconHeart = 0xF004, kIconFile = 0xF0F6, kIconShield = 0xF132;

// A soft pill with an icon before its text.
UI::Button* LinkButton(const std::string& name, Transform* parent, char32_t icon, const std::string& text,
                       Vector2 position) {
    UI::Button* button = PillButton(name, parent, "", kAccentSoft, kAccent, 32, 52);
    GameObject* go = button->GetGameObject();
    Place(go, {0.5f, 0.0f}, {352, 104}, position);
    // The icon and the text are separate labels because each needs its own font family; the code
    // point is turned into UTF-8 for the icon font.
    UI::Text* glyph = Label(go->GetTransform(), Utf8(icon), 34, kAccent, UI::TextAnchor::MiddleCenter,
                            UI::FontLibrary::kIconFamily);
    Place(glyph->GetGameObject(), {0.0f, 0.5f}, {60, 60}, {58, 0});
    UI::Text* label = Label(go->GetTransform(), text, 31, kAccent, UI::TextAnchor::MiddleLeft,
                            UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Stretch(label->GetGameObject(), 92, 0, 14, 0);
    return button;
}

}  // namespace

GDRPView::GDRPView(std::shared_ptr<Platform::ILinkOpener> links) : _links(std::move(links)) {
    // The view reacts to button presses only and has no work to do per frame.
    SetReceivesFrameCalls(false);
}

GDRPView* GDRPView::Build(Transform* parent, std::shared_ptr<Platform::ILinkOpener> links) {
    GameObject* root = Node("GDRPView", parent);
    Stretch(root);
    auto* view = root->AddComponent<GDRPView>(std::move(links));
    Transform* rt = root->GetTransform();

    // A band of soft colour across the top, a few thread dots on it.
    GameObject* band = Node("Band", rt);
    RectTransform* b = band->GetRectTransform();
    // Both anchors sit on the top edge, one at each corner, so the width follows the parent and a
    // size delta of 0 adds nothing to it. With the pivot at the top, the 560 of height hangs
    // downwards from that edge.
    b->SetAnchors({0, 1}, {1, 1});
    b->SetPivot({0.5f, 1});
    b->SetSizeDelta({0, 560});
    band->AddComponent<UI::Image>()->SetColor(kBand);
    const Color threads[] = {kCoral, kMustard, kSage, kSky, kLavender};
    for (int i = 0; i < 5; ++i) {
        GameObject* dot = Node("Thread", band->GetTransform());
        // Subtracting the middle index centres the row: i = 0 to 4 gives x = -116, -58, 0, 58 and
        // 116. Changing the number of colours means changing the loop bound and this 2 as well.
        Place(dot, {0.5f, 1.0f}, {26, 26}, {(i - 2) * 58.0f, -118});
        auto* image = dot->AddComponent<UI::Image>();
        image->SetSprite(UI::ProceduralSprites::Circle(52));
        image->SetColor(threads[i]);
        image->SetRaycastTarget(false);
    }

    GameObject* card = Node("Card", rt);
    Place(card, {0.5f, 0.5f}, {900, 1240}, {0, -40});
    // Order matters among the card's children: later siblings draw over earlier ones, so the
    // shadow comes first, then the surface, then the badge, texts and buttons.
    Shadow(card->GetTransform(), 56, 0.12f);
    GameObject* surface = Node("Surface", card->GetTransform());
    Stretch(surface);
    // The surface takes pointer hits, so a press on an empty part of the card does not reach what
    // lies behind it.
    Panel(surface, kCard, 56)->SetRaycastTarget(true);
    Transform* c = card->GetTransform();

    GameObject* badge = Node("Badge", c);
    Place(badge, {0.5f, 1.0f}, {190, 190}, {0, -150});
    auto* disc = badge->AddComponent<UI::Image>();
    disc->SetSprite(UI::ProceduralSprites::Circle(380));
    disc->SetColor(kAccentSoft);
    disc->SetRaycastTarget(false);
    UI::Text* heart = Label(badge->GetTransform(), Utf8(kIconHeart), 84, kAccent, UI::TextAnchor::MiddleCenter,
                            UI::FontLibrary::kIconFamily);
    Stretch(heart->GetGameObject(), 0, 0, 0, 8);

    UI::Text* title = Label(c, "Welcome to Quiltora", 64, kInk, UI::TextAnchor::MiddleCenter,
                            UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    Place(title->GetGameObject(), {0.5f, 1.0f}, {800, 90}, {0, -320});

    UI::Text* lead = Label(c, "A quiet place to stitch pictures, one little cell at a time.", 38, kInk,
                           UI::TextAnchor::MiddleCenter);
    Place(lead->GetGameObject(), {0.5f, 1.0f}, {740, 120}, {0, -440});

    UI::Text* body = Label(c,
                           "Before you start, please take a moment to read how the game works with you "
                           "and how we look after your data.",
                           33, kMuted, UI::TextAnchor::MiddleCenter);
    Place(body->GetGameObject(), {0.5f, 1.0f}, {720, 170}, {0, -600});
    body->SetLineSpacing(1.15f);

    // The pair lines up with the accept button below: at 352 wide and centred on -184 and 184,
    // they span -360 to -8 and 8 to 360. That leaves a gap of 16 and a total width of 720, the
    // same as the accept button.
    view->_termsButton = LinkButton("TermsButton", c, kIconFile, "Terms of Use", {-184, 410});
    view->_privacyButton = LinkButton("PrivacyButton", c, kIconShield, "Privacy Policy", {184, 410});

    UI::Button* accept = PillButton("AcceptButton", c, "Accept and start stitching", kAccent, Color::White(), 40, 66);
    Place(accept->GetGameObject(), {0.5f, 0.0f}, {720, 132}, {0, 230});
    view->_acceptButton = accept;

    UI::Text* footer = Label(c, "You can read both again at any time in the settings.", 28, kMuted,
                             UI::TextAnchor::MiddleCenter);
    Place(footer->GetGameObject(), {0.5f, 0.0f}, {760, 60}, {0, 110});

    // Hidden only after the whole tree is built; Show makes this same object active again.
    root->SetActive(false);
    return view;
}

void GDRPView::Show(std::function<void()> onAccept) {
    // Replaced on every call, even when the buttons are already subscribed, so the latest callback
    // wins.
    _onAccept = std::move(onAccept);
    GetGameObject()->SetActive(true);
    // Subscribing a second time would run each handler twice per press, so this part is done once
    // per view.
    if (_subscribed) return;
    _subscribed = true;
    Extensions::SubscribeButton(
        _termsButton.Get(),
        [this] {
            if (_links) _links->OpenURL(std::string(AppConstants::kTermsLink));
        },
        this);
    Extensions::SubscribeButton(
        _privacyButton.Get(),
        [this] {
            if (_links) _links->OpenURL(std::string(AppConstants::kPrivacyLink));
        },
        this);
    Extensions::SubscribeButton(
        _acceptButton.Get(),
        [this] {
            // The callback is read at the moment of the press, which is why a later Show needs no
            // new subscription.
            if (_onAccept) _onAccept();
        },
        this);
}

}  // namespace Game
