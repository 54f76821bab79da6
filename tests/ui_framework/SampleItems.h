/*
 * Supplies sample pattern items and categories for tests of the lobby's lists. The source holds
 * three functions that meet through child names: build makes the card, setUp shows or hides its
 * clear button, and update writes a pattern's number and colour into it.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/widgets/Button.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/tabs/CategoryView.h"

namespace UiFrameworkTest {

// Pattern items as the lobby would make them: a card with a swatch, the
// pattern's number and, where asked, a clear button.
inline std::shared_ptr<MetaEngine::CategoryItemSource> SampleItems(int* setUps = nullptr) {
    namespace Kit = Game::ScreenKit;
    auto source = std::make_shared<MetaEngine::CategoryItemSource>();
    source->build = [](Engine::Transform* parent) {
        Engine::GameObject* card = Kit::Node("LobbyWindowItem", parent);
        Kit::Panel(card, Kit::kCard, 40);
        Engine::GameObject* swatch = Kit::Node("Swatch", card->GetTransform());
        Kit::Stretch(swatch, 24, 88, 24, 24);
        // The swatch takes no raycasts, so a tap on it reaches the card beneath.
        Kit::Panel(swatch, Kit::kLavender, 28)->SetRaycastTarget(false);
        Engine::UI::Text* caption = Kit::Label(card->GetTransform(), "", 34, Kit::kInk);
        // The update function finds the label by this name; renaming it here alone would make that
        // lookup return null.
        caption->GetGameObject()->SetName("Caption");
        Kit::Place(caption->GetGameObject(), {0.5f, 0}, {400, 64}, {0, 44});
        Engine::UI::Button* clear =
            Kit::IconButton("ClearButton", card->GetTransform(), Kit::kIconTrash, 76, Kit::kAccentSoft, Kit::kAccent);
        Kit::Place(clear->GetGameObject(), {1, 1}, {76, 76}, {-48, -48});
        return card;
    };
    // Copies the pointer, not the count, so the caller's integer must outlive the source.
    source->setUp = [setUps](Engine::UI::GridItem& item, bool showClear) {
        if (setUps) ++*setUps;
        if (Engine::Transform* clear = item.GetTransform()->Find("ClearButton"))
            clear->GetGameObject()->SetActive(showClear);
    };
    source->update = [](Engine::UI::GridItem& item, int patternId) {
        static const Engine::Color swatches[] = {Game::ScreenKit::kLavender, Game::ScreenKit::kSage,
                                                 Game::ScreenKit::kAccentSoft, Engine::Color::Hex(0x84BEE3),
                                                 Engine::Color::Hex(0xF0C260)};
        // Rewrites both things that depend on the pattern, so a card reused for another one keeps
        // nothing of the old.
        item.GetTransform()->Find("Caption")->GetGameObject()->GetComponent<Engine::UI::Text>()->SetText(
            "No. " + std::to_string(patternId));
        item.GetTransform()->Find("Swatch")->GetGameObject()->GetComponent<Engine::UI::Image>()->SetColor(
            swatches[static_cast<unsigned>(patternId) % 5]);
    };
    return source;
}

inline Game::CategoryData Category(int id, std::string name, int first, int count) {
    Game::CategoryData data;
    data.Id = id;
    data.OrderId = id;
    data.Name = std::move(name);
    // Ids run on from first: first 10 and count 3 give 10, 11, 12, and a count of 0 leaves the
    // category empty.
    for (int i = 0; i < count; ++i) data.Items->push_back(first + i);
    return data;
}

}  // namespace UiFrameworkTest
