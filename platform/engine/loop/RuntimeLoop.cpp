/*
 * Inserts a fixed table of marked steps into the engine's frame loop, takes them out again and
 * reports whether they are there. Install strips earlier copies before it inserts from the table,
 * which is why repeating it leaves a single copy of a step. Stripping and inserting share one
 * modification pass, so the loop is installed once, with the final result.
 */
#include "platform/engine/loop/RuntimeLoop.h"

#include <functional>
#include <typeindex>

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace Engine {
namespace {

// Markers of the runtime's steps in the frame loop.
struct MainThreadDispatchStep {};
struct ObservableStep {};
struct RoutineStep {};
struct TweenStep {};

// One row of the table: the phase to look for, the type that identifies the inserted node, and the
// function that node runs.
struct RuntimeStep {
    std::type_index phase;
    std::type_index marker;
    void (*run)();
};

const RuntimeStep kSteps[] = {
    {typeid(PlayerLoopPhase::EarlyUpdate), typeid(MainThreadDispatchStep), [] { MainThreadDispatcher::Drain(); }},
    {typeid(PlayerLoopPhase::Update), typeid(ObservableStep), [] { Platform::Observable::Update(); }},
    {typeid(PlayerLoopPhase::Update), typeid(RoutineStep), [] { RoutineRunner::StepAll(); }},
    {typeid(PlayerLoopPhase::PreLateUpdate), typeid(TweenStep), [] { Platform::TweenManager::Shared().Update(); }},
};

void RemoveSteps(PlayerLoopSystem& loop) {
    // Recursive because the steps sit one level down, under their phases, and not directly under
    // the root.
    for (const auto& step : kSteps) MetaEngine::PlayerLoopExtensions::RemoveSystem(loop, step.marker, true);
}

}  // namespace

void RuntimeLoop::Install() {
    MetaEngine::PlayerLoopExtensions::ModifyCurrentPlayerLoop([](PlayerLoopSystem& loop) {
        RemoveSteps(loop);
        // Back to front, each at the front of its phase, so the table's order holds.
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it) {
            // For Update, RoutineStep is inserted first and ObservableStep then goes in front of
            // it. A phase that the loop lacks matches nothing, and its step is left out without an
            // error.
            for (auto& phase : loop.subSystemList) {
                if (phase.type != it->phase) continue;
                PlayerLoopSystem node;
                node.type = it->marker;
                node.updateDelegate = it->run;
                phase.subSystemList.insert(phase.subSystemList.begin(), std::move(node));
                break;
            }
        }
    });
}

void RuntimeLoop::Uninstall() {
    MetaEngine::PlayerLoopExtensions::ModifyCurrentPlayerLoop(RemoveSteps);
}

bool RuntimeLoop::IsInstalled() {
    auto loop = PlayerLoop::GetCurrentPlayerLoop();
    // Held in a std::function so that the lambda can call itself through its reference capture
    // while it searches depth first.
    std::function<bool(const PlayerLoopSystem&)> contains = [&](const PlayerLoopSystem& node) {
        if (node.type == typeid(MainThreadDispatchStep)) return true;
        for (const auto& child : node.subSystemList)
            if (contains(child)) return true;
        return false;
    };
    return contains(loop);
}

}  // namespace Engine
