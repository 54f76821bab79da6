/*
 * Builds the pattern settings window as a tree of scene objects and makes it known to the asset
 * catalog and the module manager. The builder lays out header, preview, settings card, play button
 * and cover from shared height constants, so the blocks stack without overlap, and calls MakeRow
 * once for each slider. It only creates and places things: slider ranges, label texts and the
 * preview picture come from the view, which receives its pointers through SetParts at the very
 * end, when the parts exist.
 */
#include "ui/screens/pattern_settings/PatternSettingsTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/RatioFitter.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/pattern_settings/PatternSettingsWindowController.h"
#include "ui/screens/pattern_settings/SliderReleaseWatcher.h"

namespace Game::PatternSettings {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;
using Engine::Vector2;

namespace {

constexpr char32_t kIconBack = 0xF053;     // chevron-left
constexpr char32_t kIconPalette = 0xF1FC;  // paint-brush
constexpr char32_t kIconContrast = 0xF042; // adjust
constexpr char32_t kIconPlay = 0xF04B;

constexpr float kRowHeight = 136;
constexpr float kCardPadding = 36;
// Three rows plus the padding above and below: 3 * 136 + 2 * 36 = 480. A fourth row needs the 3
// raised, or it would hang out below the card.
constexpr float kControlsHeight = 3 * kRowHeight + 2 * kCardPadding;
constexpr float kPlayHeight = 132;
constexpr float kBottomMargin = 64;
constexpr float kHeaderHeight = 170;

struct SliderRow {
    UI::Slider* slider = nullptr;
    UI::Text* label = nullptr;
};

// A row of the settings card: an icon and the label over a soft track with a
// thread-coloured fill and a round white handle.
SliderRow MakeRow(Transform* card, int index, const std::string& name, char32_t glyph, Color tint) {
    GameObject* row = Kit::Node(name + "Row", card);
    Engine::RectTransform* rt = row->GetRectTransform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-2 * kCardPadding - 8, kRowHeight});
    // Rows hang from the card's top edge, each one row height lower: index 2 starts at -36 - 2 *
    // 136 = -308 and ends at -444, which leaves the bottom padding of 36 in a card 480 high.
    rt->SetAnchoredPosition({0, -kCardPadding - index * kRowHeight});

    GameObject* badge = Kit::Node("Badge", row->GetTransform());
    Kit::Place(badge, {0, 1}, {56, 56}, {28, -34});
    Kit::Panel(badge, Color(tint.r, tint.g, tint.b, 0.22f), 28);
    UI::Text* icon = Kit::Icon(badge->GetTransform(), glyph, 28, tint);
    Kit::Stretch(icon->GetGameObject());

    // The text starts empty because the view writes it in UpdateLabels.
    UI::Text* label = Kit::Label(row->GetTransform(), "", 38, Kit::kInk, UI::TextAnchor::MiddleLeft,
                                 UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Engine::RectTransform* lrt = label->GetRectTransform();
    lrt->SetAnchors({0, 1}, {1, 1});
    lrt->SetPivot({0, 1});
    // With its left edge at 76 and a width 80 less than the row's, the label clears the 56 wide
    // badge and ends 4 short of the row's right edge.
    lrt->SetSizeDelta({-80, 64});
    lrt->SetAnchoredPosition({76, -2});

    GameObject* trackObject = Kit::Node(name, row->GetTransform());
    Engine::RectTransform* trt = trackObject->GetRectTransform();
    trt->SetAnchors({0, 0}, {1, 0});
    trt->SetPivot({0.5f, 0});
    trt->SetSizeDelta({-48, 20});
    trt->SetAnchoredPosition({0, 30});
    UI::Image* track = Kit::Panel(trackObject, Kit::kTrack, 10);
    // A finger-sized band around the thin track that catches presses for the slider.
    GameObject* hitArea = Kit::Node("HitArea", trackObject->GetTransform());
    // Negative insets grow the band past the track: 30 above and below make it 20 + 60 = 80 high,
    // and 24 at each side make up for the 48 by which the track is narrower than the row.
    Kit::Stretch(hitArea, -24, -30, -24, -30);
    hitArea->AddComponent<UI::Image>()->SetColor(Color(1, 1, 1, 0));

    GameObject* fillArea = Kit::Node("FillArea", trackObject->GetTransform());
    Kit::Stretch(fillArea);
    GameObject* fillObject = Kit::Node("Fill", fillArea->GetTransform());
    UI::Image* fill = Kit::Panel(fillObject, tint, 10);
    fill->SetRaycastTarget(false);
    fill->GetRectTransform()->SetSizeDelta({0, 0});

    GameObject* handleArea = Kit::Node("HandleArea", trackObject->GetTransform());
    Kit::Stretch(handleArea);
    GameObject* handleObject = Kit::Node("Handle", handleArea->GetTransform());
    // The slider stretches the handle over the track's 20; this makes it a 64 circle.
    handleObject->GetRectTransform()->SetSizeDelta({64, 44});
    // Shadow, knob and dot move with the handle.
    GameObject* shadow = Kit::Node("Shadow", handleObject->GetTransform());
    // Uneven insets push the shadow down: 20 below against 8 above, with 14 at both sides, so the
    // 64 handle gets a 92 by 92 shadow centred 6 lower.
    Kit::Stretch(shadow, -14, -20, -14, -8);
    auto* shade = shadow->AddComponent<UI::Image>();
    shade->SetSprite(UI::ProceduralSprites::SoftShadow(32, 16));
    shade->SetType(UI::Image::Type::Sliced);
    shade->SetColor(Color(0.24f, 0.18f, 0.12f, 0.22f));
    shade->SetRaycastTarget(false);
    GameObject* knob = Kit::Node("Knob", handleObject->GetTransform());
    Kit::Stretch(knob);
    // Corner radii of half the size make circles: 32 for the 64 knob, 13 for the 26 dot.
    Kit::Panel(knob, Kit::kCard, 32);
    GameObject* dot = Kit::Node("Dot", handleObject->GetTransform());
    Kit::Place(dot, {0.5f, 0.5f}, {26, 26});
    Kit::Panel(dot, tint, 13)->SetRaycastTarget(false);

    // The slider comes after the fill and the handle because it is given both rects to drive.
    auto* slider = trackObject->AddComponent<UI::Slider>();
    slider->SetTargetGraphic(track);
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetHandleRect(handleObject->GetRectTransform());
    // The view looks for this watcher on the slider's own object, so it must sit here and be added
    // before SetParts runs.
    trackObject->AddComponent<SliderReleaseWatcher>();
    return {slider, label};
}

}  // namespace

GameObject* BuildPatternSettingsWindow(Transform* parent) {
    // The same string is the template's key in RegisterPatternSettingsTemplate.
    GameObject* root = Kit::Node(std::string(ToString(WindowId::PatternSettingsWindow)), parent);
    Kit::Stretch(root);
    root->AddComponent<UI::Image>()->SetColor(Kit::kPaper);
    // Over the lobby, which stays beneath it for the way back.
    auto* window = root->AddComponent<WindowView>();
    window->SetIsPopup(true);
    MetaEngine::ScreenAnimations::Attach(window, MetaEngine::ScreenAnimations::FadeIn(),
                                         MetaEngine::ScreenAnimations::FadeOut());

    // Header: back and the title.
    GameObject* header = Kit::Node("Header", root->GetTransform());
    Engine::RectTransform* hrt = header->GetRectTransform();
    hrt->SetAnchors({0, 1}, {1, 1});
    hrt->SetPivot({0.5f, 1});
    hrt->SetSizeDelta({0, kHeaderHeight});
    UI::Button* back = Kit::IconButton("BackButton", header->GetTransform(), kIconBack, 100, Kit::kCard, Kit::kInk);
    Kit::Place(back->GetGameObject(), {0, 0.5f}, {100, 100}, {100, -6});
    Kit::Shadow(back->GetTransform(), 50, 0.10f);
    UI::Text* title = Kit::Label(header->GetTransform(), "Your new pattern", 54, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                 UI::FontLibrary::kTitleFamily, UI::FontStyle::Bold);
    Kit::Place(title->GetGameObject(), {0.5f, 0.5f}, {640, 90}, {0, -6});

    // The large live preview on a white card, the picture's aspect kept.
    const float previewBottom = kBottomMargin + kPlayHeight + 44 + kControlsHeight + 40;
    GameObject* previewCard = Kit::Node("PreviewCard", root->GetTransform());
    // Insets run left, bottom, right, top. The bottom one adds up to 64 + 132 + 44 + 480 + 40 =
    // 760, which is 40 above the settings card's top edge at 720; the top one leaves 10 under the
    // header.
    Kit::Stretch(previewCard, 48, previewBottom, 48, kHeaderHeight + 10);
    Kit::Shadow(previewCard->GetTransform(), 48, 0.12f);
    Kit::Panel(previewCard, Kit::kCard, 48);
    // The fitter sizes the preview against its parent, so the margin of 34 needs an object of its
    // own between the card and the picture.
    GameObject* previewArea = Kit::Node("PreviewArea", previewCard->GetTransform());
    Kit::Stretch(previewArea, 34, 34, 34, 34);
    GameObject* preview = Kit::Node("Preview", previewArea->GetTransform());
    Kit::Stretch(preview);
    auto* raw = preview->AddComponent<UI::RawImage>();
    raw->SetRaycastTarget(false);
    auto* fitter = preview->AddComponent<UI::RatioFitter>();
    fitter->SetAspectMode(UI::RatioFitter::AspectMode::FitInParent);

    // The settings card.
    GameObject* controls = Kit::Node("SettingsCard", root->GetTransform());
    Engine::RectTransform* crt = controls->GetRectTransform();
    crt->SetAnchors({0, 0}, {1, 0});
    crt->SetPivot({0.5f, 0});
    crt->SetSizeDelta({-96, kControlsHeight});
    crt->SetAnchoredPosition({0, kBottomMargin + kPlayHeight + 44});
    Kit::Shadow(controls->GetTransform(), 44, 0.10f);
    Kit::Panel(controls, Kit::kCard, 44);
    SliderRow size = MakeRow(controls->GetTransform(), 0, "SizeSlider", Kit::kIconTh, Kit::kSage);
    SliderRow colors = MakeRow(controls->GetTransform(), 1, "ColorsAmountSlider", kIconPalette, Kit::kAccent);
    SliderRow contrast = MakeRow(controls->GetTransform(), 2, "ContrastSlider", kIconContrast, Kit::kLavender);

    // Play.
    UI::Button* play = Kit::PillButton("PlayButton", root->GetTransform(), "Play", Kit::kAccent, Color::White(), 46, 66);
    // Placed by its centre, hence half the height: 64 + 66 = 130 keeps the lower edge on the
    // bottom margin.
    Kit::Place(play->GetGameObject(), {0.5f, 0}, {560, kPlayHeight}, {0, kBottomMargin + kPlayHeight / 2});
    Kit::Shadow(play->GetTransform(), 66, 0.16f);
    UI::Text* playIcon = Kit::Icon(play->GetTransform(), kIconPlay, 34, Color::White());
    Kit::Place(playIcon->GetGameObject(), {0, 0.5f}, {60, 60}, {86, 0});

    // While the pattern is saved: a soft cover that takes every tap.
    GameObject* blocker = Kit::Node("RaycastBlocker", root->GetTransform());
    // The cover is the root's last child, so it lies over the buttons and sliders; a control added
    // to the root after it would stay tappable during a save.
    Kit::Stretch(blocker);
    blocker->AddComponent<UI::Image>()->SetColor(Color::Hex(0xF6F1EA, 0.45f));

    auto* view = root->AddComponent<PatternSettingsWindowView>();
    PatternSettingsWindowView::Parts parts;
    parts.RawImage = raw;
    parts.AspectRatio = fitter;
    parts.PlayButton = play;
    parts.BackButton = back;
    parts.SizeSlider = size.slider;
    parts.ColorsAmountSlider = colors.slider;
    parts.ContrastSlider = contrast.slider;
    parts.SizeText = size.label;
    parts.ColorsText = colors.label;
    parts.ContrastText = contrast.label;
    parts.RaycastBlocker = blocker;
    // SetParts finds the release watchers, gives the sliders their first ranges and values and
    // switches the cover off, so it has to follow all the building above.
    view->SetParts(parts);
    return root;
}

void RegisterPatternSettingsTemplate() {
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::PatternSettingsWindow)),
                                           BuildPatternSettingsWindow);
}

void RegisterPatternSettingsModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<PatternSettingsWindowView, PatternSettingsWindowController>();
}

}  // namespace Game::PatternSettings
