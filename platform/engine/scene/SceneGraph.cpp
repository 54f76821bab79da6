/*
 * Owns all game objects and scenes in one World and drives component hooks from activation through
 * frame calls to destruction. Creating or copying an object registers and links it, then
 * RefreshActivation runs Awake and OnEnable; enabled components that take frame calls get a slot
 * in the frame list and wait in the start queue for Start. Deferred destruction collects in a
 * queue until FlushDestroyed. Hooks can change the graph while it is being walked, so the code
 * relies on weak handles, index loops and state flags set before the hook call.
 */
#include "platform/engine/scene/SceneGraph.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <string>
#include <typeinfo>

#include "platform/engine/core/Log.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"

namespace Engine {
namespace {

// An object's _storeIndex is its position in objects, and a component's _updateSlot is its
// position in frameList or -1. Code that moves entries in either list must update these indices
// too.
struct World {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* active = nullptr;
    Scene* persistent = nullptr;
    std::vector<Component*> frameList;  // enabled components that get Update/LateUpdate; holes are nullptr
    std::size_t frameListHoles = 0;
    // Number of walks over frameList under way; while it is above zero, slots must not move.
    int frameListWalkers = 0;
    // Both queues hold weak handles, so an entry whose object goes early turns empty and is
    // skipped.
    std::vector<WeakRef<Component>> startQueue;
    std::vector<WeakRef<Object>> destroyQueue;

    World() { Init(); }
    // Only appends, so Reset has to empty the containers before calling it again.
    void Init() {
        scenes.push_back(std::make_unique<Scene>("Start", -1));
        active = scenes.back().get();
        scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad", -2));
        persistent = scenes.back().get();
    }
};

// Never destroyed: objects may outlive static destruction order at exit.
World& TheWorld() {
    static World* world = new World();
    return *world;
}

std::string Describe(const Component* c) {
    std::string type = typeid(*c).name();
    std::string object = c->GetGameObject() ? c->GetGameObject()->Name() : std::string("?");
    return type + " on '" + object + "'";
}

// Runs one hook and logs what it throws, so a failing component does not stop the hooks of the
// others or leave the caller's work half done.
template <class F>
void Guarded(const Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in ") + hook + " of " + Describe(c) + ": " + e.what());
    } catch (...) {
        Log::Error(std::string("Exception in ") + hook + " of " + Describe(c));
    }
}

// Takes a parent-first snapshot of the subtree. Callers run hooks while going through it, and
// objects destroyed meanwhile show up as empty handles instead of breaking a walk over live child
// lists.
void CollectSubtree(GameObject* root, std::vector<WeakRef<GameObject>>& out) {
    out.emplace_back(root);
    for (auto* child : root->GetTransform()->Children()) CollectSubtree(child->GetGameObject(), out);
}

}  // namespace

Scene* SceneGraph::ActiveScene() {
    return TheWorld().active;
}

void SceneGraph::SetActiveScene(Scene* scene) {
    // Null, unloaded and persistent scenes are ignored without a message, so the active scene
    // stays as it was.
    if (scene && scene->_loaded && scene != TheWorld().persistent) TheWorld().active = scene;
}

Scene* SceneGraph::PersistentScene() {
    return TheWorld().persistent;
}

void SceneGraph::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* t = object->GetTransform();
    if (t->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + object->Name() + "' is moved to the root");
        t->SetParent(nullptr, true);
    }
    Scene* from = object->_scene;
    // Returning here keeps an object that is already persistent from being listed twice among the
    // roots.
    if (from == TheWorld().persistent) return;
    if (from) std::erase(from->_roots, t);
    TheWorld().persistent->_roots.push_back(t);
    SetSceneRecursive(object, TheWorld().persistent);
}

std::vector<Scene*> SceneGraph::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& s : TheWorld().scenes) out.push_back(s.get());
    return out;
}

// The new scene counts as loaded at once but does not become active; that takes a SetActiveScene
// call.
Scene* SceneGraph::CreateScene(std::string name, int buildIndex) {
    auto& w = TheWorld();
    w.scenes.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    return w.scenes.back().get();
}

void SceneGraph::UnloadScene(Scene* scene) {
    auto& w = TheWorld();
    if (!scene || scene == w.persistent) return;
    // Roots may change while their hooks run; take them one at a time.
    while (!scene->_roots.empty()) DestroyGameObjectNow(scene->_roots.back()->GetGameObject());
    scene->_loaded = false;
    // Noted before the erase below frees the scene, after which the pointer must not be followed.
    bool wasActive = w.active == scene;
    std::erase_if(w.scenes, [scene](const std::unique_ptr<Scene>& s) { return s.get() == scene; });
    if (wasActive) {
        w.active = nullptr;
        // There is no break, so the last remaining scene that is not persistent becomes active.
        // With none left, a fresh start scene is made, which keeps the active scene from being
        // null.
        for (auto& s : w.scenes)
            if (s.get() != w.persistent) w.active = s.get();
        if (!w.active) {
            w.scenes.push_back(std::make_unique<Scene>("Start", -1));
            w.active = w.scenes.back().get();
        }
    }
}

GameObject* SceneGraph::Register(std::unique_ptr<GameObject> object) {
    auto& w = TheWorld();
    // The size before the push is the index the object is about to get; release uses it to remove
    // the object without a search.
    object->_storeIndex = w.objects.size();
    w.objects.push_back(std::move(object));
    return w.objects.back().get();
}

// Links the transform directly instead of through SetParent. Scene and parent must be set before
// RefreshActivation, since an object without a scene stays inactive and the parent's state decides
// the result.
GameObject* SceneGraph::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    GameObject* go = Register(std::unique_ptr<GameObject>(new GameObject(std::move(name), std::move(transform))));
    Transform* t = go->_transform;
    if (parent) {
        t->_parent = parent;
        parent->_children.push_back(t);
        go->_scene = parent->GetGameObject()->_scene;
        go->_layer = parent->GetGameObject()->_layer;
        NotifyChildrenChanged(parent->GetGameObject());
    } else {
        go->_scene = ActiveScene();
        go->_scene->_roots.push_back(t);
    }
    MarkChanged();
    RefreshActivation(go);
    return go;
}

// Works in three stages: copy the whole subtree while detached, let each copied component redirect
// its references through the map, then link the root and activate it. Thus OnCloned runs before
// Awake and can rely on every copy being in the map.
GameObject* SceneGraph::InstantiateObject(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate: the original object is missing");
        return nullptr;
    }
    CloneMap map;
    std::vector<GameObject*> created;
    std::function<GameObject*(const GameObject*)> copy = [&](const GameObject* src) -> GameObject* {
        const Transform* st = src->_transform;
        std::unique_ptr<Transform> t;
        if (auto* rt = dynamic_cast<const RectTransform*>(st)) {
            t = std::make_unique<RectTransform>(*rt);
        } else {
            t = std::make_unique<Transform>(*st);
        }
        GameObject* go = Register(std::unique_ptr<GameObject>(new GameObject(src->Name(), std::move(t))));
        go->_activeSelf = src->_activeSelf;
        go->_layer = src->_layer;
        go->_tag = src->_tag;
        // RefreshActivation treats a detached object as inactive, so a hook that triggers it
        // during copying cannot wake a half-built copy.
        go->_detached = true;
        created.push_back(go);
        map.Add(src, go);
        map.Add(st, go->_transform);
        // Starts at 1 because the transform was copied above and handed to the constructor.
        for (std::size_t i = 1; i < src->_components.size(); ++i) {
            const Component* c = src->_components[i].get();
            if (c->_destroyed) continue;
            if (!c->_cloner) {
                Log::Warning("Instantiate: " + Describe(c) + " cannot be copied; the copy goes without it");
                continue;
            }
            std::unique_ptr<Component> cc = c->_cloner(*c);
            // Carried over so that the copy can itself be instantiated later.
            cc->_cloner = c->_cloner;
            cc->_gameObject = go;
            map.Add(c, cc.get());
            go->_components.push_back(std::move(cc));
        }
        for (auto* child : st->_children) {
            GameObject* cc = copy(child->GetGameObject());
            cc->_transform->_parent = go->_transform;
            go->_transform->_children.push_back(cc->_transform);
        }
        return go;
    };
    GameObject* root = copy(original);
    for (auto* go : created) {
        WeakRef<GameObject> alive(go);
        // The size is read again on each pass because OnCloned may add components, and the handle
        // ends the loop if the hook destroys its own object.
        for (std::size_t i = 0; alive && i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            Guarded(c, "OnCloned", [&] { c->OnCloned(map); });
        }
    }
    for (auto* go : created) go->_detached = false;

    Transform* t = root->_transform;
    Scene* scene = parent ? parent->GetGameObject()->_scene : ActiveScene();
    if (parent) {
        t->_parent = parent;
        parent->_children.push_back(t);
    } else {
        scene->_roots.push_back(t);
    }
    SetSceneRecursive(root, scene);
    // Without this flag the copied local values simply apply under the new parent. With it, they
    // are recomputed from the original's world values.
    if (worldPositionStays) {
        const Transform* ot = original->_transform;
        Vector3 position = ot->Position();
        float rotation = ot->Rotation();
        Vector3 scale = ot->LossyScale();
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // A zero parent scale cannot be divided out, so the world scale is used as it is.
        // Otherwise a world scale of 2 under a parent scale of 4 becomes 0.5.
        auto div = [](float a, float b) { return b == 0 ? a : a / b; };
        t->_localRotation = rotation - (parent ? parent->Rotation() : 0.0f);
        t->_localScale = {div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)};
        t->SetPosition(position);
    }
    MarkChanged();
    if (parent) NotifyChildrenChanged(parent->GetGameObject());
    RefreshActivation(root);
    return root;
}

// Skips inactive objects and those waiting for destruction. Among equal names the first in storage
// order wins, which is not creation order, because a removal moves the last object into the gap.
GameObject* SceneGraph::FindObject(std::string_view name) {
    for (auto& o : TheWorld().objects)
        if (o->_activeInHierarchy && o->Name() == name && !o->_destroyPending) return o.get();
    return nullptr;
}

std::vector<GameObject*> SceneGraph::FindObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& o : TheWorld().objects)
        if (o->_activeInHierarchy && o->_tag == tag) out.push_back(o.get());
    return out;
}

// Each object stores its own scene pointer, so the whole subtree is updated. The scenes' root
// lists are left to the caller.
void SceneGraph::SetSceneRecursive(GameObject* object, Scene* scene) {
    object->_scene = scene;
    for (auto* child : object->_transform->_children) SetSceneRecursive(child->GetGameObject(), scene);
}

// Tells the moved subtree first, then the old parent, then the new one. Components that have not
// had Awake are passed over, but disabled ones are told as well.
void SceneGraph::NotifyParentChanged(GameObject* object, Transform* oldParent, Transform* newParent) {
    std::vector<WeakRef<GameObject>> subtree;
    CollectSubtree(object, subtree);
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (!c->_awoken || c->_destroyed) continue;
            Guarded(c, "OnTransformParentChanged", [&] { c->OnTransformParentChanged(); });
        }
    }
    if (oldParent) NotifyChildrenChanged(oldParent->GetGameObject());
    if (newParent) NotifyChildrenChanged(newParent->GetGameObject());
}

void SceneGraph::NotifyChildrenChanged(GameObject* object) {
    if (!object) return;
    for (std::size_t i = 0; i < object->_components.size(); ++i) {
        Component* c = object->_components[i].get();
        if (!c->_awoken || c->_destroyed) continue;
        Guarded(c, "OnTransformChildrenChanged", [&] { c->OnTransformChildrenChanged(); });
    }
}

void SceneGraph::Awake(Component* component) {
    if (component->_awoken || component->_destroyed) return;
    // Set before the call, so a hook that leads back here does not run Awake twice, and a throwing
    // Awake is not tried again.
    component->_awoken = true;
    Guarded(component, "Awake", [&] { component->Awake(); });
}

void SceneGraph::EnterEnabled(Component* component) {
    if (component->_enabledState || component->_destroyed) return;
    auto& w = TheWorld();
    component->_enabledState = true;
    if (component->_receivesFrameCalls) {
        // A component always joins at the end of the list, so one that is disabled and enabled
        // again loses its former place in the update order.
        component->_updateSlot = static_cast<int>(w.frameList.size());
        w.frameList.push_back(component);
        // Disabling and enabling before the first Start queues the component twice; the _started
        // check in RunStartAndUpdate drops the second entry.
        if (!component->_started) w.startQueue.emplace_back(component);
    }
    MarkChanged();
    Guarded(component, "OnEnable", [&] { component->OnEnable(); });
}

void SceneGraph::LeaveEnabled(Component* component) {
    if (!component->_enabledState) return;
    auto& w = TheWorld();
    component->_enabledState = false;
    if (component->_updateSlot >= 0) {
        // The slot is emptied rather than erased, so the other components' slots and the index of
        // a running walk stay valid. CompactFrameList closes the gap later.
        w.frameList[static_cast<std::size_t>(component->_updateSlot)] = nullptr;
        component->_updateSlot = -1;
        ++w.frameListHoles;
    }
    MarkChanged();
    Guarded(component, "OnDisable", [&] { component->OnDisable(); });
}

void SceneGraph::ComponentEnableChanged(Component* component) {
    GameObject* go = component->_gameObject;
    // Nothing happens on an inactive object; RefreshActivation reads the enabled setting when the
    // object turns active.
    if (!go || !go->_activeInHierarchy || component->_destroyed) return;
    if (component->IsEnabled()) {
        WeakRef<Component> alive(component);
        Awake(component);
        // Awake may destroy or disable the component or deactivate its object, so all three are
        // checked again. The handle comes first because the other checks follow pointers that may
        // be gone.
        if (alive && go->_activeInHierarchy && component->IsEnabled()) EnterEnabled(component);
    } else {
        LeaveEnabled(component);
    }
}

// Updates the active flags of the whole affected subtree before the first hook runs, so hooks see
// the final state of their relatives. Objects may be changed again by those hooks, hence the
// repeated checks below.
void SceneGraph::RefreshActivation(GameObject* root) {
    std::vector<WeakRef<GameObject>> turnedOn, turnedOff;
    std::function<void(GameObject*, bool)> visit = [&](GameObject* go, bool parentActive) {
        bool desired = parentActive && go->_activeSelf && !go->_detached && go->_scene != nullptr;
        // An unchanged object ends the descent, since its children's state depends on it. When a
        // parent goes inactive, a child switched off by itself is already inactive, and so is
        // everything below it.
        if (desired == go->_activeInHierarchy) return;
        go->_activeInHierarchy = desired;
        (desired ? turnedOn : turnedOff).emplace_back(go);
        for (auto* child : go->_transform->_children) visit(child->GetGameObject(), desired);
    };
    Transform* parent = root->_transform->_parent;
    bool parentActive = parent ? parent->GetGameObject()->_activeInHierarchy : true;
    visit(root, parentActive);
    if (turnedOn.empty() && turnedOff.empty()) return;
    MarkChanged();

    for (auto& ref : turnedOff) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) LeaveEnabled(go->_components[i].get());
    }
    for (auto& ref : turnedOn) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) {
            // An earlier component's hook may have deactivated the object again; the remaining
            // ones then wait for the next activation.
            if (!go->_activeInHierarchy) break;
            Component* c = go->_components[i].get();
            WeakRef<Component> alive(c);
            Awake(c);
            if (alive && go->_activeInHierarchy && c->IsEnabled()) EnterEnabled(c);
        }
    }
}

void SceneGraph::RunStartAndUpdate() {
    auto& w = TheWorld();
    // Start runs before the first Update, also for components enabled by another Start.
    for (std::size_t i = 0; i < w.startQueue.size(); ++i) {
        Component* c = w.startQueue[i].Get();
        // A component disabled before its Start loses this entry, but EnterEnabled queues it again
        // because _started is still false.
        if (!c || c->_started || !c->_enabledState) continue;
        c->_started = true;
        Guarded(c, "Start", [&] { c->Start(); });
    }
    w.startQueue.clear();

    // The count keeps a nested run from compacting the list under this loop. The size is read on
    // each pass, so components added by an Update are reached too.
    ++w.frameListWalkers;
    for (std::size_t i = 0; i < w.frameList.size(); ++i) {
        Component* c = w.frameList[i];
        // A component first enabled during this walk has not had Start, so its Update waits for
        // the next call.
        if (!c || !c->_started) continue;
        Guarded(c, "Update", [&] { c->Update(); });
    }
    --w.frameListWalkers;
    CompactFrameList();
}

void SceneGraph::RunLateUpdate() {
    auto& w = TheWorld();
    ++w.frameListWalkers;
    for (std::size_t i = 0; i < w.frameList.size(); ++i) {
        Component* c = w.frameList[i];
        if (!c || !c->_started) continue;
        Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
    }
    --w.frameListWalkers;
    CompactFrameList();
}

void SceneGraph::QueueDestroy(Object* object) {
    // The flag makes repeated requests harmless: only the first one enters the queue.
    if (object->_destroyPending) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroy: a transform cannot be removed from its object; destroy the game object instead");
        return;
    }
    object->_destroyPending = true;
    TheWorld().destroyQueue.emplace_back(object);
}

void SceneGraph::FlushDestroyed() {
    auto& w = TheWorld();
    while (!w.destroyQueue.empty()) {
        // The queue is swapped out because hooks may queue more objects while the batch runs; the
        // outer loop handles those in the same flush. If a parent and its child were both queued,
        // the child's handle is empty once the parent is gone.
        auto batch = std::exchange(w.destroyQueue, {});
        for (auto& ref : batch)
            if (Object* o = ref.Get()) DestroyNow(o);
    }
}

void SceneGraph::DestroyNow(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyGameObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c);
    }
}

// Runs OnDisable, then OnDestroy, then frees the component by erasing it from its object.
// OnDestroy is left out for a component that never had Awake.
void SceneGraph::DestroyComponentNow(Component* component) {
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("Destroy: a transform cannot be removed from its object; destroy the game object instead");
        return;
    }
    if (component->_destroyed) return;
    WeakRef<Component> alive(component);
    LeaveEnabled(component);
    // OnDisable may itself have destroyed this component, so nothing may be read from it before
    // this check.
    if (!alive) return;
    // Set before OnDestroy, so a hook that destroys its own component again returns early instead
    // of running a second time.
    component->_destroyed = true;
    if (component->_awoken) Guarded(component, "OnDestroy", [&] { component->OnDestroy(); });
    if (!alive) return;
    GameObject* go = component->_gameObject;
    MarkChanged();
    std::erase_if(go->_components, [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
}

void SceneGraph::DestroyGameObjectNow(GameObject* object) {
    auto& w = TheWorld();
    std::vector<WeakRef<GameObject>> subtree;
    CollectSubtree(object, subtree);
    // Disable first, then OnDestroy, as a whole subtree.
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        go->_destroyPending = true;
        for (std::size_t i = 0; i < go->_components.size(); ++i) LeaveEnabled(go->_components[i].get());
        go->_activeInHierarchy = false;
    }
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (std::size_t i = 0; i < go->_components.size(); ++i) {
            Component* c = go->_components[i].get();
            if (c->_destroyed) continue;
            c->_destroyed = true;
            if (c->_awoken) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    // A hook may have destroyed the root already; unlinking and freeing were then done by that
    // inner call.
    if (!subtree.front()) return;

    // Unlink the root, then free the subtree as it is now.
    Transform* t = object->_transform;
    Transform* parent = t->_parent;
    if (parent) {
        std::erase(parent->_children, t);
    } else if (object->_scene) {
        std::erase(object->_scene->_roots, t);
    }
    t->_parent = nullptr;

    // Frees children before their parent, and calls no hooks itself. Components that still hold a
    // frame slot here give it up, so the frame list keeps no pointer to freed memory.
    std::function<void(GameObject*)> release = [&](GameObject* go) {
        for (auto* child : go->_transform->_children) release(child->GetGameObject());
        go->_transform->_children.clear();
        for (auto& c : go->_components) {
            if (c->_updateSlot >= 0) {
                w.frameList[static_cast<std::size_t>(c->_updateSlot)] = nullptr;
                c->_updateSlot = -1;
                ++w.frameListHoles;
            }
        }
        // Must be read after the children are released: freeing a child can move this very object.
        // With the child at 2 and this object last at 4, it ends up at 2.
        std::size_t index = go->_storeIndex;
        // The last object fills the gap and takes over its index, then pop_back frees the one to
        // remove. An object that is already last needs no swap.
        if (index != w.objects.size() - 1) {
            std::swap(w.objects[index], w.objects.back());
            w.objects[index]->_storeIndex = index;
        }
        w.objects.pop_back();
    };
    release(object);
    MarkChanged();
    // The parent is told last, when the child is out of its list and freed.
    if (parent) NotifyChildrenChanged(parent->GetGameObject());
}

std::size_t SceneGraph::ObjectCount() {
    return TheWorld().objects.size();
}

// Destroys scene by scene so that the usual hooks run, then empties the lists and builds the two
// built-in scenes anew. Scene pointers held from before are no longer valid.
void SceneGraph::Reset() {
    auto& w = TheWorld();
    for (auto& scene : w.scenes) {
        while (!scene->_roots.empty()) DestroyGameObjectNow(scene->_roots.back()->GetGameObject());
    }
    // Objects still being built (none in normal use) go as well.
    while (!w.objects.empty()) w.objects.pop_back();
    w.scenes.clear();
    w.frameList.clear();
    w.frameListHoles = 0;
    w.startQueue.clear();
    w.destroyQueue.clear();
    w.Init();
    MarkChanged();
}

// Closes the holes in place and keeps the update order. For A, empty, C, the last one moves from
// slot 2 to 1 and the size drops to 2; writing never overtakes reading, because j grows only with
// filled slots.
void SceneGraph::CompactFrameList() {
    auto& w = TheWorld();
    if (w.frameListWalkers > 0 || w.frameListHoles == 0) return;
    std::size_t j = 0;
    for (Component* c : w.frameList) {
        if (!c) continue;
        c->_updateSlot = static_cast<int>(j);
        w.frameList[j++] = c;
    }
    w.frameList.resize(j);
    w.frameListHoles = 0;
}

}  // namespace Engine
