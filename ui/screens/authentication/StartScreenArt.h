#pragma once

#include <string>

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

// The look the login and loading windows share, so that one flows into the
// other: cream paper under a soft band with five thread dots, and the title
// (a stitched badge, the game's name and its line). Template building only.
namespace Game::StartScreenArt {

// Paper and band on `root` (stretched).
void Backdrop(Engine::GameObject* root);
// The title block, named "Title", centred a little above the middle.
Engine::GameObject* Title(Engine::Transform* parent, float badgeSize = 230);

}  // namespace Game::StartScreenArt
