#pragma once

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace MetaEngine {
class ModuleManager;
}

namespace Game::Authentication {

// The "AuthenticationWindow" template: the start screens' paper, band and
// title, and a white card with "GuestButton", "FacebookButton" and the
// hidden "AppleButton"; "SigningIn" shows in the title-only look.
// Registering again replaces it.
void RegisterAuthenticationTemplate();
Engine::GameObject* BuildAuthenticationWindow(Engine::Transform* parent);

// Pairs AuthenticationWindowView with AuthenticationWindowController.
void RegisterAuthenticationModules(MetaEngine::ModuleManager& moduleManager);

}  // namespace Game::Authentication
