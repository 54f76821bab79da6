/*
 * Builds a two-tab demo scene entirely in code: a sampler page of cards and a page of interactive
 * widgets, drawn through one camera. TakeArguments picks the start page out of the argument list,
 * and Build reads it after making the camera, the two page canvases and the tab canvas above them.
 * Every tab is known by its position: AddTab registers it, its click handler carries the index,
 * and DemoTabs::Show activates that page while deactivating the other. Small behaviours animate
 * the sampler, holding weak references to the graphics they change.
 */
#include "platform/engine/app/EngineDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/app/demo/DemoKit.h"
#include "platform/engine/app/demo/InteractiveDemoPage.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/FontLibrary.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectMask.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VerticalLayoutGroup.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/HorizontalScrollSnap.h"

namespace Engine {
namespace {

using namespace UI;
using namespace Demo;
using UI::Image;  // the UI image, not the CPU picture

// One colour for each of the 14 swatches in BuildLayoutCard, written as the grid's two rows of
// seven. That loop indexes the array up to 13, so the two have to change together.
constexpr Color kThreads[] = {kCoral, kSage,  kLavender, kMustard, kSky,     kRose,     Color::Hex(0xC9A27E),
                              kSage,  kCoral, kSky,      kRose,    kMustard, kLavender, Color::Hex(0x9FA8B8)};

// Font Awesome 4 code points.
constexpr char32_t kIconPlay = 0xF04B, kIconLightbulb = 0xF0EB, kIconGift = 0xF06B, kIconHeart = 0xF004,
                   kIconPaintBrush = 0xF1FC;

// A negative size leaves that axis unset on the new LayoutElement, while zero is applied as a real
// size. Callers pass -1 for the axis the surrounding layout should decide.
void Preferred(GameObject* go, float width, float height) {
    auto* e = go->AddComponent<LayoutElement>();
    if (width >= 0) e->SetPreferredWidth(width);
    if (height >= 0) e->SetPreferredHeight(height);
}

// A white card with a soft shadow and a small section title; returns the body.
Transform* Card(Transform* parent, const char* title, float height) {
    // The card's height comes from its LayoutElement and its width from the column it is put in.
    // Shadow, surface, heading and body are created in drawing order, from back to front.
    GameObject* card = Node(title, parent);
    Preferred(card, -1, height);
    GameObject* shadow = Node("Shadow", card->GetTransform());
    // Negative insets let the shadow spill past the card, further below (28) than above (16), so
    // it seems to fall downwards.
    Stretch(shadow, -22, -28, -22, -16);
    auto* shadowImage = shadow->AddComponent<Image>();
    shadowImage->SetSprite(ProceduralSprites::SoftShadow(40, 24));
    shadowImage->SetType(Image::Type::Sliced);
    shadowImage->SetColor(Color(0.24f, 0.18f, 0.12f, 0.10f));
    // The shadow reaches beyond the card, so it must not catch presses meant for what lies around
    // it.
    shadowImage->SetRaycastTarget(false);
    GameObject* surface = Node("Surface", card->GetTransform());
    Stretch(surface);
    Panel(surface, kCard, 40);

    GameObject* heading = Node("Heading", card->GetTransform());
    RectTransform* h = heading->GetRectTransform();
    h->SetAnchors({0, 1}, {1, 1});
    h->SetPivot({0.5f, 1});
    // The anchors span the card's width, so -88 takes 44 units off either side and lines the
    // heading up with the body's side insets.
    h->SetSizeDelta({-88, 60});
    h->SetAnchoredPosition({0, -20});
    GameObject* dot = Node("Dot", heading->GetTransform());
    RectTransform* d = dot->GetRectTransform();
    d->SetAnchors({0, 0.5f}, {0, 0.5f});
    d->SetSizeDelta({16, 16});
    // The dot is 16 wide and centred at 8, so it covers 0 to 16 from the heading's left edge. The
    // title starts at 34, clear of it.
    d->SetAnchoredPosition({8, 0});
    dot->AddComponent<Image>()->SetSprite(ProceduralSprites::Circle(32));
    dot->GetComponent<Image>()->SetColor(kCoral);
    Text* t = Label(heading->GetTransform(), title, 30, kMuted, TextAnchor::MiddleLeft, FontLibrary::kDefaultFamily,
                    FontStyle::Bold);
    Stretch(t->GetGameObject(), 34, 0, 0, 0);

    GameObject* body = Node("Body", card->GetTransform());
    // The heading ends 80 units below the card's top edge (20 offset plus 60 height), so an inset
    // of 84 starts the body just under it. With the 30 below, a body is 114 units shorter than its
    // card, a figure the card heights in BuildSampler depend on.
    Stretch(body, 44, 30, 44, 84);
    return body->GetTransform();
}

// The cloth the stitches sit on: a light weave with a hole at every cell corner, tiled once per cell.
std::shared_ptr<Texture2D> ClothTexture() {
    const int n = 16;
    auto t = Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Halving the coordinates gives blocks of 2 by 2 texels that alternate between two
            // close shades like a checkerboard.
            float weave = ((x / 2 + y / 2) % 2 == 0) ? 0.985f : 0.955f;
            // Distances run from the texel's centre to the nearest edges, so dx and dy describe
            // the nearest corner. Texel (1,1) is at (1.5,1.5), distance 2.12, and is darkened;
            // (2,0) is at (2.5,0.5), distance 2.55, and is not. Four texels darken in each corner,
            // and when the texture repeats, four corners meet as one 4 by 4 hole.
            float dx = std::min(x, n - 1 - x) + 0.5f, dy = std::min(y, n - 1 - y) + 0.5f;
            float hole = std::sqrt(dx * dx + dy * dy) < 2.2f ? 0.80f : 1.0f;
            Color c = Color::Hex(0xF3E9DA) * (weave * hole);
            // Keeps the cloth opaque whatever the multiplication above did to alpha.
            c.a = 1;
            t->SetPixel(x, y, c);
        }
    // BuildMaskCard samples this texture 46 times across, far outside the 0 to 1 range, so it has
    // to repeat rather than clamp.
    t->SetWrapMode(TextureWrapMode::Repeat);
    t->SetFilterMode(FilterMode::Bilinear);
    t->Apply();
    return t;
}

// A small picture of stitched cells, one texel per cell, drawn with point sampling like a pattern.
std::shared_ptr<Texture2D> HeartPattern() {
    static const char* rows[] = {
        "..........", ".##....##.", "####..####", "##########", "##########",
        ".########.", "..######..", "...####...", "....##....", "..........",
    };
    const int w = 10, h = 10;
    auto t = Texture2D::Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The strings read from top to bottom while texel rows count from the bottom, hence
            // the flip: y = 0 takes rows[9] and y = 8 takes rows[1], the tops of the two lobes.
            // Empty cells are transparent so the cloth shows through.
            bool on = rows[h - 1 - y][x] == '#';
            t->SetPixel(x, y, on ? kCoral : Color::Clear());
        }
    // A texel is stretched over 14 units here, and point sampling keeps the cell edges hard
    // instead of blending neighbours.
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

// One texel high, with each colour filling two neighbouring texels: four bands per repeat,
// stretched vertically by the image that shows it. The colour list must hold n entries.
std::shared_ptr<Texture2D> StripeTexture() {
    const int n = 8;
    auto t = Texture2D::Create(n, 1);
    const Color colors[] = {kSky, kSky, kLavender, kLavender, kMustard, kMustard, kSage, kSage};
    for (int x = 0; x < n; ++x) t->SetPixel(x, 0, colors[x]);
    t->SetFilterMode(FilterMode::Point);
    t->SetWrapMode(TextureWrapMode::Repeat);
    t->Apply();
    return t;
}

// Slowly turns its object.
class Spinner : public Behaviour {
public:
    explicit Spinner(float degreesPerSecond) : _speed(degreesPerSecond) {}

protected:
    void Update() override {
        Transform* t = GetTransform();
        // Scaling by the frame's time makes the speed independent of the frame rate: at 12 degrees
        // per second a full turn takes 30 seconds.
        t->SetLocalRotation(t->LocalRotation() + _speed * Time::deltaTime());
    }

private:
    float _speed;
};

// Breathes a filled image between two amounts and shows the percentage.
class FillBreather : public Behaviour {
public:
    FillBreather(Image* image, Text* label) : _image(image), _label(label) {}

protected:
    void Update() override {
        float t = static_cast<float>(Time::time());
        // Swings between 0.45 and 0.95, one breath taking about 7.9 seconds (2 pi / 0.8). At time
        // zero it is 0.70, which matches the fill and the text that BuildSlicedCard sets up.
        float amount = 0.70f + 0.25f * std::sin(t * 0.8f);
        if (Image* image = _image.Get()) image->SetFillAmount(amount);
        if (Text* label = _label.Get())
            label->SetText(std::to_string(static_cast<int>(std::lround(amount * 100))) + "<size=30>%</size>");
    }

private:
    // Weak references, so an update after the image or label has been destroyed skips it instead
    // of touching a dead object.
    WeakRef<Image> _image;
    WeakRef<Text> _label;
};

// The drawable size and the frames per second, refreshed twice a second.
class FrameCounter : public Behaviour {
public:
    explicit FrameCounter(Text* label) : _label(label) {}

protected:
    void Start() override {
        // Unscaled time measures real frames per second even when the game's clock is slowed or
        // stopped.
        _since = Time::unscaledTime();
        // No rate has been measured yet; a negative value makes Show print the size alone.
        Show(-1);
    }
    void Update() override {
        ++_frames;
        double now = Time::unscaledTime();
        if (now - _since < 0.5) return;
        // Divides by the time that really passed, not by a flat half second: 31 frames in 0.52
        // seconds give 59.6, shown as 60. The check above guarantees a divisor of at least 0.5.
        Show(_frames / (now - _since));
        _since = now;
        _frames = 0;
    }

private:
    void Show(double fps) {
        char text[96];
        if (fps < 0) {
            std::snprintf(text, sizeof(text), "%d x %d px", Screen::Width(), Screen::Height());
        } else {
            std::snprintf(text, sizeof(text), "%d x %d px  \xC2\xB7  %.0f fps", Screen::Width(), Screen::Height(), fps);
        }
        if (Text* label = _label.Get()) label->SetText(text);
    }

    WeakRef<Text> _label;
    double _since = 0;
    int _frames = 0;
};

// The five rows take 64 + 48 + 54 + 80 + 40 = 286 units, and four gaps of 8 bring that to 318. The
// body of the 434-unit card is 320 tall, so a taller or extra row needs a taller card.
void BuildTypeCard(Transform* body) {
    auto* column = body->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(8);
    // Rows fill the width but keep the preferred heights given below; expanding vertically would
    // spread spare height among them.
    column->SetChildForceExpand(true, false);
    auto add = [&](const std::string& text, int size, Color color, std::string_view family, FontStyle style,
                   TextAnchor anchor, float height) {
        Text* t = Label(body, text, size, color, anchor, family, style);
        Preferred(t->GetGameObject(), -1, height);
        return t;
    };
    add("Headings in Comfortaa", 54, kInk, FontLibrary::kTitleFamily, FontStyle::Bold, TextAnchor::MiddleLeft, 64);
    add("Body text in Quicksand, set at 36 units", 36, kInk, FontLibrary::kDefaultFamily, FontStyle::Normal,
        TextAnchor::MiddleLeft, 48);
    add("Rich text: <b>bold</b>, <size=46>larger</size>, <color=#E07A5F>coral</color> and <color=#5E9C7C>sage</color>",
        32, kInk, FontLibrary::kDefaultFamily, FontStyle::Normal, TextAnchor::MiddleLeft, 54);
    // Wraps onto a second line at this size, hence a height well above that of the single lines.
    add("A long sentence wraps inside its rectangle and stays centred, the way a quiet pattern settles row after row.",
        30, kMuted, FontLibrary::kDefaultFamily, FontStyle::Normal, TextAnchor::MiddleCenter, 80);

    GameObject* row = Node("Alignments", body);
    Preferred(row, -1, 40);
    auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
    // The labels carry no preferred size and share the row between them, so each alignment shows
    // within its own part of the width.
    rowLayout->SetChildForceExpand(true, true);
    Label(row->GetTransform(), "left", 28, kMuted, TextAnchor::MiddleLeft);
    Label(row->GetTransform(), "centre", 28, kMuted, TextAnchor::MiddleCenter);
    Label(row->GetTransform(), "right", 28, kMuted, TextAnchor::MiddleRight);
}

void BuildSlicedCard(Transform* body) {
    auto* row = body->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(24);
    // Without expansion the pills stay 200 by 96 and the dial stays square, with spare width left
    // at the right.
    row->SetChildForceExpand(false, false);
    row->SetChildAlignment(TextAnchor::MiddleLeft);
    struct Pill {
        char32_t icon;
        const char* label;
        Color color;
    };
    const Pill pills[] = {{kIconPlay, "Play", kCoral}, {kIconLightbulb, "Hint", kSage}, {kIconGift, "Gift", kLavender}};
    for (const auto& pill : pills) {
        GameObject* button = Node(pill.label, body);
        Preferred(button, 200, 96);
        // 48 is half the pill's height, which rounds its ends completely.
        Panel(button, pill.color, 48);
        Text* icon = Label(button->GetTransform(), Utf8(pill.icon), 36, Color::White(), TextAnchor::MiddleCenter,
                           FontLibrary::kIconFamily);
        RectTransform* i = icon->GetRectTransform();
        // Pinned to the left edge over the full height. A width of 70 centred at 60 covers 25 to
        // 95, and the text begins at 96.
        i->SetAnchors({0, 0}, {0, 1});
        i->SetSizeDelta({70, 0});
        i->SetAnchoredPosition({60, 0});
        Text* text = Label(button->GetTransform(), pill.label, 36, Color::White(), TextAnchor::MiddleLeft,
                           FontLibrary::kDefaultFamily, FontStyle::Bold);
        Stretch(text->GetGameObject(), 96, 0, 10, 0);
    }

    // A radial fill over a faint ring, with its percentage inside.
    GameObject* dial = Node("Dial", body);
    Preferred(dial, 130, 130);
    auto* track = dial->AddComponent<Image>();
    track->SetSprite(ProceduralSprites::Ring(300, 26));
    track->SetColor(kMustard.WithAlpha(0.25f));
    GameObject* fill = Node("Fill", dial->GetTransform());
    Stretch(fill);
    auto* fillImage = fill->AddComponent<Image>();
    // The same ring as the track and the same rectangle, so the coloured arc lies exactly over the
    // faint one.
    fillImage->SetSprite(ProceduralSprites::Ring(300, 26));
    fillImage->SetType(Image::Type::Filled);
    fillImage->SetFillMethod(Image::FillMethod::Radial360);
    fillImage->SetFillOrigin(2);
    fillImage->SetFillAmount(0.7f);
    fillImage->SetColor(kMustard);
    Text* percent = Label(dial->GetTransform(), "70<size=30>%</size>", 40, kInk, TextAnchor::MiddleCenter,
                          FontLibrary::kDefaultFamily, FontStyle::Bold);
    Stretch(percent->GetGameObject());
    // Takes over the fill and the text from the first update on, replacing the starting values set
    // above.
    dial->AddComponent<FillBreather>(fillImage, percent);
}

void BuildMaskCard(Transform* body) {
    auto* row = body->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(40);
    row->SetChildForceExpand(false, true);

    // Left: stitched cells on tiled cloth, in a scissor mask that crops the cloth.
    GameObject* left = Node("Cloth", body);
    Preferred(left, 520, -1);
    GameObject* window = Node("Window", left->GetTransform());
    // The 46 units left free at the bottom hold the caption, which is a child of the outer node
    // and so lies outside the mask.
    Stretch(window, 0, 46, 0, 0);
    Panel(window, Color::Hex(0xEADFCF), 28);
    GameObject* inner = Node("Inner", window->GetTransform());
    Stretch(inner, 8, 8, 8, 8);
    inner->AddComponent<RectMask>();
    // Cells of 14 units: the cloth repeats once per cell and the ten-cell heart covers 140.
    GameObject* cloth = Node("Tiles", inner->GetTransform());
    // 644 is 46 cells of 14 units, matching the 46 repeats in the UV rectangle; change one and the
    // other must follow. Cloth and heart share a centre and both span an even number of cells (46
    // and 10), so the centre is a cell corner for both and the stitches land between the holes. An
    // odd count in either would shift them by half a cell.
    cloth->GetRectTransform()->SetSizeDelta({644, 644});
    auto* clothImage = cloth->AddComponent<RawImage>();
    clothImage->SetTexture(ClothTexture());
    clothImage->SetUvRect({0, 0, 46, 46});
    // Created after the cloth so that it draws on top of it.
    GameObject* heart = Node("Stitches", inner->GetTransform());
    heart->GetRectTransform()->SetSizeDelta({140, 140});
    heart->GetRectTransform()->SetAnchoredPosition({0, 0});
    auto* stitches = heart->AddComponent<RawImage>();
    stitches->SetTexture(HeartPattern());
    Text* caption = Label(left->GetTransform(), "tiled raw image, scissor mask", 26, kMuted, TextAnchor::LowerCenter);
    Stretch(caption->GetGameObject());

    // Right: stripes turning slowly inside a tilted mask, clipped by stencil.
    GameObject* right = Node("Tilted", body);
    Preferred(right, 340, -1);
    GameObject* frame = Node("Frame", right->GetTransform());
    RectTransform* f = frame->GetRectTransform();
    f->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    f->SetSizeDelta({170, 170});
    f->SetAnchoredPosition({0, 22});
    // The tilt is what calls for the stencil: a scissor rectangle follows the screen axes and
    // cannot cut along slanted edges.
    f->SetLocalRotation(14);
    frame->AddComponent<RectMask>();
    GameObject* stripes = Node("Stripes", frame->GetTransform());
    // The stripes turn while the mask stands still, so they must cover it at any angle. The mask's
    // half diagonal is about 120 units (170 x 1.414 / 2) and the stripes reach at least 150 from
    // their centre; a side below about 241 would show empty corners.
    stripes->GetRectTransform()->SetSizeDelta({300, 300});
    auto* stripeImage = stripes->AddComponent<RawImage>();
    stripeImage->SetTexture(StripeTexture());
    // Three repeats of four bands give 12 stripes of 25 units across the 300.
    stripeImage->SetUvRect({0, 0, 3, 1});
    stripes->AddComponent<Spinner>(12.0f);
    Text* caption2 = Label(right->GetTransform(), "rotated, stencil mask", 26, kMuted, TextAnchor::LowerCenter);
    Stretch(caption2->GetGameObject());
}

// Seven cells of 92 with six gaps of 34 make 848 units of the 872 wide body, and two rows with a
// gap of 16 make 200 of its 202 height. Larger cells or a third row would not fit the 316-unit
// card.
void BuildLayoutCard(Transform* body) {
    auto* grid = body->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->SetCellSize({92, 92});
    grid->SetSpacing({34, 16});
    grid->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 7);
    grid->SetChildAlignment(TextAnchor::MiddleCenter);
    for (int i = 0; i < 14; ++i) {
        GameObject* swatch = Node("Swatch", body);
        auto* disc = swatch->AddComponent<Image>();
        disc->SetSprite(ProceduralSprites::Circle(208));
        disc->SetColor(kThreads[i]);
        Text* number = Label(swatch->GetTransform(), std::to_string(i + 1), 34, Color::White(),
                             TextAnchor::MiddleCenter, FontLibrary::kDefaultFamily, FontStyle::Bold);
        Stretch(number->GetGameObject());
        // Marks the fourth swatch as an example of a selection. The ring extends 9 units past the
        // disc, less than the 16 between rows, so it stays clear of its neighbours.
        if (i == 3) {
            GameObject* ring = Node("Selected", swatch->GetTransform());
            Stretch(ring, -9, -9, -9, -9);
            auto* outline = ring->AddComponent<Image>();
            outline->SetSprite(ProceduralSprites::Ring(248, 10));
            outline->SetColor(kInk.WithAlpha(0.6f));
        }
    }
}

void BuildGroupCard(Transform* body) {
    auto* column = body->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(6);
    column->SetChildForceExpand(true, true);
    GameObject* faded = Node("Faded", body);
    // Set once on the parent, the alpha fades icons and text together while their own colours stay
    // opaque.
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.4f);
    auto* row = faded->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(18);
    row->SetChildForceExpand(false, true);
    // Both glyphs sit in one label because they come from the same icon family; the sentence
    // beside them needs a label of its own for the text font.
    Text* icon = Label(faded->GetTransform(), Utf8(kIconHeart) + " " + Utf8(kIconPaintBrush), 40, kCoral,
                       TextAnchor::MiddleLeft, FontLibrary::kIconFamily);
    Preferred(icon->GetGameObject(), 110, -1);
    Text* text = Label(faded->GetTransform(), "this row sits in a canvas group at 40%", 34, kInk);
    Preferred(text->GetGameObject(), 760, -1);
}

// The tab row's height in the sampler's reference units; the widget canvas
// works at two thirds of that scale (720 x 1280).
constexpr float kTabHeight = 132;
// Turns sampler units into widget units: the 132-unit tab row is 88 units tall on the widget
// canvas.
constexpr float kWidgetUnits = 720.0f / 1080.0f;

// Font Awesome 4 code points of the tabs.
constexpr char32_t kIconSwatches = 0xF1FC, kIconSliders = 0xF1DE;

// The references passed in are both 9:16 (1080 x 1920 and 720 x 1280), so the two scales keep the
// same ratio on any screen. kWidgetUnits relies on that; a reference of another shape would
// misplace the widgets against the tab row.
Canvas* MakeCanvas(const char* name, Camera* camera, Vector2 reference, int order) {
    GameObject* go = GameObject::CreateUI(name);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetSortingOrder(order);
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(reference);
    // Expand keeps the whole portrait column on tablets and landscape windows.
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    // Gives the canvas its own hit testing, without which its buttons would get no presses.
    go->AddComponent<GraphicRaycaster>();
    return canvas;
}

void BuildSampler(Transform* root, const EngineDemo::Options& options) {
    // A soft band of colour behind the header.
    GameObject* band = Node("Band", root);
    RectTransform* b = band->GetRectTransform();
    b->SetAnchors({0, 1}, {1, 1});
    b->SetPivot({0.5f, 1});
    b->SetSizeDelta({0, 300});
    band->AddComponent<Image>()->SetColor(Color::Hex(0xEFE5D8));

    // A column of the reference width, centred on wider screens, above the tab row.
    GameObject* content = Node("Content", root);
    RectTransform* c = content->GetRectTransform();
    c->SetAnchors({0.5f, 0}, {0.5f, 1});
    c->SetPivot({0.5f, 1});
    // The anchors span the full height, so the negative value subtracts 44 above, 132 for the tabs
    // and a gap of 24, 200 in all. At the reference height of 1920 the column is 1720 tall and
    // ends 156 units above the bottom edge.
    c->SetSizeDelta({960, -(44 + kTabHeight + 24)});
    c->SetAnchoredPosition({0, -44});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(20);
    column->SetChildForceExpand(true, false);

    GameObject* header = Node("Header", content->GetTransform());
    Preferred(header, -1, 140);
    Text* title = Label(header->GetTransform(), options.title, 84, kInk, TextAnchor::UpperLeft,
                        FontLibrary::kTitleFamily, FontStyle::Bold);
    Stretch(title->GetGameObject(), 4, 50, 0, 0);
    Text* subtitle = Label(header->GetTransform(), options.subtitle, 36, kMuted, TextAnchor::LowerLeft);
    Stretch(subtitle->GetGameObject(), 6, 0, 0, 0);
    Text* counter = Label(header->GetTransform(), "", 26, kMuted, TextAnchor::UpperRight);
    Stretch(counter->GetGameObject(), 0, 0, 4, 14);
    // The label is created empty and gets its first text from the counter's Start.
    counter->GetGameObject()->AddComponent<FrameCounter>(counter);

    // Card makes the frame and returns the empty body, which the builder then fills with its own
    // layout group. The order of these calls is the order down the column.
    BuildTypeCard(Card(content->GetTransform(), "TEXT", 434));
    BuildSlicedCard(Card(content->GetTransform(), "SLICED AND FILLED IMAGES", 246));
    BuildMaskCard(Card(content->GetTransform(), "TILES AND MASKS", 324));
    BuildLayoutCard(Card(content->GetTransform(), "GRID LAYOUT", 316));
    BuildGroupCard(Card(content->GetTransform(), "CANVAS GROUP", 164));
}

// The widgets in a portrait column of 720 units, centred, above the tab row.
GameObject* BuildWidgets(Transform* root) {
    GameObject* back = Node("Background", root);
    Stretch(back);
    // Covers the whole canvas, so wide screens show this colour beside the 720-unit column too.
    back->AddComponent<Image>()->SetColor(kBackground);
    GameObject* column = Node("Column", root);
    RectTransform* c = column->GetRectTransform();
    c->SetAnchors({0.5f, 0}, {0.5f, 1});
    c->SetPivot({0.5f, 0});
    // Shortened by the 88 units of the tab row and raised by the same amount from a bottom pivot,
    // so the top edge stays at the top of the canvas.
    c->SetSizeDelta({720, -kTabHeight * kWidgetUnits});
    c->SetAnchoredPosition({0, kTabHeight * kWidgetUnits});
    return Demo::InteractiveDemoPage::Build(column->GetTransform());
}

// The row of tabs at the bottom: each shows one canvas and hides the others.
class DemoTabs : public Behaviour {
public:
    // Tabs change only through Show, so the component needs no per-frame calls.
    DemoTabs() { SetReceivesFrameCalls(false); }

    // The position in the list is the tab's index, so tabs have to be added in the order of the
    // indices given to AddTab.
    void Add(GameObject* page, Image* pill, Text* icon, Text* label) { _tabs.push_back({page, pill, icon, label}); }
    // Restyles every tab, not just the two that change, so it is correct from any earlier state,
    // including the first call. An index outside the list deactivates all pages.
    void Show(int index) {
        for (int i = 0; i < static_cast<int>(_tabs.size()); ++i) {
            Tab& tab = _tabs[static_cast<std::size_t>(i)];
            bool current = i == index;
            if (GameObject* page = tab.page.Get()) page->SetActive(current);
            if (Image* pill = tab.pill.Get()) {
                // The button keeps its tint on top of the pill's own colour.
                auto* button = pill->GetGameObject()->GetComponent<Button>();
                // The Button is used unchecked because AddTab puts one on the pill before
                // registering it.
                button->SetTargetGraphic(nullptr);
                pill->SetColor(current ? kAccentSoft.WithAlpha(0.55f) : kCard);
                button->SetTargetGraphic(pill);
            }
            if (Text* icon = tab.icon.Get()) icon->SetColor(current ? kAccent : kMuted);
            if (Text* label = tab.label.Get()) {
                label->SetColor(current ? kAccent : kMuted);
                label->SetFontStyle(current ? FontStyle::Bold : FontStyle::Normal);
            }
        }
    }

private:
    struct Tab {
        // The pages live on other canvases and can be destroyed before the tab bar; Show then
        // skips them.
        WeakRef<GameObject> page;
        WeakRef<Image> pill;
        WeakRef<Text> icon;
        WeakRef<Text> label;
    };
    std::vector<Tab> _tabs;
};

DemoTabs* BuildTabs(Transform* root) {
    GameObject* bar = Node("Tabs", root);
    RectTransform* r = bar->GetRectTransform();
    r->SetAnchors({0, 0}, {1, 0});
    r->SetPivot({0.5f, 0});
    r->SetSizeDelta({0, kTabHeight});
    GameObject* shadow = Node("Shadow", bar->GetTransform());
    // Spills over the sides and the top but not below, where the bar meets the screen's edge.
    Stretch(shadow, -40, 0, -40, -24);
    auto* shadowImage = shadow->AddComponent<Image>();
    shadowImage->SetSprite(ProceduralSprites::SoftShadow(8, 24));
    shadowImage->SetType(Image::Type::Sliced);
    shadowImage->SetColor(Color(0.24f, 0.18f, 0.12f, 0.08f));
    shadowImage->SetRaycastTarget(false);
    GameObject* surface = Node("Surface", bar->GetTransform());
    Stretch(surface);
    surface->AddComponent<Image>()->SetColor(kCard);  // also keeps presses off the page below

    GameObject* row = Node("Row", bar->GetTransform());
    RectTransform* rr = row->GetRectTransform();
    rr->SetAnchors({0.5f, 0}, {0.5f, 1});
    // Leaves 104 of the bar's 132 units, 14 free above and below. AddTab's 52 is half of that, for
    // fully rounded pills.
    rr->SetSizeDelta({960, -28});
    auto* layout = row->AddComponent<HorizontalLayoutGroup>();
    layout->SetSpacing(24);
    layout->SetChildForceExpand(true, true);
    // Sits on the bar itself because AddTab looks for the row among this object's children.
    return bar->AddComponent<DemoTabs>();
}

void AddTab(DemoTabs* tabs, int index, char32_t glyph, const char* name, GameObject* page) {
    // Found by name, so it has to match the node made in BuildTabs.
    Transform* row = tabs->GetTransform()->Find("Row");
    Image* pill = Panel(name, row, kCard, 52);
    auto* button = pill->GetGameObject()->AddComponent<Button>();
    // Icon and name side by side, centred in the tab.
    GameObject* group = Node("Content", pill->GetTransform());
    RectTransform* g = group->GetRectTransform();
    g->SetSizeDelta({300, 76});
    Text* icon =
        Label(group->GetTransform(), Utf8(glyph), 38, kMuted, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
    RectTransform* i = icon->GetRectTransform();
    i->SetAnchors({0, 0}, {0, 1});
    i->SetPivot({0, 0.5f});
    i->SetSizeDelta({64, 0});
    Text* label = Label(group->GetTransform(), name, 36, kMuted, TextAnchor::MiddleLeft);
    // The icon takes the first 64 units and the name starts at 80, leaving a gap of 16.
    Stretch(label->GetGameObject(), 80, 0, 0, 0);
    tabs->Add(page, pill, icon, label);
    // A weak reference keeps the click handler from using the tab bar after it is destroyed; such
    // a click does nothing.
    WeakRef<DemoTabs> weak = tabs;
    (void)button->EventOnClick.Subscribe([weak, index] {
        if (DemoTabs* t = weak.Get()) t->Show(index);
    });
}

bool ParsePage(const std::string& text, int& page) {
    // At most three digits, so the value cannot pass 999 and the sum below cannot overflow.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char ch : text) {
        // Digits only: signs and spaces are refused, while leading zeros pass, so "002" gives 2.
        if (ch < '0' || ch > '9') return false;
        value = value * 10 + (ch - '0');
    }
    if (value < 1 || value > EngineDemo::kPageCount) return false;
    // Written only on success; a refused text leaves the caller's page as it was.
    page = value;
    return true;
}

}  // namespace

// Removes the page flag and its value from the arguments and keeps the others in order. If the
// flag is repeated, the last value wins. On failure the argument list is unchanged, though an
// earlier valid flag may already have set the page.
bool EngineDemo::TakeArguments(std::vector<std::string>& arguments, Options& options, std::string& error) {
    static const std::string kFlag = "--demo-page";
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        std::string value;
        if (a == kFlag) {
            if (i + 1 >= arguments.size()) {
                error = kFlag + " needs a page number from 1 to " + std::to_string(kPageCount);
                return false;
            }
            // Takes the next argument whatever it looks like and steps over it, so another flag in
            // that place is reported as a bad page number.
            value = arguments[++i];
        } else if (a.rfind(kFlag + "=", 0) == 0) {
            value = a.substr(kFlag.size() + 1);
        } else {
            rest.push_back(a);
            continue;
        }
        if (!ParsePage(value, options.page)) {
            error = kFlag + " wants a page number from 1 to " + std::to_string(kPageCount) + " (got '" + value + "')";
            return false;
        }
    }
    arguments = std::move(rest);
    return true;
}

void EngineDemo::Build(Scene&, const Options& options) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag(Camera::kMainCameraTag);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(kPaper);
    cameraObject->GetTransform()->SetPosition({0, 0, -10});

    Canvas* sampler = MakeCanvas("Sampler Canvas", camera, {1080, 1920}, 0);
    BuildSampler(sampler->GetTransform(), options);
    Canvas* widgets = MakeCanvas("Widgets Canvas", camera, {720, 1280}, 0);
    GameObject* widgetPage = BuildWidgets(widgets->GetTransform());
    // Sorting order 1 puts the tabs above both pages, which can share order 0 because Show leaves
    // only one of them active.
    Canvas* tabCanvas = MakeCanvas("Tab Canvas", camera, {1080, 1920}, 1);
    DemoTabs* tabs = BuildTabs(tabCanvas->GetTransform());
    AddTab(tabs, 0, kIconSwatches, "Sampler", sampler->GetGameObject());
    AddTab(tabs, 1, kIconSliders, "Widgets", widgets->GetGameObject());

    // Pages 2 to 4 are the widget pager's pages.
    int page = std::clamp(options.page, 1, kPageCount);
    // Needs both tabs registered, and runs before the pager moves so that the widget canvas is
    // already active. Page 2 then means the pager's screen 0 and page 4 its screen 2.
    tabs->Show(page == 1 ? 0 : 1);
    if (page > 1)
        if (auto* pager = widgetPage->GetComponentInChildren<HorizontalScrollSnap>(true))
            pager->GoToScreen(page - 2, false);
}

}  // namespace Engine
