#include "platform/engine/app/EngineDemo.h"

#include <cmath>
#include <cstdio>
#include <string>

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

namespace Engine {
namespace {

using namespace UI;
using UI::Image;  // the UI image, not the CPU picture

// A calm palette: cream paper, ink, and soft thread colours.
constexpr Color kPaper = Color::Hex(0xF6F1EA);
constexpr Color kInk = Color::Hex(0x3D3A4B);
constexpr Color kMuted = Color::Hex(0x8C8698);
constexpr Color kCard = Color::Hex(0xFFFFFF);
constexpr Color kCoral = Color::Hex(0xEE8C7A);
constexpr Color kSage = Color::Hex(0x86B49A);
constexpr Color kLavender = Color::Hex(0xA99BD6);
constexpr Color kMustard = Color::Hex(0xF0C260);
constexpr Color kSky = Color::Hex(0x84BEE3);
constexpr Color kRose = Color::Hex(0xE39AB8);
constexpr Color kThreads[] = {kCoral, kSage,  kLavender, kMustard, kSky,     kRose,     Color::Hex(0xC9A27E),
                              kSage,  kCoral, kSky,      kRose,    kMustard, kLavender, Color::Hex(0x9FA8B8)};

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// Font Awesome 4 code points.
constexpr char32_t kIconPlay = 0xF04B, kIconLightbulb = 0xF0EB, kIconGift = 0xF06B, kIconHeart = 0xF004,
                   kIconPaintBrush = 0xF1FC;

GameObject* Node(const char* name, Transform* parent) {
    return GameObject::CreateUI(name, parent);
}

void Stretch(GameObject* go, float left = 0, float bottom = 0, float right = 0, float top = 0) {
    RectTransform* rt = go->GetRectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({left, bottom});
    rt->SetOffsetMax({-right, -top});
}

void Preferred(GameObject* go, float width, float height) {
    auto* e = go->AddComponent<LayoutElement>();
    if (width >= 0) e->SetPreferredWidth(width);
    if (height >= 0) e->SetPreferredHeight(height);
}

Text* Label(Transform* parent, const std::string& text, int size, Color color,
            TextAnchor anchor = TextAnchor::MiddleLeft, std::string_view family = FontLibrary::kDefaultFamily,
            FontStyle style = FontStyle::Normal) {
    GameObject* go = Node("Label", parent);
    auto* t = go->AddComponent<Text>();
    t->SetFont(FontLibrary::Get(family));
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(anchor);
    t->SetFontStyle(style);
    t->SetText(text);
    t->SetRaycastTarget(false);
    return t;
}

Image* Panel(GameObject* go, Color color, int radius) {
    auto* image = go->AddComponent<Image>();
    image->SetSprite(ProceduralSprites::RoundedRect(radius));
    image->SetType(Image::Type::Sliced);
    image->SetColor(color);
    return image;
}

// A white card with a soft shadow and a small section title; returns the body.
Transform* Card(Transform* parent, const char* title, float height) {
    GameObject* card = Node(title, parent);
    Preferred(card, -1, height);
    GameObject* shadow = Node("Shadow", card->GetTransform());
    Stretch(shadow, -22, -28, -22, -16);
    auto* shadowImage = shadow->AddComponent<Image>();
    shadowImage->SetSprite(ProceduralSprites::SoftShadow(40, 24));
    shadowImage->SetType(Image::Type::Sliced);
    shadowImage->SetColor(Color(0.24f, 0.18f, 0.12f, 0.10f));
    shadowImage->SetRaycastTarget(false);
    GameObject* surface = Node("Surface", card->GetTransform());
    Stretch(surface);
    Panel(surface, kCard, 40);

    GameObject* heading = Node("Heading", card->GetTransform());
    RectTransform* h = heading->GetRectTransform();
    h->SetAnchors({0, 1}, {1, 1});
    h->SetPivot({0.5f, 1});
    h->SetSizeDelta({-88, 60});
    h->SetAnchoredPosition({0, -20});
    GameObject* dot = Node("Dot", heading->GetTransform());
    RectTransform* d = dot->GetRectTransform();
    d->SetAnchors({0, 0.5f}, {0, 0.5f});
    d->SetSizeDelta({16, 16});
    d->SetAnchoredPosition({8, 0});
    dot->AddComponent<Image>()->SetSprite(ProceduralSprites::Circle(32));
    dot->GetComponent<Image>()->SetColor(kCoral);
    Text* t = Label(heading->GetTransform(), title, 30, kMuted, TextAnchor::MiddleLeft, FontLibrary::kDefaultFamily,
                    FontStyle::Bold);
    Stretch(t->GetGameObject(), 34, 0, 0, 0);

    GameObject* body = Node("Body", card->GetTransform());
    Stretch(body, 44, 30, 44, 84);
    return body->GetTransform();
}

// The cloth the stitches sit on: a light weave with a hole at every cell corner, tiled once per cell.
std::shared_ptr<Texture2D> ClothTexture() {
    const int n = 16;
    auto t = Texture2D::Create(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float weave = ((x / 2 + y / 2) % 2 == 0) ? 0.985f : 0.955f;
            float dx = std::min(x, n - 1 - x) + 0.5f, dy = std::min(y, n - 1 - y) + 0.5f;
            float hole = std::sqrt(dx * dx + dy * dy) < 2.2f ? 0.80f : 1.0f;
            Color c = Color::Hex(0xF3E9DA) * (weave * hole);
            c.a = 1;
            t->SetPixel(x, y, c);
        }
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
            bool on = rows[h - 1 - y][x] == '#';
            t->SetPixel(x, y, on ? kCoral : Color::Clear());
        }
    t->SetFilterMode(FilterMode::Point);
    t->Apply();
    return t;
}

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
        float amount = 0.70f + 0.25f * std::sin(t * 0.8f);
        if (Image* image = _image.Get()) image->SetFillAmount(amount);
        if (Text* label = _label.Get())
            label->SetText(std::to_string(static_cast<int>(std::lround(amount * 100))) + "<size=30>%</size>");
    }

private:
    WeakRef<Image> _image;
    WeakRef<Text> _label;
};

// The drawable size and the frames per second, refreshed twice a second.
class FrameCounter : public Behaviour {
public:
    explicit FrameCounter(Text* label) : _label(label) {}

protected:
    void Start() override {
        _since = Time::unscaledTime();
        Show(-1);
    }
    void Update() override {
        ++_frames;
        double now = Time::unscaledTime();
        if (now - _since < 0.5) return;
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

void BuildTypeCard(Transform* body) {
    auto* column = body->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(8);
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
    add("A long sentence wraps inside its rectangle and stays centred, the way a quiet pattern settles row after row.",
        30, kMuted, FontLibrary::kDefaultFamily, FontStyle::Normal, TextAnchor::MiddleCenter, 80);

    GameObject* row = Node("Alignments", body);
    Preferred(row, -1, 40);
    auto* rowLayout = row->AddComponent<HorizontalLayoutGroup>();
    rowLayout->SetChildForceExpand(true, true);
    Label(row->GetTransform(), "left", 28, kMuted, TextAnchor::MiddleLeft);
    Label(row->GetTransform(), "centre", 28, kMuted, TextAnchor::MiddleCenter);
    Label(row->GetTransform(), "right", 28, kMuted, TextAnchor::MiddleRight);
}

void BuildSlicedCard(Transform* body) {
    auto* row = body->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(24);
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
        Panel(button, pill.color, 48);
        Text* icon = Label(button->GetTransform(), Utf8(pill.icon), 36, Color::White(), TextAnchor::MiddleCenter,
                           FontLibrary::kIconFamily);
        RectTransform* i = icon->GetRectTransform();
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
    fillImage->SetSprite(ProceduralSprites::Ring(300, 26));
    fillImage->SetType(Image::Type::Filled);
    fillImage->SetFillMethod(Image::FillMethod::Radial360);
    fillImage->SetFillOrigin(2);
    fillImage->SetFillAmount(0.7f);
    fillImage->SetColor(kMustard);
    Text* percent = Label(dial->GetTransform(), "70<size=30>%</size>", 40, kInk, TextAnchor::MiddleCenter,
                          FontLibrary::kDefaultFamily, FontStyle::Bold);
    Stretch(percent->GetGameObject());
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
    Stretch(window, 0, 46, 0, 0);
    Panel(window, Color::Hex(0xEADFCF), 28);
    GameObject* inner = Node("Inner", window->GetTransform());
    Stretch(inner, 8, 8, 8, 8);
    inner->AddComponent<RectMask>();
    // Cells of 14 units: the cloth repeats once per cell and the ten-cell heart covers 140.
    GameObject* cloth = Node("Tiles", inner->GetTransform());
    cloth->GetRectTransform()->SetSizeDelta({644, 644});
    auto* clothImage = cloth->AddComponent<RawImage>();
    clothImage->SetTexture(ClothTexture());
    clothImage->SetUvRect({0, 0, 46, 46});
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
    f->SetLocalRotation(14);
    frame->AddComponent<RectMask>();
    GameObject* stripes = Node("Stripes", frame->GetTransform());
    stripes->GetRectTransform()->SetSizeDelta({300, 300});
    auto* stripeImage = stripes->AddComponent<RawImage>();
    stripeImage->SetTexture(StripeTexture());
    stripeImage->SetUvRect({0, 0, 3, 1});
    stripes->AddComponent<Spinner>(12.0f);
    Text* caption2 = Label(right->GetTransform(), "rotated, stencil mask", 26, kMuted, TextAnchor::LowerCenter);
    Stretch(caption2->GetGameObject());
}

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
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.4f);
    auto* row = faded->AddComponent<HorizontalLayoutGroup>();
    row->SetSpacing(18);
    row->SetChildForceExpand(false, true);
    Text* icon = Label(faded->GetTransform(), Utf8(kIconHeart) + " " + Utf8(kIconPaintBrush), 40, kCoral,
                       TextAnchor::MiddleLeft, FontLibrary::kIconFamily);
    Preferred(icon->GetGameObject(), 110, -1);
    Text* text = Label(faded->GetTransform(), "this row sits in a canvas group at 40%", 34, kInk);
    Preferred(text->GetGameObject(), 760, -1);
}

}  // namespace

void EngineDemo::Build(Scene&, const Options& options) {
    using UI::Image;
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag(Camera::kMainCameraTag);
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetBackgroundColor(kPaper);
    cameraObject->GetTransform()->SetPosition({0, 0, -10});

    GameObject* canvasObject = GameObject::CreateUI("Canvas");
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    Transform* root = canvasObject->GetTransform();

    // A soft band of colour behind the header.
    GameObject* band = Node("Band", root);
    RectTransform* b = band->GetRectTransform();
    b->SetAnchors({0, 1}, {1, 1});
    b->SetPivot({0.5f, 1});
    b->SetSizeDelta({0, 300});
    band->AddComponent<Image>()->SetColor(Color::Hex(0xEFE5D8));

    // A column of the reference width, centred on wider screens.
    GameObject* content = Node("Content", root);
    RectTransform* c = content->GetRectTransform();
    c->SetAnchors({0.5f, 0}, {0.5f, 1});
    c->SetSizeDelta({960, -126});
    c->SetAnchoredPosition({0, 13});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetSpacing(26);
    column->SetChildForceExpand(true, false);

    GameObject* header = Node("Header", content->GetTransform());
    Preferred(header, -1, 140);
    Text* title = Label(header->GetTransform(), options.title, 84, kInk, TextAnchor::UpperLeft,
                        FontLibrary::kTitleFamily, FontStyle::Bold);
    Stretch(title->GetGameObject(), 4, 50, 0, 0);
    Text* subtitle = Label(header->GetTransform(), options.subtitle, 36, kMuted, TextAnchor::LowerLeft);
    Stretch(subtitle->GetGameObject(), 6, 0, 0, 0);

    BuildTypeCard(Card(content->GetTransform(), "TEXT", 434));
    BuildSlicedCard(Card(content->GetTransform(), "SLICED AND FILLED IMAGES", 246));
    BuildMaskCard(Card(content->GetTransform(), "TILES AND MASKS", 324));
    BuildLayoutCard(Card(content->GetTransform(), "GRID LAYOUT", 316));
    BuildGroupCard(Card(content->GetTransform(), "CANVAS GROUP", 164));

    Text* footer = Label(root, "", 26, kMuted, TextAnchor::MiddleCenter);
    RectTransform* fr = footer->GetRectTransform();
    fr->SetAnchors({0, 0}, {1, 0});
    fr->SetPivot({0.5f, 0});
    fr->SetSizeDelta({0, 60});
    fr->SetAnchoredPosition({0, 10});
    footer->GetGameObject()->AddComponent<FrameCounter>(footer);
}

}  // namespace Engine
