/*
 * Checks the life of scene objects: the order of their hooks, delayed destruction, cloning,
 * reparenting and unloading a scene. A Recorder writes its hooks into one shared journal, and Take
 * returns that journal and empties it, so an expectation covers what happened since the last Take.
 * Frame stands for one turn of the main loop and runs its phases in a fixed order. Some tests call
 * the phases themselves to look at the state between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneGraph.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::Component;
using Engine::GameObject;
using Engine::Object;
using Engine::SceneGraph;
using Engine::WeakRef;

// Shared by all the recorders, so the order of hooks across objects is kept too. Being static it
// outlives a test, which is why SetUp has to clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes every hook into the journal as "<tag>.<Hook>".
class Recorder : public Engine::Behaviour {
public:
    explicit Recorder(std::string tag = "r") : _tag(std::move(tag)) {}
    // Cloning needs the copy constructor. The copy keeps its source's tag, so both write the same
    // names into the journal.
    Recorder(const Recorder&) = default;
    std::string _tag;
    std::function<void()> onUpdate;
    // Not owned. It stands for a reference from one component to another, which cloning has to
    // redirect.
    Recorder* peer = nullptr;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the callback runs, so hooks set off by the callback come after this Update
        // in the journal.
        Note("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The copied pointer still refers to the original's peer. The map exchanges it for the peer's
    // copy.
    void OnCloned(const Engine::CloneMap& map) override { peer = map.Remap(peer); }

private:
    void Note(const char* hook) { Journal().push_back(_tag + "." + hook); }
};

class Thrower : public Engine::Behaviour {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

// Destroyed objects are removed last, so an object destroyed before or during the frame still gets
// its Update and LateUpdate.
void Frame() {
    SceneGraph::RunStartAndUpdate();
    SceneGraph::RunLateUpdate();
    SceneGraph::FlushDestroyed();
}

class SceneGraphTest : public EngineTest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Journal().clear();
    }
    // Leaves an empty journal behind, so a call whose result is ignored simply drops the hooks of
    // the setup.
    std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
};

using Hooks = std::vector<std::string>;

TEST_F(SceneGraphTest, HooksRunInLifecycleOrderAcrossFrames) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    // Awake and OnEnable run inside AddComponent when the object is active; Start waits for the
    // next frame.
    EXPECT_EQ(Take(), (Hooks{"r.Awake", "r.OnEnable"}));
    Frame();
    EXPECT_EQ(Take(), (Hooks{"r.Start", "r.Update", "r.LateUpdate"}));
    Frame();
    EXPECT_EQ(Take(), (Hooks{"r.Update", "r.LateUpdate"}));
    go->SetActive(false);
    Frame();
    EXPECT_EQ(Take(), (Hooks{"r.OnDisable"}));
    go->SetActive(true);
    // Activating again repeats OnEnable at once, but neither Awake nor Start.
    EXPECT_EQ(Take(), (Hooks{"r.OnEnable"}));
    Object::Destroy(go);
    Frame();
    // Destroy takes effect at the end of the frame, so the hooks of that frame still come first.
    EXPECT_EQ(Take(), (Hooks{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(SceneGraphTest, InactiveObjectsWakeOnlyWhenActivatedAndStartWaitsForEnable) {
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    auto* recorder = child->AddComponent<Recorder>();
    // Disabled while the parent is still inactive, so that waking and enabling can be told apart
    // below.
    recorder->SetEnabled(false);
    // The child's own flag is active, but an inactive parent is enough to hold back Awake.
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->ActiveInHierarchy());

    parent->SetActive(true);
    EXPECT_EQ(Take(), (Hooks{"r.Awake"}));  // awake, but not enabled
    Frame();
    EXPECT_TRUE(Take().empty());
    recorder->SetEnabled(true);
    Frame();
    EXPECT_EQ(Take(), (Hooks{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(SceneGraphTest, DestroyedObjectsGoAtTheEndOfTheFrameAndWeakHandlesSaySo) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->GetTransform());
    auto* recorder = child->AddComponent<Recorder>();
    WeakRef<GameObject> parentRef(parent), childRef(child);
    WeakRef<Recorder> recorderRef(recorder);
    std::size_t before = SceneGraph::ObjectCount();

    Object::Destroy(parent);
    Object::Destroy(parent);  // twice is harmless
    // Destroy just marks the object: the handle stays alive until FlushDestroyed.
    EXPECT_TRUE(parentRef.IsAlive());
    EXPECT_TRUE(parent->IsDestroyPending());
    SceneGraph::RunStartAndUpdate();
    SceneGraph::RunLateUpdate();
    EXPECT_TRUE(childRef && recorderRef);  // still there during the frame
    SceneGraph::FlushDestroyed();

    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.Get(), nullptr);
    // Parent and child make two; the recorder is not counted as an object of its own.
    EXPECT_EQ(SceneGraph::ObjectCount(), before - 2);
    EXPECT_TRUE(SceneGraph::ActiveScene()->GetRootGameObjects().empty());
}

TEST_F(SceneGraphTest, DestroyingAComponentLeavesItsObject) {
    GameObject* go = GameObject::Create("a");
    auto* recorder = go->AddComponent<Recorder>();
    WeakRef<Recorder> ref(recorder);
    Take();
    Object::Destroy(recorder);
    Frame();
    // The component was destroyed before its first frame and still goes through the whole of it,
    // Start included, before it is disabled and removed.
    EXPECT_EQ(Take(), (Hooks{"r.Start", "r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->GetTransform(), nullptr);
}

TEST_F(SceneGraphTest, ComponentsAddedDuringUpdateStartNextFrameAndAThrowingHookIsLogged) {
    TestSupport::LogCapture log;
    GameObject* go = GameObject::Create("a");
    // Added before the recorder, so the recorder's Update shows that an exception does not stop
    // the components after it.
    go->AddComponent<Thrower>();
    auto* first = go->AddComponent<Recorder>("first");
    first->onUpdate = [go, first] {
        first->onUpdate = nullptr;
        go->AddComponent<Recorder>("late");
    };
    Take();
    SceneGraph::RunStartAndUpdate();
    // The late component wakes inside the running Update but gets no Start or Update in this pass.
    EXPECT_EQ(Take(), (Hooks{"first.Start", "first.Update", "late.Awake", "late.OnEnable"}));
    EXPECT_TRUE(log.Contains("Exception in Update")) << "the throwing component is reported";
    EXPECT_TRUE(log.Contains("boom"));
    SceneGraph::RunStartAndUpdate();
    // Pending Starts run before the updates of the pass, so late.Start comes even before
    // first.Update.
    EXPECT_EQ(Take(), (Hooks{"late.Start", "first.Update", "late.Update"}));
}

TEST_F(SceneGraphTest, InstantiateCopiesTheSubtreeAndPointsCopiedReferencesAtTheCopies) {
    GameObject* root = GameObject::CreateUI("panel");
    root->GetRectTransform()->SetSizeDelta({200, 80});
    GameObject* label = GameObject::CreateUI("label", root->GetTransform());
    GameObject* hidden = GameObject::CreateUI("hidden", root->GetTransform());
    hidden->SetActive(false);
    auto* a = root->AddComponent<Recorder>("a");
    auto* b = label->AddComponent<Recorder>("b");
    // The peer lies inside the subtree to be copied, which is what makes redirecting it possible.
    a->peer = b;
    Take();

    GameObject* copy = GameObject::Instantiate(root);
    ASSERT_NE(copy, root);
    EXPECT_EQ(copy->Name(), "panel");
    ASSERT_EQ(copy->GetTransform()->ChildCount(), 2);
    EXPECT_EQ(copy->GetRectTransform()->SizeDelta(), Engine::Vector2(200, 80));
    GameObject* copiedLabel = copy->GetTransform()->Find("label")->GetGameObject();
    EXPECT_FALSE(copy->GetTransform()->Find("hidden")->GetGameObject()->ActiveSelf());
    auto* copiedA = copy->GetComponent<Recorder>();
    ASSERT_NE(copiedA, nullptr);
    // The copy must point to the copied label's recorder; the original keeps its own peer.
    EXPECT_EQ(copiedA->peer, copiedLabel->GetComponent<Recorder>());
    EXPECT_EQ(a->peer, b);
    // The root's recorder finishes both hooks before the child's begins.
    EXPECT_EQ(Take(), (Hooks{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(SceneGraphTest, ReparentingKeepsWorldPlacementAndRefusesCycles) {
    TestSupport::LogCapture log;
    GameObject* a = GameObject::Create("a");
    a->GetTransform()->SetLocalPosition({10, 20, 0});
    a->GetTransform()->SetLocalScale({2, 2, 1});
    a->GetTransform()->SetLocalRotation(90);
    GameObject* b = GameObject::Create("b");
    b->GetTransform()->SetLocalPosition({14, 20, 0});

    // The second argument asks to keep the world placement, so the local position has to be worked
    // out anew.
    b->GetTransform()->SetParent(a->GetTransform(), true);
    Engine::Vector3 world = b->GetTransform()->Position();
    EXPECT_NEAR(world.x, 14, 1e-4);
    EXPECT_NEAR(world.y, 20, 1e-4);
    Engine::Vector3 local = b->GetTransform()->LocalPosition();
    EXPECT_NEAR(local.x, 0, 1e-4);  // 4 units along world x is -2 along the rotated, doubled local y
    EXPECT_NEAR(local.y, -2, 1e-4);

    // Here a is already the parent of b, so this would close a loop. The call is refused with a
    // log message and a stays a root.
    a->GetTransform()->SetParent(b->GetTransform());
    EXPECT_EQ(a->GetTransform()->Parent(), nullptr);
    EXPECT_TRUE(log.Contains("cannot become a child"));

    a->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    // Leaving the inactive parent is enough to make b active again, because its own flag was not
    // changed.
    b->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(b->ActiveInHierarchy());
}

TEST_F(SceneGraphTest, UnloadingASceneDestroysItsObjectsButNotPersistentOnes) {
    Engine::Scene* scene = SceneGraph::CreateScene("Level", 3);
    // New objects go into the active scene, so this has to come before they are created.
    SceneGraph::SetActiveScene(scene);
    GameObject* doomed = GameObject::Create("doomed");
    doomed->AddComponent<Recorder>("d");
    GameObject* kept = GameObject::Create("kept");
    SceneGraph::DontDestroyOnLoad(kept);
    WeakRef<GameObject> doomedRef(doomed), keptRef(kept);
    Take();
    SceneGraph::UnloadScene(scene);
    // Unloading destroys at once: the hooks have run and the handle is dead without a call to
    // FlushDestroyed.
    EXPECT_EQ(Take(), (Hooks{"d.OnDisable", "d.OnDestroy"}));
    EXPECT_FALSE(doomedRef);
    EXPECT_TRUE(keptRef);
    // The scene just unloaded was the active one, so another has to take its place.
    EXPECT_NE(SceneGraph::ActiveScene(), nullptr);
}

}  // namespace
