/*
 * Builds the loading window's object tree in code and registers it as a template, along with its
 * view and controller pair. BuildLoadingWindow makes the backdrop, the card with its caption, bar
 * and percent label, the row of dots and the retry button. It collects the pieces that change
 * later in a Parts struct and hands that to LoadingWindowView as its last step. Nothing here moves
 * the bar or the dots; the view does that from its model.
 */
#include "ui/screens/loading/LoadingTemplates.h"

#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/ProceduralSprites.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/Slider.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/WindowView.h"
#include "ui/screens/authentication/StartScreenArt.h"
#include "ui/screens/loading/LoadingWindowController.h"

namespace Game::Loading {

namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;
using Engine::Color;
using Engine::GameObject;
using Engine::Transform;

namespace {

// Indexed by the dot loop in BuildLoadingWindow, which runs to 5, so the two counts must stay
// equal.
constexpr Color kDots[] = {Color::Hex(0xEE8C7A), Color::Hex(0xF0C260), Kit::kSage, Color::Hex(0x84BEE3),
                           Kit::kLavender};

}  // namespace

GameObject* BuildLoadingWindow(Transform* parent) {
    GameObject* root = Kit::Node(std::string(ToString(WindowId::LoadingWindow)), parent);
    Kit::Stretch(root);
    StartScreenArt::Backdrop(root);
    auto* window = root->AddComponent<WindowView>();
    MetaEngine::ScreenAnimations::Attach(window, MetaEngine::ScreenAnimations::FadeIn(),
                                         MetaEngine::ScreenAnimations::FadeOut());
    Transform* rt = root->GetTransform();
    StartScreenArt::Title(rt);

    GameObject* card = Kit::Node("LoadingCard", rt);
    Kit::Place(card, {0.5f, 0.25f}, {880, 400});
    Kit::Shadow(card->GetTransform(), 56, 0.12f);
    Kit::Panel(card, Kit::kCard, 56);
    Transform* c = card->GetTransform();

    UI::Text* caption = Kit::Label(c, "Gathering your threads", 42, Kit::kInk, UI::TextAnchor::MiddleCenter,
                                   UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    Kit::Place(caption->GetGameObject(), {0.5f, 1.0f}, {800, 70}, {0, -80});

    // The bar: a soft track with a coral fill, not for touching.
    GameObject* trackObject = Kit::Node("ProgressSlider", c);
    // The track object carries the Slider too, and the fill is nested inside it through FillArea,
    // so moving or resizing this one object takes the whole bar along.
    Kit::Place(trackObject, {0.5f, 0.5f}, {700, 36}, {0, -10});
    UI::Image* track = Kit::Panel(trackObject, Kit::kTrack, 18);
    GameObject* fillArea = Kit::Node("FillArea", trackObject->GetTransform());
    Kit::Stretch(fillArea);
    GameObject* fillObject = Kit::Node("Fill", fillArea->GetTransform());
    UI::Image* fill = Kit::Panel(fillObject, Kit::kAccent, 18);
    fill->SetRaycastTarget(false);
    // A size delta of zero adds nothing to the anchored area, so the fill is just as large as its
    // anchors make it.
    fill->GetRectTransform()->SetSizeDelta({0, 0});
    auto* slider = trackObject->AddComponent<UI::Slider>();
    slider->SetTargetGraphic(track);
    // The same range as the model's Percent, so fractions go in unscaled and the view multiplies
    // by 100 for the label.
    slider->SetRange(0, 1);
    slider->SetFillRect(fill->GetRectTransform());
    slider->SetInteractable(false);
    // Making the slider non-interactable doesn't stop its graphic from catching touches, so the
    // track's raycast target is switched off too, as the fill's was.
    track->SetRaycastTarget(false);

    UI::Text* percent = Kit::Label(c, "0%", 34, Kit::kMuted, UI::TextAnchor::MiddleCenter,
                                   UI::FontLibrary::kDefaultFamily, UI::FontStyle::Bold);
    percent->GetGameObject()->SetName("PercentText");
    Kit::Place(percent->GetGameObject(), {0.5f, 0.0f}, {300, 60}, {0, 90});

    // Five thread dots under the card, breathing one after another.
    LoadingWindowView::Parts parts;
    GameObject* dots = Kit::Node("Dots", rt);
    // Shares the card's anchor: the card reaches 200 below it, so a centre at -270 puts the dots
    // 70 under the card's edge.
    Kit::Place(dots, {0.5f, 0.25f}, {400, 60}, {0, -270});
    for (int i = 0; i < 5; ++i) {
        GameObject* dot = Kit::Node("Dot", dots->GetTransform());
        // Centres the row on the middle dot: the offsets are -128, -64, 0, 64 and 128, which
        // leaves 36 between dots 28 wide.
        Kit::Place(dot, {0.5f, 0.5f}, {28, 28}, {(i - 2) * 64.0f, 0});
        auto* image = dot->AddComponent<UI::Image>();
        image->SetSprite(UI::ProceduralSprites::Circle(56));
        image->SetColor(kDots[i]);
        image->SetRaycastTarget(false);
        // The order of this list sets the order of the breathing, as the view delays each dot by
        // its index.
        parts.Dots.push_back(dot->GetTransform());
    }

    // Offered in the percent's place only when a start-up request failed: sends it again.
    UI::Button* retry = Kit::PillButton("RetryButton", c, "Try again", Kit::kAccent, Color::White(), 36, 44);
    // Overlaps the percent label, so the two must not show together; the view switches one off as
    // it switches the other on.
    Kit::Place(retry->GetGameObject(), {0.5f, 0.0f}, {380, 88}, {0, 86});

    auto* view = root->AddComponent<LoadingWindowView>();
    parts.Slider = slider;
    parts.PercentText = percent;
    parts.RetryButton = retry;
    // Comes once all the pieces exist: SetParts hides the retry button, subscribes to its click
    // and sets the bar and label to 0.
    view->SetParts(parts);
    return root;
}

void RegisterLoadingTemplate() {
    // Registers the function, not a built window, under the same name that the root object gets.
    Engine::AssetCatalog::RegisterTemplate(std::string(ToString(WindowId::LoadingWindow)), BuildLoadingWindow);
}

void RegisterLoadingModules(MetaEngine::ModuleManager& moduleManager) {
    moduleManager.Register<LoadingWindowView, LoadingWindowController>();
}

}  // namespace Game::Loading
