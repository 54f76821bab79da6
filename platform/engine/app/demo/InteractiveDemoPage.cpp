/*
 * Builds a whole widget page in code and wires its events. Build makes the root with its
 * background and one AudioSource, then hands that source to the helpers that make buttons, so the
 * click sounds share it. Each page is added to the pager and filled before the pager is
 * initialized, and only then are the dots drawn from its current page. Pager and dots drive each
 * other: a dot asks the pager to move, and the pager's page event redraws the dots. The popup is
 * built last and stays inactive until OpenPopup finds it by name under the root. Handlers that
 * reach the root, the pager or the popup hold weak references and do nothing once the target is
 * gone.
 */
#include "platform/engine/app/demo/InteractiveDemoPage.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/app/demo/DemoKit.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/animation/Animator.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollDragHandoff.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "platform/engine/ui/widgets/Toggle.h"
#include "platform/engine/ui/widgets/WidgetFactory.h"
#include "platform/tween/TweenManager.h"

namespace Engine::Demo {
namespace {

using UI::Image;

// Handlers live as long as the widget whose event they listen to; the handle is not needed.
void Keep(const DisposablePtr&) {}

// A label over the whole of its parent; titles in the rounded title face.
UI::Text* FillLabel(Transform* parent, const std::string& text, int size, Color color,
                    UI::TextAnchor anchor = UI::TextAnchor::MiddleLeft, bool title = false) {
    UI::Text* label = Label(parent, text, size, color, anchor,
                            title ? UI::FontLibrary::kTitleFamily : UI::FontLibrary::kDefaultFamily);
    label->GetRectTransform()->FillParent();
    return label;
}

// Placed by its top edge inside a column: x inset on both sides, `top` from the parent's top.
void Row(RectTransform* rt, float top, float height, float inset = 40) {
    // Anchoring to the parent's top edge with the pivot on the row's own top edge lets `top` be
    // measured downwards, hence the minus sign below. With top 120, height 96 and inset 40, the
    // row runs from 120 to 216 and is 80 units narrower than its parent.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-2 * inset, height});
    rt->SetAnchoredPosition({0, -top});
}

// Synthesizes the click on the first call and returns the same shared clip afterwards, so no sound
// file is needed.
std::shared_ptr<AudioClip> ClickClip() {
    static std::shared_ptr<AudioClip> clip = [] {
        constexpr int kRate = 22050;
        // 22050 / 25 gives 882 samples, which is 40 ms of mono sound.
        std::vector<std::int16_t> samples(kRate / 25);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            // The decay starts at 1 and is down to about 0.03 at 40 ms, so the clip ends almost
            // silent instead of cutting off with a pop.
            float envelope = std::exp(-t * 90.0f);
            // The peak of 6000 stays far inside the 16-bit range, so the cast cannot overflow.
            samples[i] = static_cast<std::int16_t>(6000.0f * envelope * std::sin(t * 2 * 3.14159f * 880.0f));
        }
        return AudioClip::Create("click", samples, 1, kRate);
    }();
    return clip;
}

// The button component sits on the panel itself, so callers place the button through its own
// RectTransform. The click sound is subscribed here, and callers add their action as a second
// handler on the same event.
UI::Button* MakeButton(Transform* parent, const std::string& text, bool primary, AudioSource* audio) {
    Image* back = Panel("Button " + text, parent, primary ? kAccent : kAccentSoft, 28);
    auto* button = back->GetGameObject()->AddComponent<UI::Button>();
    FillLabel(back->GetTransform(), text, 30, primary ? Color::White() : kAccent, UI::TextAnchor::MiddleCenter);
    // A null, inactive or disabled source makes the button silent, while its other handlers are
    // unaffected.
    Keep(button->EventOnClick.Subscribe([audio] {
        if (audio && audio->IsActiveAndEnabled()) audio->PlayOneShot(ClickClip(), 0.6f);
    }));
    return button;
}

// Returns the toggle, which lives on the track and not on the row. A caller that wants to place
// the whole switch has to go up one parent from the toggle.
UI::Toggle* MakeSwitch(Transform* parent, const std::string& text, bool on) {
    GameObject* row = Node("Switch " + text, parent);
    FillLabel(row->GetTransform(), text, 30, kInk);
    Image* track = Panel("Track", row->GetTransform(), kTrack, 24);
    auto* trt = track->GetRectTransform();
    // Anchor and pivot are both at the right middle, so the track keeps to the row's right edge
    // whatever the row's width.
    trt->SetAnchors({1, 0.5f}, {1, 0.5f});
    trt->SetPivot({1, 0.5f});
    trt->SetSizeDelta({96, 52});
    // The off knob first, so the "on" fill covers it while on.
    Image* knobOff = Panel("KnobOff", track->GetTransform(), Color::White(), 20);
    knobOff->GetRectTransform()->SetAnchors({0, 0.5f}, {0, 0.5f});
    knobOff->GetRectTransform()->SetSizeDelta({40, 40});
    // Measured from the track's left end to the knob's centre, the 40-unit knob covers 6 to 46 of
    // the 96 units. The on knob mirrors this from the right end and covers 50 to 90.
    knobOff->GetRectTransform()->SetAnchoredPosition({26, 0});
    // The knobs and the fill ignore the pointer, so a press anywhere on the switch lands on the
    // track, where the toggle is.
    knobOff->SetRaycastTarget(false);
    Image* fill = Panel("On", track->GetTransform(), kTeal, 24);
    fill->GetRectTransform()->FillParent();
    fill->SetRaycastTarget(false);
    // This knob is a child of the fill, so the toggle needs just one check mark object to switch
    // both.
    Image* knobOn = Panel("Knob", fill->GetTransform(), Color::White(), 20);
    knobOn->GetRectTransform()->SetAnchors({1, 0.5f}, {1, 0.5f});
    knobOn->GetRectTransform()->SetSizeDelta({40, 40});
    knobOn->GetRectTransform()->SetAnchoredPosition({-26, 0});
    knobOn->SetRaycastTarget(false);
    auto* toggle = track->GetGameObject()->AddComponent<UI::Toggle>();
    toggle->SetCheckMark(fill->GetGameObject());
    toggle->SetIsOnWithoutNotify(on);
    toggle->SetCheckMark(fill->GetGameObject());
    return toggle;
}

// Builds a caption above a track and returns the slider, which sits on the track; the row to place
// is its parent. The fill and the handle each get an area of their own that spans the track, and
// the slider moves them inside it.
UI::Slider* MakeSlider(Transform* parent, const std::string& text, float min, float max, float value, bool whole) {
    GameObject* row = Node("Slider " + text, parent);
    UI::Text* caption = FillLabel(row->GetTransform(), text, 28, kInk, UI::TextAnchor::UpperLeft);
    Image* track = Panel("Track", row->GetTransform(), kTrack, 10);
    auto* trt = track->GetRectTransform();
    trt->SetAnchors({0, 0}, {1, 0});
    trt->SetPivot({0.5f, 0});
    // The track is 20 units short of the row at each end, which leaves room for most of the
    // handle's 22-unit radius at the extremes.
    trt->SetSizeDelta({-40, 20});
    trt->SetAnchoredPosition({0, 22});
    GameObject* fillArea = Node("Fill Area", track->GetTransform());
    fillArea->GetRectTransform()->FillParent();
    Image* fill = Panel("Fill", fillArea->GetTransform(), kAccent, 10);
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    fill->SetRaycastTarget(false);
    GameObject* handleArea = Node("Handle Area", track->GetTransform());
    handleArea->GetRectTransform()->FillParent();
    Image* handle = Panel("Handle", handleArea->GetTransform(), kAccent, 22);
    // The slider stretches the handle over the track's height (20); this makes it a 44 circle.
    handle->GetRectTransform()->SetSizeDelta({44, 24});
    Image* dot = Panel("Dot", handle->GetTransform(), Color::White(), 9);
    dot->GetRectTransform()->SetSizeDelta({18, 18});
    dot->SetRaycastTarget(false);
    auto* slider = track->GetGameObject()->AddComponent<UI::Slider>();
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetHandleRect(handle->GetRectTransform());
    // The range and the whole-number mode come before the value they apply to.
    slider->SetRange(min, max);
    slider->SetWholeNumbers(whole);
    slider->SetValueWithoutNotify(value);
    // Rewrites the caption from the fixed text and the current number, such as "Volume   70" for a
    // whole-number slider or "Zoom   1.25" for the other kind. The text is captured by copy
    // because the handler outlives this call.
    auto show = [caption, text, whole](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, whole ? "%.0f" : "%.2f", static_cast<double>(v));
        caption->SetText(text + "   " + buffer);
    };
    // The start value was set without notifying, so the caption is filled by hand once. Reading it
    // back from the slider shows the value the slider really holds.
    show(slider->Value());
    Keep(slider->EventOnValueChanged.Subscribe(show));
    return slider;
}

// Rows are placed by fixed offsets from the card's top, and nothing lays them out. The heading
// takes 36 to 86, the buttons 120 to 216 and 236 to 332, the switches 372 to 584, and the sliders
// 616 to 716 and 736 to 836. A new or taller row means shifting the ones below it.
GameObject* ControlsPage(Transform* page, AudioSource* audio, GameObject* root) {
    Image* card = Panel("Card", page, kCard, 36);
    card->GetRectTransform()->FillParent(24);
    Transform* c = card->GetTransform();
    GameObject* heading = Node("Heading", c);
    Row(heading->GetRectTransform(), 36, 50);
    FillLabel(heading->GetTransform(), "Controls", 38, kInk, UI::TextAnchor::MiddleLeft, true);

    UI::Button* open = MakeButton(c, "Open popup", true, audio);
    Row(open->GetRectTransform(), 120, 96);
    // `root` is the object whose child is the popup. The popup does not exist yet at this point,
    // so the handler looks it up through OpenPopup at click time.
    WeakRef<GameObject> weakRoot = root;
    Keep(open->EventOnClick.Subscribe([weakRoot] {
        if (GameObject* r = weakRoot.Get()) InteractiveDemoPage::OpenPopup(r);
    }));
    UI::Button* quiet = MakeButton(c, "A quieter button", false, audio);
    Row(quiet->GetRectTransform(), 236, 96);

    const char* names[] = {"Music", "Sounds", "Hints"};
    for (int i = 0; i < 3; ++i) {
        // Music and Sounds start on, Hints starts off.
        UI::Toggle* t = MakeSwitch(c, names[i], i != 2);
        // The toggle is on the track, so its parent is the row to place. The three rows start at
        // 372, 448 and 524, with 16 units between them.
        Row(t->GetTransform()->Parent()->GetGameObject()->GetRectTransform(), 372.0f + 76.0f * static_cast<float>(i),
            60);
    }
    UI::Slider* volume = MakeSlider(c, "Volume", 0, 100, 70, true);
    Row(volume->GetTransform()->Parent()->GetGameObject()->GetRectTransform(), 616, 100);
    UI::Slider* zoom = MakeSlider(c, "Zoom", 0.5f, 2.0f, 1.25f, false);
    Row(zoom->GetTransform()->Parent()->GetGameObject()->GetRectTransform(), 736, 100);
    return card->GetGameObject();
}

// Gives each index a fixed colour, so a card that scrolls away and returns looks the same.
// Neighbouring indices land far apart on the circle: index 0 gives h = 0, pure red, and index 1
// gives h = 3.71, x = 0.29, a blue {0, 0.29, 1}.
Color Swatch(int index) {
    // Soft colours walking round the hue circle.
    float h = std::fmod(static_cast<float>(index) * 0.61803f, 1.0f) * 6.0f;
    // x is the channel that rises or falls within a sixth of the circle: 0 at even values of h, 1
    // at odd ones. This keeps the colours continuous from one case to the next.
    float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    Color c;
    switch (static_cast<int>(h)) {
        case 0:
            c = {1, x, 0};
            break;
        case 1:
            c = {x, 1, 0};
            break;
        case 2:
            c = {0, 1, x};
            break;
        case 3:
            c = {0, x, 1};
            break;
        case 4:
            c = {x, 0, 1};
            break;
        default:
            c = {1, 0, x};
            break;
    }
    // Mixing 58% towards white makes the pure hue pastel, and the product then darkens it
    // slightly, blue the most. Red ends at about {0.96, 0.53, 0.52}.
    return Color::Lerp(c, Color::White(), 0.58f) * Color{0.96f, 0.92f, 0.9f, 1};
}

// The grid gets one card template and a callback that dresses a card for an index. The child names
// given in the template are the paths the callback looks up, so the two must be changed together.
void GridPage(Transform* page, GameObject* pager, AudioSource* audio) {
    UI::RecyclingGridView* grid = UI::WidgetFactory::CreateRecyclingGrid(page, "Grid");
    grid->GetRectTransform()->FillParent(8);
    auto* handoff = grid->GetGameObject()->AddComponent<UI::ScrollDragHandoff>();
    // The grid covers the page, so sideways drags that start on it have to be handed to the pager
    // to turn pages.
    handoff->SetParent(pager);
    grid->AddItemTemplate("DemoItem", [audio](Transform* parent) {
        Image* card = Panel("DemoItem", parent, kCard, 28);
        auto* button = card->GetGameObject()->AddComponent<UI::Button>();
        Keep(button->EventOnClick.Subscribe([audio] {
            if (audio && audio->IsActiveAndEnabled()) audio->PlayOneShot(ClickClip(), 0.4f);
        }));
        Image* swatch = Panel("Swatch", card->GetTransform(), Color::White(), 22);
        auto* srt = swatch->GetRectTransform();
        srt->SetAnchors({0, 0}, {1, 1});
        // In a 200 x 236 card this leaves a swatch of 172 x 166. The 56 units kept free below it
        // hold the 52-unit caption strip and a gap of 4.
        srt->SetOffsetMin({14, 56});
        srt->SetOffsetMax({-14, -14});
        swatch->SetRaycastTarget(false);
        GameObject* caption = Node("Caption", card->GetTransform());
        auto* crt = caption->GetRectTransform();
        crt->SetAnchors({0, 0}, {1, 0});
        crt->SetPivot({0.5f, 0});
        crt->SetSizeDelta({0, 52});
        FillLabel(caption->GetTransform(), "", 26, kMuted, UI::TextAnchor::MiddleCenter);
        return card->GetGameObject();
    });
    UI::GridSettings settings;
    // Three columns of 200 with two gaps of 20 take 640 units. The grid is inset by 8 on both
    // sides, so 704 of 720 remain, and half of the spare 64 is the left padding of 32.
    settings.columnCount = 3;
    settings.itemSize = {200, 236};
    settings.spacing = {20, 20};
    settings.paddingLeft = 32;  // three columns centred on the 720-unit page
    settings.paddingTop = 22;
    settings.paddingBottom = 22;
    grid->SetSettings(settings);
    // A card may come back from another index with its old look, so the callback must set
    // everything that depends on the index, here the colour and the caption. Indices start at 0
    // and captions at 1, from "No. 1" to "No. 500".
    grid->InitGridView(500, [](UI::RecyclingGridView& g, int index, int, int) {
        UI::GridItem* item = g.NewListViewItem("DemoItem");
        if (!item) return item;
        Transform* t = item->GetTransform();
        t->Find("Swatch")->GetGameObject()->GetComponent<Image>()->SetColor(Swatch(index));
        t->Find("Caption/Label")
            ->GetGameObject()
            ->GetComponent<UI::Text>()
            ->SetText("No. " + std::to_string(index + 1));
        return item;
    });
}

// Stacks the ten lines twice, the second set in another tint, to get a list longer than its view.
void ListPage(Transform* page, GameObject* pager) {
    Image* card = Panel("Card", page, kCard, 36);
    card->GetRectTransform()->FillParent(24);
    UI::ScrollView* list = UI::WidgetFactory::CreateScrollView(card->GetTransform(), "List", false, true);
    list->GetRectTransform()->FillParent(12);
    auto* handoff = list->GetGameObject()->AddComponent<UI::ScrollDragHandoff>();
    handoff->SetParent(pager);
    const char* lines[] = {"Drag sideways anywhere to turn the page.",
                           "Drag up and down to scroll this list.",
                           "The grid recycles its cards as it scrolls.",
                           "Flick a list and it glides to a stop.",
                           "Pull past an end and it springs back.",
                           "A sideways wheel turns the pages.",
                           "Buttons tint while pressed.",
                           "Switches and sliders keep their values.",
                           "The popup fades and bounces in.",
                           "Touch works as well as the mouse."};
    float y = 16;
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (const char* line : lines) {
            Image* row = Panel("Row", list->Content(), repeat % 2 ? Color::Hex(0xF7F1F8) : Color::Hex(0xF1F7F4), 20);
            Row(row->GetRectTransform(), y, 84, 16);
            GameObject* inset = Node("Inset", row->GetTransform());
            inset->GetRectTransform()->FillParent(24);
            FillLabel(inset->GetTransform(), line, 26, kInk);
            // A step of 100 for rows 84 high leaves gaps of 16.
            y += 100;
        }
    }
    // The content does not size itself to its rows, so its height is set here. Twenty rows bring y
    // to 2016 and the height to 2032, while the last row ends at 2000.
    list->Content()->SetSizeDelta({0, y + 16});
}

// Builds the popup once and leaves it inactive; opening and closing reuse the same object. Closing
// is handled here, opening in OpenPopup.
void BuildPopup(GameObject* root, AudioSource* audio) {
    GameObject* popup = Node("Popup", root->GetTransform());
    popup->GetRectTransform()->FillParent();
    auto* dim = popup->AddComponent<Image>();
    dim->SetColor(Color(0.16f, 0.14f, 0.2f, 0.45f));  // also blocks input to the page below
    Image* card = Panel("Card", popup->GetTransform(), kCard, 40);
    auto* crt = card->GetRectTransform();
    crt->SetSizeDelta({560, 420});
    GameObject* title = Node("Title", card->GetTransform());
    Row(title->GetRectTransform(), 48, 60);
    FillLabel(title->GetTransform(), "Hello there", 42, kInk, UI::TextAnchor::MiddleCenter, true);
    GameObject* body = Node("Body", card->GetTransform());
    Row(body->GetRectTransform(), 130, 120);
    FillLabel(body->GetTransform(), "This popup animated in with a fade and a little bounce.", 28, kMuted,
              UI::TextAnchor::MiddleCenter);
    UI::Button* close = MakeButton(card->GetTransform(), "Close", true, audio);
    Row(close->GetRectTransform(), 290, 92, 120);

    auto show = std::make_shared<UI::AnimationClip>("PopupShow");
    // The fade is done after 0.2 s while the card keeps growing until 0.35 s. OutBack runs past
    // the end value before settling, which makes the bounce.
    show->Fade("", 0.0f, 1.0f, 0, 0.2f).Scale("Card", 0.85f, 1.0f, 0, 0.35f, Platform::Ease::OutBack);
    auto hide = std::make_shared<UI::AnimationClip>("PopupClose");
    hide->Fade("", std::nullopt, 0.0f, 0, 0.18f).Scale("Card", std::nullopt, 0.9f, 0, 0.18f, Platform::Ease::InQuad);
    auto controller = std::make_shared<UI::AnimatorController>();
    // "Show" and "Close" are the trigger names sent by OpenPopup and the close handler. They are
    // separate from the clips' own names, and a rename has to be made in both places.
    controller->AddClip(show, "Show");
    controller->AddClip(hide, "Close");
    auto* animator = popup->AddComponent<UI::Animator>();
    animator->SetController(controller);
    // OpenPopup and the close handler both use this group and the animator without a null check,
    // so the popup must keep the two components.
    popup->AddComponent<UI::CanvasGroup>();

    WeakRef<GameObject> weak = popup;
    Keep(close->EventOnClick.Subscribe([weak, controller] {
        GameObject* p = weak.Get();
        if (!p) return;
        // Input is released before the fade starts, so the page below reacts at once and Close
        // cannot be pressed again while the popup disappears.
        p->GetComponent<UI::CanvasGroup>()->SetBlocksRaycasts(false);
        p->GetComponent<UI::Animator>()->SetTrigger("Close");
        // The delay is read from the clip, so deactivation follows if the clip's timing changes.
        // The popup has to stay active until then for the animation to be seen.
        float length = controller->ClipForTrigger("Close")->Length();
        Platform::TweenManager::Shared().DelayedCall(length, [weak] {
            if (GameObject* q = weak.Get()) q->SetActive(false);
        });
    }));
    popup->SetActive(false);
}

}  // namespace

// Expects the root returned by Build. A null page or one without a "Popup" child is ignored.
void InteractiveDemoPage::OpenPopup(GameObject* page) {
    if (!page) return;
    Transform* t = page->GetTransform()->Find("Popup");
    if (!t) return;
    GameObject* popup = t->GetGameObject();
    // As the last sibling the popup is drawn over everything else on the page.
    popup->GetTransform()->SetAsLastSibling();
    // Closing leaves the popup inactive and not blocking input, so both are undone before the
    // animation is triggered.
    popup->SetActive(true);
    popup->GetComponent<UI::CanvasGroup>()->SetBlocksRaycasts(true);
    popup->GetComponent<UI::Animator>()->SetTrigger("Show");
}

GameObject* InteractiveDemoPage::Build(Transform* parent) {
    GameObject* root = Node("Interactive Demo", parent);
    root->GetRectTransform()->FillParent();
    root->AddComponent<Image>()->SetColor(kBackground);
    auto* audio = root->AddComponent<AudioSource>();

    GameObject* header = Node("Header", root->GetTransform());
    Row(header->GetRectTransform(), 40, 70, 48);
    FillLabel(header->GetTransform(), "Quiltora widgets", 44, kInk, UI::TextAnchor::MiddleLeft, true);
    GameObject* sub = Node("Subtitle", root->GetTransform());
    Row(sub->GetRectTransform(), 110, 40, 48);
    FillLabel(sub->GetTransform(), "Swipe between the three pages", 26, kMuted);

    GameObject* body = Node("Body", root->GetTransform());
    auto* brt = body->GetRectTransform();
    brt->SetAnchors({0, 0}, {1, 1});
    // The body leaves 120 units for the dots at the bottom and 170 for the header and subtitle,
    // which end at 150. On a canvas 1280 high the pager gets 990.
    brt->SetOffsetMin({0, 120});
    brt->SetOffsetMax({0, -170});
    UI::HorizontalScrollSnap* pager = UI::WidgetFactory::CreateHorizontalScrollSnap(body->GetTransform(), "Pager");
    for (int i = 0; i < 3; ++i) {
        GameObject* page = Node("Page " + std::to_string(i + 1), nullptr);
        pager->AddChild(page);
        if (i == 0) ControlsPage(page->GetTransform(), audio, root);
        if (i == 1) GridPage(page->GetTransform(), pager->GetGameObject(), audio);
        if (i == 2) ListPage(page->GetTransform(), pager->GetGameObject());
    }
    // Runs after all three pages are in and before CurrentPage is read for the dots.
    pager->Initialize();

    // Page dots: the current one is long and coloured; a dot goes to its page.
    GameObject* dots = Node("Dots", root->GetTransform());
    auto* drt = dots->GetRectTransform();
    drt->SetAnchors({0.5f, 0}, {0.5f, 0});
    drt->SetSizeDelta({240, 60});
    drt->SetAnchoredPosition({0, 60});
    std::vector<Image*> dotImages;
    for (int i = 0; i < 3; ++i) {
        Image* dot = Panel("Dot", dots->GetTransform(), kTrack, 12);
        // Subtracting 1 centres the three dots, at -60, 0 and 60.
        dot->GetRectTransform()->SetAnchoredPosition({(static_cast<float>(i) - 1) * 60, 0});
        auto* button = dot->GetGameObject()->AddComponent<UI::Button>();
        WeakRef<UI::HorizontalScrollSnap> weakPager = pager;
        Keep(button->EventOnClick.Subscribe([weakPager, i] {
            if (auto* p = weakPager.Get()) p->GoToScreen(i);
        }));
        dotImages.push_back(dot);
    }
    // Redraws all the dots for the given page, so it needs no memory of the previous one. The
    // vector is copied into the handler because the local one ends with this call.
    auto showPage = [dotImages](int page) {
        for (int i = 0; i < static_cast<int>(dotImages.size()); ++i) {
            bool current = i == page;
            dotImages[static_cast<std::size_t>(i)]->GetRectTransform()->SetSizeDelta({current ? 48.0f : 24.0f, 24});
            auto* button = dotImages[static_cast<std::size_t>(i)]->GetGameObject()->GetComponent<UI::Button>();
            // The button tints its target graphic, so the image is detached while its colour
            // changes and attached again afterwards.
            button->SetTargetGraphic(nullptr);
            dotImages[static_cast<std::size_t>(i)]->SetColor(current ? kAccent : kTrack);
            button->SetTargetGraphic(dotImages[static_cast<std::size_t>(i)]);
        }
    };
    // The handler is subscribed after Initialize, so the first state has to be drawn by hand.
    showPage(pager->CurrentPage());
    Keep(pager->EventOnPageChanged.Subscribe(showPage));

    BuildPopup(root, audio);
    return root;
}

}  // namespace Engine::Demo
