#pragma once

#include <functional>
#include <memory>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Button;
}
}  // namespace Engine
namespace MetaEngine {
class ILoopSystem;
}
namespace Platform {
class IReachability;
}

namespace Game {

// The "no connection" cover: hidden at start, with "ReconnectButton".
class InternetConnectionView : public Engine::Behaviour {
public:
    // Builds the cover (inactive) under `parent`; its root is "InternetConnectionView".
    static InternetConnectionView* Build(Engine::Transform* parent);

    void Show();
    bool IsShown() const;
    Engine::UI::Button* ReconnectButton() const { return _reconnectButton.Get(); }

private:
    Engine::WeakRef<Engine::UI::Button> _reconnectButton;
};

// Watches whether the game's backend can be reached, about every 5 s, from
// the custom update loop's main list. With no reach at start it shows the
// cover at once and never checks again; otherwise the first failed check
// shows it, and checking stops for good. The cover's button reloads the
// first scene (a full restart). Main thread only.
class InternetConnectionComponent : public Engine::Behaviour {
public:
    static constexpr float kCheckConnectionInterval = 5.0f;

    // `loop` is Loops::Update() in the game; `reload` loads scene 0.
    void Setup(std::shared_ptr<Platform::IReachability> reachability, MetaEngine::ILoopSystem* loop,
               InternetConnectionView* connectionView, std::function<void()> reload);

    // Builds the cover and the component under `parent` and sets them up.
    static InternetConnectionComponent* Create(Engine::Transform* parent,
                                               std::shared_ptr<Platform::IReachability> reachability,
                                               MetaEngine::ILoopSystem* loop, std::function<void()> reload);

    bool IsChecking() const { return _disposable != nullptr; }
    InternetConnectionView* ConnectionView() const { return _connectionView.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Step();

    std::shared_ptr<Platform::IReachability> _reachability;
    MetaEngine::ILoopSystem* _loop = nullptr;
    std::function<void()> _reload;
    Engine::WeakRef<InternetConnectionView> _connectionView;
    Engine::DisposablePtr _disposable;
    Engine::DisposablePtr _reconnectSubscription;
    float _timer = 0;
};

}  // namespace Game
