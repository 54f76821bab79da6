/*
 * Adds the engine's steps to the frame loop by taking a copy of the current loop, editing it and
 * setting it back. Each step is a node tagged with a marker type, and the tag is how the nodes are
 * found again for removal and for the installed check. The places chosen let scripts run before
 * layout, layout before drawing, and destruction and scene changes after drawing.
 */
#include "platform/engine/scenes/EngineLoop.h"

#include <typeindex>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/Canvas.h"

namespace Engine {
namespace {

// Has to list every marker that Install uses; a node whose marker is left out would survive
// removal and be added again by the next Install.
const std::type_index kMarkers[] = {typeid(EngineLoopStep::AssetOperations),  typeid(EngineLoopStep::ScriptUpdate),
                                    typeid(EngineLoopStep::ScriptLateUpdate), typeid(EngineLoopStep::CanvasUpdate),
                                    typeid(EngineLoopStep::Render),           typeid(EngineLoopStep::EndOfFrame)};

bool IsEngineNode(const PlayerLoopSystem& node) {
    for (auto& m : kMarkers)
        if (node.type == m) return true;
    return false;
}

// Searches all depths, so nodes moved to another phase or nested deeper are removed too, along
// with their children.
void RemoveEngineNodes(PlayerLoopSystem& node) {
    std::erase_if(node.subSystemList, IsEngineNode);
    for (auto& child : node.subSystemList) RemoveEngineNodes(child);
}

template <class Marker>
PlayerLoopSystem Node(std::function<void()> step) {
    PlayerLoopSystem node;
    node.type = typeid(Marker);
    node.updateDelegate = std::move(step);
    return node;
}

bool Contains(const PlayerLoopSystem& node, std::type_index type) {
    if (node.type == type) return true;
    for (auto& child : node.subSystemList)
        if (Contains(child, type)) return true;
    return false;
}

}  // namespace

void EngineLoop::Install() {
    PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
    // Removing first keeps a repeated Install from doubling the steps; it also returns moved nodes
    // to their default places.
    RemoveEngineNodes(loop);
    // Phases are matched only directly below the loop's root. A phase missing from the loop gets
    // no steps, and nothing is reported.
    for (auto& phase : loop.subSystemList) {
        auto& steps = phase.subSystemList;
        if (phase.type == typeid(PlayerLoopPhase::PreUpdate)) {
            steps.push_back(Node<EngineLoopStep::AssetOperations>(&AssetCatalog::ProcessPending));
        } else if (phase.type == typeid(PlayerLoopPhase::Update)) {
            steps.insert(steps.begin(), Node<EngineLoopStep::ScriptUpdate>(&SceneGraph::RunStartAndUpdate));
        } else if (phase.type == typeid(PlayerLoopPhase::PreLateUpdate)) {
            steps.push_back(Node<EngineLoopStep::ScriptLateUpdate>(&SceneGraph::RunLateUpdate));
        } else if (phase.type == typeid(PlayerLoopPhase::PostLateUpdate)) {
            // The order of these three pushes is the order in which they run.
            steps.push_back(Node<EngineLoopStep::CanvasUpdate>(&UI::Canvas::ForceUpdateCanvases));
            steps.push_back(Node<EngineLoopStep::Render>([] {
                // A frame nothing asked for is not drawn (FrameRequests; every frame unless drawing on demand).
                if (!FrameRequests::ShouldDraw(SceneGraph::Generation())) {
                    FrameRequests::Skipped();
                    return;
                }
                Renderer::RenderFrame();
                // The generation is read again after rendering, so Drawn gets a value that
                // includes changes made while rendering.
                FrameRequests::Drawn(SceneGraph::Generation());
            }));
            // A node of its own, so it still runs when the render step returns early.
            steps.push_back(Node<EngineLoopStep::EndOfFrame>([] {
                SceneGraph::FlushDestroyed();
                SceneManager::ProcessPendingLoad();
            }));
        }
    }
    PlayerLoop::SetPlayerLoop(loop);
}

void EngineLoop::Uninstall() {
    PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
    RemoveEngineNodes(loop);
    PlayerLoop::SetPlayerLoop(loop);
}

bool EngineLoop::IsInstalled() {
    // One marker stands for the whole set: without the ScriptUpdate node this is false, even if
    // other engine nodes remain.
    return Contains(PlayerLoop::GetCurrentPlayerLoop(), typeid(EngineLoopStep::ScriptUpdate));
}

}  // namespace Engine
