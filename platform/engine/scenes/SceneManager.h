#pragma once

#include <functional>
#include <string>

#include "platform/engine/core/Event.h"
#include "platform/engine/scene/Scene.h"

namespace Engine {

// Scenes by build index. A load happens at the end of the frame in which it
// was asked for: every object of the current scene is destroyed first
// (OnDisable, OnDestroy; objects marked DontDestroyOnLoad stay), then the
// new scene is made active and its builder makes its objects (their Start
// runs in the next frame). Loading the current index again reloads it.
class SceneManager {
public:
    using SceneBuilder = std::function<void(Scene& scene)>;

    static void AddToBuild(int buildIndex, std::string name, SceneBuilder builder);
    static int SceneCountInBuildSettings();
    static bool IsInBuild(int buildIndex);

    // Unknown indices are written to the log and change nothing.
    static void LoadScene(int buildIndex);
    static void ReloadScene();
    // Loads now; not from inside a component's callback of the scene being replaced.
    static void LoadSceneImmediate(int buildIndex);
    static bool IsLoadPending();

    static Scene* GetActiveScene();
    // Raised after a scene was built.
    static Event<Scene*>& EventSceneLoaded();

    // The frame step (end of the frame).
    static void ProcessPendingLoad();
    // Forgets the build list and any pending load (tests).
    static void Clear();
};

}  // namespace Engine
