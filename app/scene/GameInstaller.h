#pragma once

#include <memory>

#include "app/AppContext.h"
#include "platform/di/Container.h"
#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Game {
class ContentRoot;

// The game scene's composition root. When its object wakes it binds every
// service in the fixed order of InstallBindings and starts the container
// (initializers in binding order, the content root first); the container then
// ticks and late-ticks every frame and disposes in reverse order when the
// scene ends. Its own start step, once, caps the frame rate at 60, removes the
// fixed-step phase from the frame loop and, outside development builds,
// destroys the developer console. Main thread only.
//
// To add a service: put its Bind line at its place in InstallBindings (the
// commented slots name them in order); its roles follow from the interfaces
// it implements (IInitializable, ITickable, ILateTickable, Engine::IDisposable).
class GameInstaller final : public Engine::Behaviour {
public:
    GameInstaller(AppContext context, ContentRoot* contentRoot, Engine::GameObject* devConsole);
    ~GameInstaller() override;

    void InstallBindings();
    void InstallMainSignals();

    // The scene's container; null before the object woke.
    Platform::Container* Container() const { return _container.get(); }
    bool IsDevBuild() const { return _isDevBuild; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    AppContext _context;
    bool _isDevBuild;
    Engine::WeakRef<Engine::GameObject> _devConsole;
    Engine::WeakRef<ContentRoot> _contentRoot;
    std::unique_ptr<Platform::Container> _container;
    Engine::DisposablePtr _frameLoop;
};

}  // namespace Game
