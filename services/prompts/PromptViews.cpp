/*
 * Builds the two prompts in code and runs their fade-in and button clicks. RegisterPromptTemplates
 * ties each Build to its template name, and must run before a prompt is requested by that name.
 * Build lays out the card and stores references to the parts on the view; Bind then connects the
 * caller's actions, and Update drives the opening animation from the view's age.
 */
#include "services/prompts/PromptViews.h"

#include <algorithm>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/widgets/Button.h"
#include "services/prompts/PromptKit.h"

namespace Game {

using namespace PromptKit;
using Engine::GameObject;
using Engine::Transform;
using Engine::UI::FontLibrary;
using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;

namespace {

// Font Awesome 4 code points.
constexpr char32_t kIconStar = 0xF005, kIconHeart = 0xF004, kIconRefresh = 0xF021, kIconDownload = 0xF019;

// Prompts lie above the screens and below the ads' canvas.
constexpr int kPromptSortingOrder = 20000;

// A soft disc with an icon on it, the prompt's emblem.
void Emblem(Transform* parent, char32_t icon, Engine::Color disc, Engine::Color glyph, float y) {
    GameObject* halo = Node("Emblem", parent);
    // Anchor and pivot are both the top middle, so y is the distance from the card's top edge: -70
    // puts the 230-high disc between 70 and 300 below it.
    Place(halo, {0.5f, 1}, {230, 230}, {0, y}, {0.5f, 1});
    auto* haloImage = halo->AddComponent<Engine::UI::Image>();
    haloImage->SetSprite(Engine::UI::ProceduralSprites::Circle(460));
    haloImage->SetColor(disc);
    haloImage->SetRaycastTarget(false);
    Engine::UI::Text* text =
        Label(halo->GetTransform(), Utf8(icon), 104, glyph, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
    Stretch(text->GetGameObject());
}

// Fades the prompt in and lets its card settle, easing out.
void Settle(Transform* card, float age) {
    // Age is capped at 0.3 seconds, after which the same final values are written each frame. At
    // age 0.15, t is 0.5 and eased is 0.75, giving scale 0.985 and alpha 0.75.
    float t = std::min(1.0f, age / 0.3f);
    float eased = 1 - (1 - t) * (1 - t);
    if (!card) return;
    float s = 0.94f + 0.06f * eased;
    card->SetLocalScale({s, s, 1});
    // The group is looked up through the card's parents and sits on the prompt's root, so the
    // backdrop fades along with the card while the scale touches the card alone.
    if (auto* group = card->GetGameObject()->GetComponentInParent<Engine::UI::CanvasGroup>()) group->SetAlpha(eased);
}

}  // namespace

void RegisterPromptTemplates() {
    Engine::AssetCatalog::RegisterTemplate(RateUsView::kTemplateName, &RateUsView::Build);
    Engine::AssetCatalog::RegisterTemplate(VersionCheckView::kTemplateName, &VersionCheckView::Build);
}

GameObject* RateUsView::Build(Transform* parent) {
    GameObject* root = OverlayCanvas(kTemplateName, parent, kPromptSortingOrder);
    // Starts invisible so the prompt does not flash at full strength before the first Update sets
    // the alpha.
    root->AddComponent<Engine::UI::CanvasGroup>()->SetAlpha(0);
    GameObject* card = Card(root->GetTransform(), {860, 1060});
    Transform* body = card->GetTransform();
    Emblem(body, kIconHeart, kAccentSoft, kAccent, -70);

    // Five stars in a row under the heart.
    GameObject* stars = Node("Stars", body);
    // Rows hang from the card's top: stars 320 to 400, title 430 to 526, text 545 to 715. The
    // buttons are measured from the bottom, and the upper one ends 314 above it, or 746 from the
    // top of the 1060-high card, clear of the text. A change to one height has to keep these
    // apart.
    Place(stars, {0.5f, 1}, {420, 80}, {0, -320}, {0.5f, 1});
    for (int i = 0; i < 5; ++i) {
        Engine::UI::Text* star =
            Label(stars->GetTransform(), Utf8(kIconStar), 62, kMustard, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
        // Star centres fall at 42, 126, 210, 294 and 378, so five cells of 84 fill the 420-wide
        // row exactly.
        Place(star->GetGameObject(), {0, 0.5f}, {84, 80}, {42.0f + 84.0f * static_cast<float>(i), 0});
    }
    Engine::UI::Text* title = Label(body, "Enjoying Quiltora?", 64, kInk, TextAnchor::MiddleCenter,
                                    FontLibrary::kTitleFamily, FontStyle::Bold);
    Place(title->GetGameObject(), {0.5f, 1}, {780, 96}, {0, -430}, {0.5f, 1});
    Engine::UI::Text* text =
        Label(body, "If stitching here brings you a calm moment, a few stars in the store would make our day.", 38,
              kMuted, TextAnchor::UpperCenter);
    text->SetLineSpacing(1.15f);
    Place(text->GetGameObject(), {0.5f, 1}, {700, 170}, {0, -545}, {0.5f, 1});

    GameObject* accept = PillButton("AcceptButton", body, "Rate us", kIconStar, kAccent, Engine::Color::White(), 44);
    Place(accept, {0.5f, 0}, {560, 124}, {0, 190}, {0.5f, 0});
    GameObject* close = PillButton("CloseButton", body, "Not now", 0, kTrack, kInk, 40);
    Place(close, {0.5f, 0}, {560, 108}, {0, 60}, {0.5f, 0});

    auto* view = root->AddComponent<RateUsView>();
    view->_acceptButton = accept->GetComponent<Engine::UI::Button>();
    view->_closeButton = close->GetComponent<Engine::UI::Button>();
    view->_card = body;
    return root;
}

void RateUsView::Bind(std::function<void()> onAccept, std::function<void()> onClose) {
    // Dropping earlier subscriptions makes a second Bind replace the actions instead of running
    // both sets.
    _subscriptions.Clear();
    Engine::WeakRef<RateUsView> weak = this;
    auto finish = [weak](const std::function<void()>& action) {
        // The action runs first and may itself destroy the prompt, so the view is fetched again
        // through the weak reference before its object is destroyed. An empty action simply closes
        // the prompt.
        if (action) action();
        if (RateUsView* self = weak.Get()) Engine::Object::Destroy(self->GetGameObject());
    };
    if (auto* accept = _acceptButton.Get())
        _subscriptions.Add(accept->EventOnClick.Subscribe([finish, onAccept] { finish(onAccept); }));
    if (auto* close = _closeButton.Get())
        _subscriptions.Add(close->EventOnClick.Subscribe([finish, onClose] { finish(onClose); }));
}

void RateUsView::Update() {
    // Unscaled time keeps the fade going even if the game's time scale is zero.
    _age += Engine::Time::unscaledDeltaTime();
    Settle(_card.Get(), _age);
}

GameObject* VersionCheckView::Build(Transform* parent) {
    GameObject* root = OverlayCanvas(kTemplateName, parent, kPromptSortingOrder);
    root->AddComponent<Engine::UI::CanvasGroup>()->SetAlpha(0);
    GameObject* card = Card(root->GetTransform(), {860, 1000});
    Transform* body = card->GetTransform();
    Emblem(body, kIconRefresh, Engine::Color::Hex(0xDCEBE2), kSage, -70);
    Engine::UI::Text* title = Label(body, "Time for an update", 62, kInk, TextAnchor::MiddleCenter,
                                    FontLibrary::kTitleFamily, FontStyle::Bold);
    Place(title->GetGameObject(), {0.5f, 1}, {780, 96}, {0, -330}, {0.5f, 1});
    // Left empty here; Bind fills in the description. The box spans 445 to 745 from the top, and
    // the button's upper edge is at 796 on this 1000-high card.
    Engine::UI::Text* text = Label(body, "", 36, kMuted, TextAnchor::UpperCenter);
    text->SetLineSpacing(1.15f);
    Place(text->GetGameObject(), {0.5f, 1}, {800, 300}, {0, -445}, {0.5f, 1});
    GameObject* accept = PillButton("AcceptButton", body, "Update", kIconDownload, kSage, Engine::Color::White(), 44);
    Place(accept, {0.5f, 0}, {560, 124}, {0, 80}, {0.5f, 0});

    auto* view = root->AddComponent<VersionCheckView>();
    view->_acceptButton = accept->GetComponent<Engine::UI::Button>();
    view->_descriptionText = text;
    view->_card = body;
    return root;
}

void VersionCheckView::Bind(const std::string& description, std::function<void()> onAccept) {
    if (auto* text = _descriptionText.Get()) text->SetText(description);
    // As in the other view, binding again replaces the previous action.
    _subscriptions.Clear();
    if (auto* accept = _acceptButton.Get())
        _subscriptions.Add(accept->EventOnClick.Subscribe([onAccept] {
            // Unlike the rating prompt, a press does not destroy this one: it stays up, with no
            // close button, and can be pressed again. An empty action makes the press do nothing.
            if (onAccept) onAccept();
        }));
}

void VersionCheckView::Update() {
    _age += Engine::Time::unscaledDeltaTime();
    Settle(_card.Get(), _age);
}

}  // namespace Game
