#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Component;
class GameObject;
class Object;
class Scene;
class Transform;

// The engine's object world: owns every game object, runs the lifecycle
// hooks and the per-frame calls, and destroys what was marked for
// destruction at the end of the frame. Main thread only.
//
// The frame steps are called from the engine's nodes in the frame loop
// (EngineLoop::Install): RunStartAndUpdate in the update phase, RunLateUpdate
// in the pre-late-update phase, FlushDestroyed at the end of the
// post-late-update phase. Tests may call them directly.
class SceneGraph {
public:
    // The scene that new root objects join.
    static Scene* ActiveScene();
    static void SetActiveScene(Scene* scene);
    // Objects moved here survive scene loads.
    static Scene* PersistentScene();
    static void DontDestroyOnLoad(GameObject* object);
    static std::vector<Scene*> LoadedScenes();

    // A new, empty scene (the scene manager's job); it does not become active by itself.
    static Scene* CreateScene(std::string name, int buildIndex);
    // Destroys every object of the scene now (OnDisable, OnDestroy) and forgets the scene.
    static void UnloadScene(Scene* scene);

    // Frame steps.
    static void RunStartAndUpdate();
    static void RunLateUpdate();
    static void FlushDestroyed();

    // Bumped by every change that can move a rectangle or change what is
    // drawn (placement, hierarchy, activation); layout and caches compare it.
    static std::uint64_t Generation() { return _generation; }
    static void MarkChanged() { ++_generation; }

    static std::size_t ObjectCount();
    // Destroys everything, every scene included, and starts over (tests, shutdown).
    static void Reset();

private:
    friend class Object;
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;
    friend class Component;

    static GameObject* CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
    static GameObject* InstantiateObject(const GameObject* original, Transform* parent, bool worldPositionStays);
    static GameObject* FindObject(std::string_view name);
    static std::vector<GameObject*> FindObjectsWithTag(std::string_view tag);
    static GameObject* Register(std::unique_ptr<GameObject> object);
    static void QueueDestroy(Object* object);
    static void DestroyNow(Object* object);
    static void DestroyGameObjectNow(GameObject* object);
    static void DestroyComponentNow(Component* component);
    // Brings the activeInHierarchy flags of a subtree up to date and runs
    // Awake/OnEnable or OnDisable where they changed.
    static void RefreshActivation(GameObject* root);
    static void ComponentEnableChanged(Component* component);
    static void EnterEnabled(Component* component);
    static void LeaveEnabled(Component* component);
    static void Awake(Component* component);
    static void SetSceneRecursive(GameObject* object, Scene* scene);
    static void CompactFrameList();
    static void NotifyParentChanged(GameObject* object, Transform* oldParent, Transform* newParent);
    static void NotifyChildrenChanged(GameObject* object);

    static inline std::uint64_t _generation = 1;
};

}  // namespace Engine
