/*
 * Keeps a table of scene builders by index and replaces the running scene with a newly built one.
 * LoadScene only notes the wanted index; ProcessPendingLoad later passes it to LoadSceneImmediate,
 * which unloads the old scenes, activates a new one, runs its builder and raises the loaded event.
 * The table, the pending index and the event share one state object.
 */
#include "platform/engine/scenes/SceneManager.h"

#include <exception>
#include <map>
#include <optional>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/SceneGraph.h"

namespace Engine {
namespace {

struct BuildEntry {
    std::string name;
    SceneManager::SceneBuilder builder;
};

struct State {
    std::map<int, BuildEntry> build;
    std::optional<int> pending;
    Event<Scene*> loaded;
};

State& TheState() {
    // Created on first use and never deleted, so it stays valid while other static objects are
    // destroyed at exit.
    static auto* state = new State();
    return *state;
}

}  // namespace

void SceneManager::AddToBuild(int buildIndex, std::string name, SceneBuilder builder) {
    TheState().build.insert_or_assign(buildIndex, BuildEntry{std::move(name), std::move(builder)});
}

int SceneManager::SceneCountInBuildSettings() {
    return static_cast<int>(TheState().build.size());
}

bool SceneManager::IsInBuild(int buildIndex) {
    return TheState().build.count(buildIndex) > 0;
}

void SceneManager::LoadScene(int buildIndex) {
    if (!IsInBuild(buildIndex)) {
        Log::Error("SceneManager: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // There is one slot, so of several valid requests in a frame the last one wins.
    TheState().pending = buildIndex;
}

void SceneManager::ReloadScene() {
    Scene* active = GetActiveScene();
    // An active scene with a negative index is left as it is.
    if (active && active->BuildIndex() >= 0) LoadScene(active->BuildIndex());
}

bool SceneManager::IsLoadPending() {
    return TheState().pending.has_value();
}

void SceneManager::LoadSceneImmediate(int buildIndex) {
    auto& s = TheState();
    auto it = s.build.find(buildIndex);
    if (it == s.build.end()) {
        Log::Error("SceneManager: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    // Cleared before the builder and the loaded event run, so a LoadScene call made from either
    // stays pending.
    s.pending.reset();
    // Whatever was marked for destruction goes with the old scene.
    SceneGraph::FlushDestroyed();
    // LoadedScenes returns a separate vector, so unloading does not disturb this loop.
    for (Scene* scene : SceneGraph::LoadedScenes()) {
        if (scene != SceneGraph::PersistentScene()) SceneGraph::UnloadScene(scene);
    }
    SceneGraph::FlushDestroyed();
    // The unload left a fresh empty start scene active; the new scene replaces it.
    Scene* placeholder = SceneGraph::ActiveScene();
    Scene* scene = SceneGraph::CreateScene(it->second.name, buildIndex);
    SceneGraph::SetActiveScene(scene);
    // Goes only once the new scene is active, and only if it has no root objects; otherwise it
    // stays loaded beside the new scene.
    if (placeholder && placeholder != scene && placeholder->RootCount() == 0) SceneGraph::UnloadScene(placeholder);
    Log::Info("SceneManager: loading scene " + std::to_string(buildIndex) + " '" + it->second.name + "'");
    // A failing builder is logged and not passed on: the partly built scene stays active and the
    // loaded event is still raised.
    try {
        it->second.builder(*scene);
    } catch (const std::exception& e) {
        Log::Error("SceneManager: building scene '" + it->second.name + "' failed: " + e.what());
    } catch (...) {
        Log::Error("SceneManager: building scene '" + it->second.name + "' failed");
    }
    s.loaded.Invoke(scene);
}

Scene* SceneManager::GetActiveScene() {
    return SceneGraph::ActiveScene();
}

Event<Scene*>& SceneManager::EventSceneLoaded() {
    return TheState().loaded;
}

void SceneManager::ProcessPendingLoad() {
    auto& s = TheState();
    if (!s.pending) return;
    int index = *s.pending;
    LoadSceneImmediate(index);
}

// Listeners of the loaded event stay registered.
void SceneManager::Clear() {
    auto& s = TheState();
    s.build.clear();
    s.pending.reset();
}

}  // namespace Engine
