/*
 * Adds a card's shadow as a child node whose negative insets reach past the card.
 */
#include "app/UiKit.h"

namespace Game::UiKit {

void Shadow(Engine::Transform* card, int radius, float alpha) {
    Engine::GameObject* shadow = Node("Shadow", card);
    Stretch(shadow, -22, -30, -22, -14);
    ScreenKit::ShadowImage(shadow, radius, alpha);
}

}  // namespace Game::UiKit
