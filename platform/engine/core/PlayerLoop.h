#pragma once

#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

// One node of the frame-loop tree: a type marker for identity, an optional
// callback, and ordered children. An empty child list means "no children".
struct PlayerLoopSystem {
    std::type_index type = typeid(void);
    std::function<void()> updateDelegate;
    std::vector<PlayerLoopSystem> subSystemList;
};

// Markers of the engine's top-level phases, in the order they run.
namespace PlayerLoopPhase {
struct Initialization {};
struct EarlyUpdate {};
struct FixedUpdate {};
struct PreUpdate {};
struct Update {};
struct PreLateUpdate {};
struct PostLateUpdate {};
}  // namespace PlayerLoopPhase

// The frame loop the main loop walks once per frame. It can be read and
// replaced whole; a replacement made during a frame takes effect the next frame.
class PlayerLoop {
public:
    // A root with the seven phases above, each without steps.
    static PlayerLoopSystem GetDefaultPlayerLoop();
    static PlayerLoopSystem GetCurrentPlayerLoop();
    static void SetPlayerLoop(const PlayerLoopSystem& loop);
    // Walks the current tree depth-first: a node's callback, then its children.
    static void RunFrame();
};

}  // namespace Engine
