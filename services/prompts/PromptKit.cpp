/*
 * Builds the pieces the prompts are assembled from: a dimmed full-screen canvas, a shadowed card
 * and a button with an optional icon. Each builder creates nodes under the given parent and
 * returns its outermost object, to which the caller adds content. Place and Shadow forward to the
 * shared builders, Shadow with a fixed tint.
 */
#include "services/prompts/PromptKit.h"

#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/Button.h"

namespace Game::PromptKit {

using namespace Engine;
using namespace Engine::UI;

void Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 offset, Vector2 pivot) {
    Builders::Place(go, anchor, size, offset, pivot);
}

void Shadow(Transform* parent, int radius, float spread, float drop) {
    Builders::DropShadow(parent, radius, spread, drop, Color(0.24f, 0.18f, 0.12f, 0.16f));
}

GameObject* OverlayCanvas(const std::string& name, Transform* parent, int sortingOrder) {
    GameObject* root = Node(name, parent);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetRenderMode(RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(sortingOrder);
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::Expand);
    root->AddComponent<GraphicRaycaster>();
    // Made before the caller adds anything, so the prompt's own content comes after the backdrop
    // among the root's children.
    GameObject* backdrop = Node("Backdrop", root->GetTransform());
    Stretch(backdrop);
    backdrop->AddComponent<UI::Image>()->SetColor(kInk.WithAlpha(0.55f));  // keeps presses off the game
    return root;
}

GameObject* Card(Transform* parent, Vector2 size) {
    GameObject* card = Node("Card", parent);
    Place(card, {0.5f, 0.5f}, size);
    // Uses the same corner radius, 56, as the surface below so the two outlines match. The shadow
    // is created first, to lie behind the surface.
    Shadow(card->GetTransform(), 56, 48, 18);
    GameObject* surface = Node("Surface", card->GetTransform());
    Stretch(surface);
    Panel(surface, kCard, 56);
    return card;
}

GameObject* PillButton(const std::string& name, Transform* parent, const std::string& text, char32_t icon,
                       Color color, Color textColor, int fontSize) {
    // The button gets no size or position here; the caller has to Place it.
    GameObject* go = Node(name, parent);
    Panel(go, color, 60);
    go->AddComponent<Button>();
    float textLeft = 0;
    if (icon != 0) {
        Text* glyph =
            Label(go->GetTransform(), Utf8(icon), fontSize - 4, textColor, TextAnchor::MiddleCenter, FontLibrary::kIconFamily);
        // With fontSize 44 the icon box is 70.4 wide and centred 61.6 from the left edge, so it
        // spans 26.4 to 96.8.
        Place(glyph->GetGameObject(), {0, 0.5f}, {fontSize * 1.6f, fontSize * 1.6f}, {fontSize * 1.4f, 0});
        textLeft = fontSize * 1.6f;
    }
    Text* label = Label(go->GetTransform(), text, fontSize, textColor, TextAnchor::MiddleCenter,
                        FontLibrary::kDefaultFamily, FontStyle::Bold);
    // With an icon the label is inset 70.4 on the left and 26.4 on the right at fontSize 44, which
    // moves its centre 22 to the right to balance the icon. Without one both insets are 0 and the
    // text is centred on the whole button.
    Stretch(label->GetGameObject(), textLeft, 0, icon != 0 ? fontSize * 0.6f : 0, 0);
    return go;
}

}  // namespace Game::PromptKit
