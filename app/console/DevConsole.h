#pragma once

#include <deque>
#include <mutex>
#include <string>

#include "platform/engine/core/Disposable.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Transform;
namespace UI {
class Text;
}
}  // namespace Engine

namespace Game {

// The developer console of development builds: the latest log lines on a
// dark panel over the game, shown and hidden by Toggle (bound to the
// backquote key where the shell passes keys on). Hidden at start; it lets
// every tap through. The log may write from any thread; the panel is
// refreshed on the main thread.
class DevConsole final : public Engine::Behaviour {
public:
    static constexpr std::size_t kLines = 18;

    // The "DevConsole" object under `parent`, with its panel inactive.
    static Engine::GameObject* Build(Engine::Transform* parent);

    void Toggle();
    bool IsShown() const;
    // The lines held now, oldest first.
    std::deque<std::string> Lines() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Add(const std::string& line);

    Engine::WeakRef<Engine::GameObject> _panel;
    Engine::WeakRef<Engine::UI::Text> _text;
    Engine::DisposablePtr _sink;
    mutable std::mutex _sync;
    std::deque<std::string> _lines;
    bool _dirty = false;
};

}  // namespace Game
