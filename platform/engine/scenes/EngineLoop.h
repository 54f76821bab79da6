#pragma once

namespace Engine {

// Markers of the engine's own nodes in the frame loop (PlayerLoop.h), so that
// the game can find, move or remove them.
namespace EngineLoopStep {
struct AssetOperations {};   // PreUpdate, last: asynchronous loads and instantiations complete
struct ScriptUpdate {};      // Update, first: Start of new components, then every Update
struct ScriptLateUpdate {};  // PreLateUpdate, last: every LateUpdate
struct CanvasUpdate {};      // PostLateUpdate: canvas scalers, screen-space roots, layout
struct Render {};            // PostLateUpdate: cameras, canvases, screenshots (when FrameRequests asks)
struct EndOfFrame {};        // PostLateUpdate, last: deferred destruction, then a pending scene load
}  // namespace EngineLoopStep

// Puts the engine's nodes into the current frame loop at the places above.
// Installing again replaces them rather than adding them twice. The app
// shell adds its own event pump at the very front of EarlyUpdate; input
// sits in EarlyUpdate too.
class EngineLoop {
public:
    static void Install();
    static void Uninstall();
    static bool IsInstalled();
};

}  // namespace Engine
