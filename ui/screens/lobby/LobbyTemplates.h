#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
namespace MetaEngine {
class ModuleManager;
}

namespace Game::Lobby {

// The template name of a grid card.
inline constexpr const char* kItemTemplateName = "LobbyWindowItem";

// Registers the "LobbyWindow" template with the asset catalogue (the window
// manager makes it by its WindowId name). Once per run; again replaces it.
void RegisterLobbyTemplates();
// Pairs the lobby's view with its controller.
void RegisterLobbyModules(MetaEngine::ModuleManager& moduleManager);

// One card under `parent`: the object a grid recycles, with its
// LobbyWindowItemView (for tests and benchmarks of the card alone).
Engine::GameObject* BuildLobbyItem(Engine::Transform* parent);

}  // namespace Game::Lobby
