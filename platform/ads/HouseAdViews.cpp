/*
 * Builds and runs two advert views from card data: a full-screen card and a strip along the bottom
 * of its parent. The full-screen view lays out its widgets once, keeps references to those that
 * change, and lets Step drive the fade and the countdowns from one elapsed time. The strip keeps
 * its background and button but rebuilds its content row for each card it pulls from a callback.
 * Both take pictures from a texture cache handed in by the caller and crop them with the same
 * helper. Presses, rewards and closing are reported through callbacks.
 */
#include "platform/ads/HouseAdViews.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Math.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/WidgetBuilders.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Platform::Ads {
namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;
using namespace Engine::UI;

// The game's calm palette: cream paper, ink, soft thread colours.
constexpr Color kInk = Color::Hex(0x3D3A4B);
constexpr Color kMuted = Color::Hex(0x8C8698);
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kCloth = Color::Hex(0xF3E9DA);
constexpr Color kAccent = Color::Hex(0xE07A5F);
constexpr Color kTrack = Color::Hex(0xE8E2D8);
constexpr Color kSage = Color::Hex(0x81B29A);
constexpr Color kMustard = Color::Hex(0xF0C260);
constexpr Color kShadow = Color(0.24f, 0.18f, 0.12f, 0.16f);

// Font Awesome 4 code points.
constexpr char32_t kIconClose = 0xF00D, kIconCheck = 0xF00C, kIconHeart = 0xF004, kIconStar = 0xF005,
                   kIconPaintBrush = 0xF1FC,
                   kIconDownload = 0xF019, kIconPlay = 0xF04B;

using Builders::Label;
using Builders::Node;
using Builders::Panel;
using Builders::Stretch;
using Builders::Utf8;

// Anchored at a point of the parent (0..1 each way), with a size and an offset.
void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 offset = {0, 0}, Vector2 pivot = {0.5f, 0.5f}) {
    Builders::Place(go, anchor, size, offset, pivot);
}

void Shadow(Transform* parent, int radius, float spread, float drop) {
    Builders::DropShadow(parent, radius, spread, drop, kShadow);
}

// The label is stretched over its whole parent, so the glyph is centred by its text anchor and
// needs no position of its own.
Text* Icon(Transform* parent, char32_t glyph, int size, Color color) {
    Text* t = Label(parent, Utf8(glyph), size, color, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
    Stretch(t->GetGameObject());
    return t;
}

// A picture cropped to a square (or to the frame's shape) inside a rounded white frame.
void FramedPicture(Transform* parent, const std::shared_ptr<Engine::Texture2D>& texture, float aspect,
                   float border, int variant = 0) {
    // The inset on all four sides leaves the parent's panel visible around the picture, which is
    // what forms the frame.
    GameObject* inner = Node("Picture", parent);
    Stretch(inner, border, border, border, border);
    inner->AddComponent<RectMask>();
    GameObject* pictureObject = Node("Image", inner->GetTransform());
    Stretch(pictureObject);
    auto* picture = pictureObject->AddComponent<RawImage>();
    picture->SetRaycastTarget(false);
    if (!texture) {
        // Without a picture: a soft thread colour with a white motif.
        static constexpr Color kThreads[] = {kAccent, kSage, Color::Hex(0xA99BD6)};
        // Runs parallel to kThreads: one index picks both colour and motif, so the two arrays must
        // keep the same length, and the modulus below must match it.
        static constexpr char32_t kMotifs[] = {kIconHeart, kIconPaintBrush, kIconStar};
        // Maps any variant to 0..2. A plain % keeps the sign in C++, so -1 would give -1; adding 3
        // and reducing again gives 2.
        int i = ((variant % 3) + 3) % 3;
        picture->SetColor(kThreads[i].WithAlpha(0.85f));
        Icon(pictureObject->GetTransform(), kMotifs[i], 84, Color::White());
        return;
    }
    picture->SetTexture(texture);
    // Crop the picture to the frame's aspect, keeping its centre.
    float pictureAspect = static_cast<float>(texture->Width()) / static_cast<float>(std::max(1, texture->Height()));
    // Too wide for the frame: keep the full height and cut the sides. A 300 x 200 picture in a
    // square frame has aspect 1.5, so w is about 0.667 and the visible part starts at about 0.167.
    if (pictureAspect > aspect) {
        float w = aspect / pictureAspect;
        picture->SetUvRect({(1 - w) / 2, 0, w, 1});
    } else {
        // Too tall, or an exact fit: keep the full width and cut top and bottom. A square picture
        // in a 2:1 frame gives h = 0.5 starting at 0.25; equal aspects give h = 1, the whole
        // picture.
        float h = pictureAspect / aspect;
        picture->SetUvRect({0, (1 - h) / 2, 1, h});
    }
}

GameObject* PillButton(const std::string& name, Transform* parent, const std::string& text, char32_t glyph,
                       Color color, int fontSize) {
    GameObject* go = Node(name, parent);
    Panel(go, color, 60);
    go->AddComponent<Button>();
    GameObject* row = Node("Content", go->GetTransform());
    Stretch(row);
    Text* icon = Label(row->GetTransform(), Utf8(glyph), fontSize - 4, Color::White(), TextAnchor::MiddleCenter,
                       FontLibrary::kIconFamily);
    // All measures scale with the font size. At 44 the icon box is 70.4 wide and centred 57.2 from
    // the left edge, so it spans about 22 to 92.
    Place(icon->GetGameObject(), {0, 0.5f}, {fontSize * 1.6f, fontSize * 1.6f}, {fontSize * 1.3f, 0});
    Text* label = Label(row->GetTransform(), text, fontSize, Color::White(), TextAnchor::MiddleCenter,
                        FontLibrary::kDefaultFamily, FontStyle::Bold);
    // The left inset is larger than the right one to keep the text off the icon, so the text is
    // centred in the remaining space and not in the whole pill.
    Stretch(label->GetGameObject(), fontSize * 2.0f, 0, fontSize * 0.8f, 0);
    return go;
}

// The hero area: three library pictures fanned on a piece of cloth, or an app's banner.
void BuildHero(Transform* parent, const HouseAdCard& card, HouseAdTextures& textures) {
    GameObject* cloth = Node("Hero", parent);
    Stretch(cloth);
    Panel(cloth, kCloth, 44);
    // An app card shows just its first picture; further entries in Pictures are not used here.
    if (card.CardKind == HouseAdCard::Kind::CrossPromo) {
        GameObject* frame = Node("Banner", cloth->GetTransform());
        Place(frame, {0.5f, 0.5f}, {780, 390});
        Shadow(frame->GetTransform(), 30, 26, 10);
        Panel(frame, kCard, 30);
        auto texture = card.Pictures.empty() ? nullptr : textures.Get(card.Pictures.front());
        // The aspect must follow the frame size set above, 780 / 390 = 2. With no texture, the
        // default variant 0 gives the heart on the accent colour.
        FramedPicture(frame->GetTransform(), texture, 2.0f, 10);
        return;
    }
    struct Slot {
        float x, y, size, angle;
    };
    // Listed in drawing order: left, right, then the larger middle one, raised by 20 and not
    // tilted. The side frames lean by opposite angles.
    const Slot slots[] = {{-250, -10, 260, 8}, {250, -10, 260, -8}, {0, 20, 320, 0}};
    const int order[] = {1, 2, 0};  // the side pictures first, so the middle one lies on top
    for (int i = 0; i < 3; ++i) {
        const Slot& slot = slots[i];
        // Slot and picture numbers differ: the left slot takes picture 1, the right one picture 2,
        // and the middle one, drawn last, picture 0. The card's first picture therefore gets the
        // most prominent place.
        int pictureIndex = order[i];
        GameObject* frame = Node("Frame", cloth->GetTransform());
        Place(frame, {0.5f, 0.5f}, {slot.size, slot.size}, {slot.x, slot.y});
        frame->GetRectTransform()->SetLocalRotation(slot.angle);
        Shadow(frame->GetTransform(), 28, 22, 8);
        Panel(frame, kCard, 28);
        std::shared_ptr<Engine::Texture2D> texture;
        // A card with fewer than three pictures still gets three frames. The texture stays null
        // for a missing entry, and passing pictureIndex as the variant gives each empty frame a
        // different colour and motif.
        if (static_cast<std::size_t>(pictureIndex) < card.Pictures.size())
            texture = textures.Get(card.Pictures[static_cast<std::size_t>(pictureIndex)]);
        FramedPicture(frame->GetTransform(), texture, 1.0f, 12, pictureIndex);
    }
}

// The format is tested before the card kind, so an app-open or rewarded screen has the same lead
// line for every kind of card.
std::string Lead(AdFormat format, const HouseAdCard& card) {
    if (format == AdFormat::AppOpen) return "Welcome back";
    if (format == AdFormat::Rewarded) return "A little gift for watching";
    return card.CardKind == HouseAdCard::Kind::CrossPromo ? "From the makers of Quiltora" : "From the Quiltora library";
}

const char* RootName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "RewardedAd";
        case AdFormat::AppOpen:
            return "AppOpenAd";
        case AdFormat::Banner:
            return "BannerAd";
        // Leaves the switch for the shared return below, so a value outside the listed formats
        // would get the interstitial name too.
        case AdFormat::Interstitial:
            break;
    }
    return "InterstitialAd";
}

// The first sentence of a text (the banner has room for one line).
std::string FirstSentence(const std::string& text) {
    // Searches for a full stop followed by a space, so a dot inside a number does not end the
    // sentence. For \"Hi. Bye\" the match is at 2 and three characters are kept, full stop
    // included. Without a match the whole text is returned.
    auto end = text.find(". ");
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

}  // namespace

// Looks in the cache first and loads on a miss. The result may be null, which FramedPicture
// handles by drawing its placeholder.
std::shared_ptr<Engine::Texture2D> HouseAdTextures::Get(const std::string& path) {
    auto it = _cache.find(path);
    if (it != _cache.end()) return it->second;
    std::string error;
    auto texture = Engine::Texture2D::Load(path, &error);
    if (!texture) {
        Engine::Log::Warning("[HouseAds] cannot read " + path + ": " + error);
    } else {
        texture->SetFilterMode(Engine::FilterMode::Bilinear);
    }
    // A failed load is stored as a null entry as well, so an unreadable file is tried and logged
    // once per cache and not each time a card wants it.
    _cache.emplace(path, texture);
    return texture;
}

// Creates the whole widget tree, then the component that animates it, and finally runs one step of
// zero length. The rewarded format gets a countdown dial and caption at the bottom; the others get
// an action button, plus a count standing in for the close button. Siblings are created from back
// to front, so the order of the blocks matters for what covers what.
HouseAdScreen* HouseAdScreen::Build(Transform* parent, AdFormat format, const HouseAdCard& card,
                                    HouseAdTextures& textures, const HouseAdTiming& timing, Callbacks callbacks) {
    GameObject* root = Node(RootName(format), parent);
    Stretch(root);
    auto* group = root->AddComponent<CanvasGroup>();
    // Starts invisible; Step raises the alpha.
    group->SetAlpha(0);

    GameObject* backdrop = Node("Backdrop", root->GetTransform());
    Stretch(backdrop);
    backdrop->AddComponent<Image>()->SetColor(kInk.WithAlpha(0.62f));  // also keeps presses off the game

    const bool rewarded = format == AdFormat::Rewarded;
    GameObject* cardObject = Node("Card", root->GetTransform());
    Place(cardObject, {0.5f, 0.5f}, {900, 1320});
    Shadow(cardObject->GetTransform(), 56, 48, 18);
    GameObject* surface = Node("Surface", cardObject->GetTransform());
    Stretch(surface);
    Panel(surface, kCard, 56);
    // Content is parented to the card object and not to the surface, so it follows the surface as
    // a later sibling and is scaled together with it and the shadow.
    Transform* body = cardObject->GetTransform();

    // The small lead line with a coloured dot, top left.
    GameObject* lead = Node("Lead", body);
    Place(lead, {0, 1}, {640, 60}, {50, -48}, {0, 1});
    GameObject* dot = Node("Dot", lead->GetTransform());
    Place(dot, {0, 0.5f}, {18, 18}, {9, 0});
    auto* dotImage = dot->AddComponent<Image>();
    dotImage->SetSprite(ProceduralSprites::Circle(32));
    dotImage->SetColor(rewarded ? kMustard : kAccent);
    Text* leadText = Label(lead->GetTransform(), Lead(format, card), 34, kMuted, TextAnchor::MiddleLeft,
                           FontLibrary::kDefaultFamily, FontStyle::Bold);
    // The dot covers the first 18 units, so an inset of 34 leaves a gap of 16 before the text.
    Stretch(leadText->GetGameObject(), 34, 0, 0, 0);

    // The hero pictures.
    GameObject* hero = Node("HeroArea", body);
    // Vertical offsets count down from the top of the 1320 high card: hero 130 to 730, title 770
    // to 866, body 882 to 1052. The action button, placed from the bottom, starts at 1076.
    // Changing one height means moving its neighbours.
    Place(hero, {0.5f, 1}, {820, 600}, {0, -130}, {0.5f, 1});
    BuildHero(hero->GetTransform(), card, textures);

    Text* title = Label(body, card.Title, 66, kInk, TextAnchor::MiddleCenter, FontLibrary::kTitleFamily,
                        FontStyle::Bold);
    Place(title->GetGameObject(), {0.5f, 1}, {820, 96}, {0, -770}, {0.5f, 1});
    Text* text = Label(body, card.Body, 38, kMuted, TextAnchor::UpperCenter);
    text->SetLineSpacing(1.15f);
    Place(text->GetGameObject(), {0.5f, 1}, {760, 170}, {0, -882}, {0.5f, 1});

    auto* screen = root->AddComponent<HouseAdScreen>();
    screen->_format = format;
    screen->_timing = timing;
    screen->_callbacks = std::move(callbacks);
    screen->_card = card;
    screen->_group = group;
    screen->_cardTransform = cardObject->GetTransform();
    // The click handlers capture this reference and not the raw pointer, so a press that arrives
    // after the screen is gone finds null and does nothing.
    Engine::WeakRef<HouseAdScreen> weak = screen;

    if (rewarded) {
        // The countdown: a ring that empties, the seconds inside, a line under it.
        GameObject* dial = Node("Countdown", body);
        // Dial and caption sit side by side around the card's centre line: the dial spans -325 to
        // -175 and the caption -140 to 330, a gap of 35.
        Place(dial, {0.5f, 0}, {150, 150}, {-250, 70}, {0.5f, 0});
        auto* track = dial->AddComponent<Image>();
        track->SetSprite(ProceduralSprites::Ring(300, 30));
        track->SetColor(kTrack);
        GameObject* fill = Node("Fill", dial->GetTransform());
        Stretch(fill);
        auto* fillImage = fill->AddComponent<Image>();
        fillImage->SetSprite(ProceduralSprites::Ring(300, 30));
        fillImage->SetType(Image::Type::Filled);
        fillImage->SetFillMethod(Image::FillMethod::Radial360);
        fillImage->SetFillOrigin(2);
        fillImage->SetFillAmount(1);
        fillImage->SetColor(kMustard);
        // Rounded up, so 4.2 seconds read as 5 and the number reaches 0 only when no time is left.
        Text* seconds = Label(dial->GetTransform(), std::to_string(static_cast<int>(std::ceil(timing.RewardSeconds))),
                              52, kInk, TextAnchor::MiddleCenter, FontLibrary::kDefaultFamily, FontStyle::Bold);
        Stretch(seconds->GetGameObject());
        Text* caption = Label(body, "Watch to the end to earn your reward.", 36, kInk, TextAnchor::MiddleLeft);
        caption->SetLineSpacing(1.1f);
        Place(caption->GetGameObject(), {0.5f, 0}, {470, 150}, {95, 70}, {0.5f, 0});
        // These three are set for the rewarded format alone; Step touches them only in its
        // rewarded branch.
        screen->_ringFill = fillImage;
        screen->_ringText = seconds;
        screen->_caption = caption;
    } else {
        bool promo = card.CardKind == HouseAdCard::Kind::CrossPromo;
        GameObject* action = PillButton("AdActionButton", body, card.Action, promo ? kIconDownload : kIconPlay,
                                        promo ? kSage : kAccent, 44);
        Place(action, {0.5f, 0}, {560, 124}, {0, 120}, {0.5f, 0});
        (void)action->GetComponent<Button>()->EventOnClick.Subscribe([weak] {
            HouseAdScreen* self = weak.Get();
            if (!self) return;
            // Copied before the callback runs, so the test below does not depend on the card still
            // being there. The callback is called for an empty link too; with a non-empty link
            // this handler leaves the screen open.
            std::string link = self->_card.Link;
            if (self->_callbacks.OnAction) self->_callbacks.OnAction(link);
            // A card of our own library has nowhere to go but back to the game.
            if (link.empty()) self->Close();
        });
    }

    // The close button, top right; before it may be pressed a small count stands in its place.
    GameObject* close = Node("AdCloseButton", body);
    Place(close, {1, 1}, {92, 92}, {-40, -36}, {1, 1});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->SetSprite(ProceduralSprites::Circle(184));
    closeImage->SetColor(kTrack);
    close->AddComponent<Button>();
    Icon(close->GetTransform(), kIconClose, 40, kInk);
    (void)close->GetComponent<Button>()->EventOnClick.Subscribe([weak] {
        if (HouseAdScreen* self = weak.Get()) self->Close();
    });
    screen->_closeButton = close;
    // A rewarded screen keeps its close button from the start. Closing it early ends with OnClosed
    // and without OnRewardEarned, because Step does nothing once the screen is closed.
    if (!rewarded) {
        close->SetActive(false);
        GameObject* wait = Node("CloseCountdown", body);
        // Same anchor, size, offset and pivot as the close button, so the swap in Step happens in
        // place. Keep the two in line.
        Place(wait, {1, 1}, {92, 92}, {-40, -36}, {1, 1});
        auto* ring = wait->AddComponent<Image>();
        ring->SetSprite(ProceduralSprites::Ring(184, 10));
        ring->SetColor(kTrack);
        ring->SetRaycastTarget(false);
        Text* count = Label(wait->GetTransform(), "", 36, kMuted, TextAnchor::MiddleCenter,
                            FontLibrary::kDefaultFamily, FontStyle::Bold);
        Stretch(count->GetGameObject());
        screen->_closeCountdown = wait;
        screen->_closeCountdownText = count;
    }
    // Sets alpha, scale and count text before the first frame. With a close delay of 0 the button
    // appears at once; with a reward time of 0 OnRewardEarned already runs here, before the caller
    // has received the screen pointer.
    screen->Step(0);
    return screen;
}

// Reads the button's own active flag, with no separate state to keep in step; a button that is
// gone counts as not shown.
bool HouseAdScreen::CloseButtonShown() const {
    GameObject* close = _closeButton.Get();
    return close && close->ActiveSelf();
}

// Answers for the reward countdown, not for the close delay: other formats get 0 even while their
// close button is still hidden. The clamp keeps it from going negative after the end.
float HouseAdScreen::RemainingSeconds() const {
    if (_format != AdFormat::Rewarded) return 0;
    return std::max(0.0f, _timing.RewardSeconds - _elapsed);
}

// Works once; later calls return at the flag, which is set before anything else so that a call
// made from within the callback is ignored. OnClosed is moved to a local first because _callbacks
// is emptied, and it runs last, after the destruction has been requested, so no member is used
// after it.
void HouseAdScreen::Close() {
    if (_closed) return;
    _closed = true;
    auto onClosed = std::move(_callbacks.OnClosed);
    _callbacks = {};
    Engine::Object::Destroy(GetGameObject());
    if (onClosed) onClosed();
}

// Uses unscaled frame time, so the game's time scale does not slow or stop the countdowns.
void HouseAdScreen::Update() { Step(Engine::Time::unscaledDeltaTime()); }

// Advances the screen by dt seconds. State is derived from the total _elapsed and not from the
// single step, so a long frame lands on the same values as several short ones.
void HouseAdScreen::Step(float dt) {
    if (_closed) return;
    _elapsed += dt;
    // Fade in and settle from slightly small, easing out.
    float t = std::min(1.0f, _elapsed / 0.3f);
    // Quadratic ease-out: halfway through the 0.3 seconds t is 0.5 and eased is 0.75, giving a
    // scale of 0.985. Since t is capped at 1, alpha and scale then rest at 1.
    float eased = 1 - (1 - t) * (1 - t);
    if (auto* group = _group.Get()) group->SetAlpha(eased);
    if (auto* card = _cardTransform.Get()) {
        float s = 0.94f + 0.06f * eased;
        card->SetLocalScale({s, s, 1});
    }

    if (_format == AdFormat::Rewarded) {
        float remaining = RemainingSeconds();
        if (auto* fill = _ringFill.Get()) fill->SetFillAmount(remaining / std::max(0.001f, _timing.RewardSeconds));
        // Once the reward is earned this label holds the check mark in the icon font, so the
        // number must no longer be written to it.
        if (!_rewardEarned) {
            if (auto* text = _ringText.Get()) text->SetText(std::to_string(static_cast<int>(std::ceil(remaining))));
        }
        if (!_rewardEarned && remaining <= 0) {
            // Set before the callback, so the reward is reported once however many steps follow.
            _rewardEarned = true;
            if (auto* text = _ringText.Get()) {
                text->SetFont(FontLibrary::Get(FontLibrary::kIconFamily));
                text->SetText(Utf8(kIconCheck));
                text->SetColor(kSage);
            }
            if (auto* fill = _ringFill.Get()) {
                fill->SetFillAmount(1);
                fill->SetColor(kSage);
            }
            if (auto* caption = _caption.Get())
                caption->SetText("Reward earned!\n<size=30>Close whenever you like.</size>");
            // Comes last in this branch, after the widgets have been updated, so the callback may
            // close the screen without later code here touching it.
            if (_callbacks.OnRewardEarned) _callbacks.OnRewardEarned();
        }
        return;
    }
    // With a delay of 5 and 3.2 seconds elapsed, 1.8 remain and the label shows 2. The lower bound
    // of 1 keeps it from showing 0 or a negative number in the step that hides it.
    float wait = _timing.CloseDelaySeconds - _elapsed;
    if (auto* count = _closeCountdownText.Get())
        count->SetText(std::to_string(std::max(1, static_cast<int>(std::ceil(wait)))));
    if (wait <= 0) {
        // The active checks limit the swap to the first step after the delay; later steps find it
        // already done.
        if (auto* close = _closeButton.Get(); close && !close->ActiveSelf()) close->SetActive(true);
        if (auto* countdown = _closeCountdown.Get(); countdown && countdown->ActiveSelf()) countdown->SetActive(false);
    }
}

// Builds the lasting parts of the strip, its shadow, surface and button, and then asks for the
// first card. The button sits on the surface, outside the content row, so it survives each card
// change.
HouseBannerStrip* HouseBannerStrip::Build(Transform* parent, HouseAdTextures& textures, NextCard next,
                                          float rotateSeconds, Action onAction) {
    GameObject* root = Node("BannerAd", parent);
    auto* rt = root->GetRectTransform();
    // The anchors span the parent's full width and the bottom kScreenFraction of its height; with
    // both offsets zero the strip follows any change of the parent's size.
    rt->SetAnchors({0, 0}, {1, kScreenFraction});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    GameObject* shadow = Node("Shadow", root->GetTransform());
    // Negative insets let the shadow reach 40 units past the left and right edges, so its soft
    // ends fall outside the strip.
    Stretch(shadow, -40, 0, -40, -22);
    auto* shadowImage = shadow->AddComponent<Image>();
    shadowImage->SetSprite(ProceduralSprites::SoftShadow(8, 22));
    shadowImage->SetType(Image::Type::Sliced);
    shadowImage->SetColor(Color(0.24f, 0.18f, 0.12f, 0.10f));
    shadowImage->SetRaycastTarget(false);
    GameObject* surface = Node("Surface", root->GetTransform());
    Stretch(surface);
    surface->AddComponent<Image>()->SetColor(kCard);  // the whole strip takes the press

    auto* strip = root->AddComponent<HouseBannerStrip>();
    // Only the address is kept and each new card uses it, so the cache must outlive the strip.
    strip->_textures = &textures;
    strip->_next = std::move(next);
    strip->_rotateSeconds = rotateSeconds;
    strip->_onAction = std::move(onAction);
    auto* button = surface->AddComponent<Button>();
    Engine::WeakRef<HouseBannerStrip> weak = strip;
    (void)button->EventOnClick.Subscribe([weak] {
        // The link is read when the press happens, so this single subscription serves whichever
        // card is showing.
        if (HouseBannerStrip* self = weak.Get(); self && self->_onAction) self->_onAction(self->_link);
    });
    // Must follow the assignments above, because it calls _next and the card it shows loads its
    // picture through _textures.
    strip->Rotate();
    return strip;
}

// Restarts the display time and the fade, then shows the next card. Without a card source it
// returns before changing anything, which leaves the strip without content.
void HouseBannerStrip::Rotate() {
    if (!_next) return;
    _shownFor = 0;
    // Reset before ShowCard, which gives the new row its starting alpha from this value.
    _fade = 0;
    ShowCard(_next());
}

void HouseBannerStrip::ShowCard(const HouseAdCard& card) {
    // Removed at once and not at a later point, so the old and new rows do not exist together
    // under the strip.
    if (GameObject* old = _content.Get()) Engine::Object::DestroyImmediate(old);
    _title = card.Title;
    _link = card.Link;
    bool promo = card.CardKind == HouseAdCard::Kind::CrossPromo;

    // A row of the reference width, centred, with a little room above and below.
    GameObject* row = Node("Content", GetTransform());
    auto* rt = row->GetRectTransform();
    rt->SetAnchors({0.5f, 0}, {0.5f, 1});
    // The anchors meet horizontally and stretch vertically, so the width is a fixed 1020 while the
    // height is the strip's height less 24.
    rt->SetSizeDelta({1020, -24});
    _content = row;
    _contentGroup = row->AddComponent<CanvasGroup>();
    // Lets presses pass through the whole row, including the pill that looks like a button, to the
    // surface behind it, which holds the real one.
    _contentGroup->SetBlocksRaycasts(false);
    _contentGroup->SetAlpha(_fade);

    // The picture on the left: a square for a category, the app's banner for an app.
    GameObject* thumb = Node("Thumb", row->GetTransform());
    auto* trt = thumb->GetRectTransform();
    // The promo size of 236 x 118 has the 2:1 shape passed to FramedPicture below, and the other
    // size is square; change size and aspect together.
    float thumbWidth = promo ? 236 : 124;
    trt->SetAnchors({0, 0.5f}, {0, 0.5f});
    trt->SetPivot({0, 0.5f});
    trt->SetSizeDelta({thumbWidth, promo ? 118.0f : 124.0f});
    trt->SetAnchoredPosition({10, 0});
    Panel(thumb, kCloth, 22);
    auto texture = card.Pictures.empty() ? nullptr : _textures->Get(card.Pictures.front());
    FramedPicture(thumb->GetTransform(), texture, promo ? 2.0f : 1.0f, 6);
    GameObject* badge = Node("AdBadge", thumb->GetTransform());
    // The offset moves the badge 6 left of and 8 above the picture's top left corner. It is a
    // child of the thumb and not of the masked picture area, so the overhang is not clipped.
    Place(badge, {0, 1}, {54, 30}, {-6, 8}, {0, 1});
    Panel(badge, kMustard, 15);
    Text* ad = Label(badge->GetTransform(), "AD", 20, kInk, TextAnchor::MiddleCenter, FontLibrary::kDefaultFamily,
                     FontStyle::Bold);
    Stretch(ad->GetGameObject());

    // Left margin, picture and gap: 10 + 236 + 28 = 274 for an app, 10 + 124 + 28 = 162 otherwise.
    // Title and tagline share this edge.
    float textLeft = 10 + thumbWidth + 28;
    Text* title = Label(row->GetTransform(), card.Title, 42, kInk, TextAnchor::LowerLeft, FontLibrary::kTitleFamily,
                        FontStyle::Bold);
    // Title above the middle, tagline below it: at any strip height the two lines never meet.
    Stretch(title->GetGameObject(), textLeft, 0, 260, 4);
    // Raises the lower edge to the strip's middle plus 2. The tagline's upper edge is set to the
    // middle minus 2, so 4 units separate them.
    title->GetGameObject()->GetRectTransform()->SetAnchorMin({0, 0.5f});
    title->GetGameObject()->GetRectTransform()->SetOffsetMin({textLeft, 2});
    // For a category this is the fallback, used when the body has no space in it; the count is at
    // least 1 even without pictures.
    std::string tagline = card.CardKind == HouseAdCard::Kind::Category
                              ? std::to_string(std::max<std::size_t>(card.Pictures.size(), 1)) + "+ pictures to stitch"
                              : FirstSentence(card.Body);
    if (card.CardKind == HouseAdCard::Kind::Category) {
        // Takes the first word of the body as the count: \"250 flowers\" becomes \"250 pictures to
        // stitch\". The word is not checked to be a number, so a category's body has to begin with
        // its count.
        auto n = card.Body.find(' ');
        if (n != std::string::npos) tagline = card.Body.substr(0, n) + " pictures to stitch";
    }
    Text* line = Label(row->GetTransform(), tagline, 30, kMuted, TextAnchor::UpperLeft);
    // One line: what does not fit is cut, not drawn under the button.
    line->SetVerticalOverflow(VerticalWrapMode::Truncate);
    Stretch(line->GetGameObject(), textLeft, 4, 260, 0);
    line->GetGameObject()->GetRectTransform()->SetAnchorMax({1, 0.5f});
    line->GetGameObject()->GetRectTransform()->SetOffsetMax({-260, -2});

    GameObject* cta = Node("Action", row->GetTransform());
    auto* crt = cta->GetRectTransform();
    crt->SetAnchors({1, 0.5f}, {1, 0.5f});
    crt->SetPivot({1, 0.5f});
    // Button and margin take 220 + 10 = 230 from the right edge; the text's right inset of 260
    // leaves 30 between them. Widening the button means raising that inset in both lines.
    crt->SetSizeDelta({220, 86});
    crt->SetAnchoredPosition({-10, 0});
    Panel(cta, promo ? kSage : kAccent, 43);
    Text* ctaText = Label(cta->GetTransform(), promo ? "Get" : "Stitch", 36, Color::White(), TextAnchor::MiddleCenter,
                          FontLibrary::kDefaultFamily, FontStyle::Bold);
    Stretch(ctaText->GetGameObject());
}

// Adds the frame time to the display clock, fades the row in over 0.35 seconds, then checks for a
// change. The fade counts as part of the time a card is shown.
void HouseBannerStrip::Update() {
    float dt = Engine::Time::unscaledDeltaTime();
    _shownFor += dt;
    if (_fade < 1) {
        _fade = std::min(1.0f, _fade + dt / 0.35f);
        if (auto* group = _contentGroup.Get()) group->SetAlpha(_fade);
    }
    // A rotation time of 0 or less keeps the first card for good. Rotate sets the clock back to 0,
    // so any time beyond the limit is dropped, and a long frame advances by one card at most.
    if (_rotateSeconds > 0 && _shownFor >= _rotateSeconds) Rotate();
}

}  // namespace Platform::Ads
