/*
 * Checks when things happen in the engine's frame: asset requests complete on a later frame, while
 * released objects and replaced scenes go at the end of the current one. The fixture installs the
 * engine's nodes in the default player loop and steps it by hand with a manual clock, so nothing
 * moves between two calls to Frame. Catalog, scene list, loop and clock are shared by the whole
 * process, which is why they are reset around every test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/engine/scenes/SceneManager.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Engine::AssetCatalog;
using Engine::GameObject;
using Engine::SceneManager;
using Engine::WeakRef;

// Plain data to register as an asset, and a type that a request for a string under the same name
// cannot match.
struct Palette {
    std::vector<int> colors;
};

// Runs whole frames of the real frame loop with the engine's nodes in it.
class FrameLoopTest : public EngineTest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        AssetCatalog::Clear();
        SceneManager::Clear();
        // Starts from the default loop, so nodes left by an earlier test cannot add to those that
        // Install puts in.
        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
        Engine::EngineLoop::Install();
        _clock = Engine::Time::UseManualClock();
        // Builds a card with exactly one child, which a test counts later. The lambda holds the
        // fixture's pointer, so the catalog has to be cleared in TearDown before the fixture is
        // gone.
        AssetCatalog::RegisterTemplate("Card", [this](Engine::Transform* parent) {
            ++built;
            GameObject* card = GameObject::CreateUI("Card", parent);
            GameObject::CreateUI("Title", card->GetTransform());
            return card;
        });
    }
    // Takes the engine's nodes out of the loop and drops the manual clock first, so nothing of
    // this fixture drives the engine once the base class cleans up.
    void TearDown() override {
        Engine::EngineLoop::Uninstall();
        Engine::Time::UseClock(nullptr);
        AssetCatalog::Clear();
        SceneManager::Clear();
        SceneTest::TearDown();
    }
    // One frame of a sixtieth of a second. The clock moves first, so that BeginFrame reads the new
    // time before the nodes run.
    void Frame() {
        _clock->Advance(1.0 / 60);
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }

    int built = 0;
    std::shared_ptr<Engine::ManualClock> _clock;
};

TEST_F(FrameLoopTest, EngineNodesSitInTheirPhasesAndInstallingTwiceAddsNothing) {
    // SetUp has installed the nodes once already, so this is the second call. Doubled nodes would
    // raise `found` above 2.
    Engine::EngineLoop::Install();
    auto loop = Engine::PlayerLoop::GetCurrentPlayerLoop();
    int found = 0;
    for (auto& phase : loop.subSystemList) {
        for (auto& node : phase.subSystemList) {
            if (node.type == typeid(Engine::EngineLoopStep::ScriptUpdate)) {
                EXPECT_EQ(phase.type, typeid(Engine::PlayerLoopPhase::Update));
                ++found;
            }
            if (node.type == typeid(Engine::EngineLoopStep::EndOfFrame)) {
                EXPECT_EQ(phase.type, typeid(Engine::PlayerLoopPhase::PostLateUpdate));
                // Compares addresses, not types: this very node must be the last of its phase, so
                // that whatever the phase does comes before the end of the frame.
                EXPECT_EQ(&node, &phase.subSystemList.back());
                ++found;
            }
        }
    }
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(Engine::EngineLoop::IsInstalled());
}

TEST_F(FrameLoopTest, AsyncInstantiationCallsBackOnALaterFrameAndTwoCallsGiveTwoInstances) {
    std::vector<GameObject*> delivered;
    Frame();
    // The returned handle is dropped here on purpose of the check: the request still completes
    // without anyone holding it.
    AssetCatalog::InstantiateAsync("Card", nullptr, [&](GameObject* go) { delivered.push_back(go); });
    auto second = AssetCatalog::InstantiateAsync("Card", nullptr, [&](GameObject* go) { delivered.push_back(go); });
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(second->IsDone());
    EXPECT_EQ(built, 0) << "nothing is built in the frame of the request";
    Frame();
    // Both requests complete in the same frame and in the order they were made, so delivered[1]
    // belongs to the second handle.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_NE(delivered[0], delivered[1]);
    EXPECT_EQ(delivered[0]->Name(), "Card");
    EXPECT_EQ(delivered[1]->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(second->Status(), Engine::AsyncStatus::Succeeded);
    EXPECT_EQ(second->Instance(), delivered[1]);

    // Released instances go at the end of the frame.
    WeakRef<GameObject> first(delivered[0]);
    EXPECT_TRUE(AssetCatalog::ReleaseInstance(delivered[0]));
    // An object the catalog did not create is refused with false.
    EXPECT_FALSE(AssetCatalog::ReleaseInstance(GameObject::Create("stranger")));
    Frame();
    EXPECT_FALSE(first);
}

TEST_F(FrameLoopTest, FailedRequestsNeverCallBackAndDisturbNothing) {
    TestSupport::LogCapture log;
    // Each request below fails in its own way: no such template, a template that throws, a parent
    // that is gone, a wrong asset type. The last two succeed, and one of those has a callback that
    // throws.
    AssetCatalog::RegisterTemplate("Broken", [](Engine::Transform*) -> GameObject* { throw std::runtime_error("no"); });
    AssetCatalog::RegisterAsset<Palette>("Palette", std::make_shared<Palette>(Palette{{1, 2, 3}}));
    GameObject* parent = GameObject::CreateUI("Parent");
    int calls = 0;
    std::vector<std::string> order;
    Frame();
    auto unknown = AssetCatalog::InstantiateAsync("NoSuchWindow", nullptr, [&](GameObject*) { ++calls; });
    AssetCatalog::InstantiateAsync("Broken", nullptr, [&](GameObject*) { ++calls; });
    AssetCatalog::InstantiateAsync("Card", parent->GetTransform(), [&](GameObject*) { ++calls; });
    AssetCatalog::LoadAssetAsync<std::string>("Palette", [&](std::shared_ptr<std::string>) { ++calls; });
    AssetCatalog::InstantiateAsync("Card", nullptr, [&](GameObject*) {
        order.push_back("card");
        throw std::runtime_error("callback trouble");
    });
    AssetCatalog::LoadAssetAsync<Palette>(
        "Palette", [&](std::shared_ptr<Palette> p) { order.push_back("palette " + std::to_string(p->colors.size())); });
    // Destroyed after the request was made but before the frame that would complete it, so the
    // card loses its parent while waiting.
    Engine::Object::DestroyImmediate(parent);
    Frame();
    Frame();

    EXPECT_EQ(calls, 0);
    // The palette arrives although the callback before it threw, so one failure does not hold up
    // the rest of the queue.
    EXPECT_EQ(order, (std::vector<std::string>{"card", "palette 3"}));
    EXPECT_EQ(unknown->Status(), Engine::AsyncStatus::Failed);
    EXPECT_TRUE(log.Contains("no template named 'NoSuchWindow'"));
    EXPECT_TRUE(log.Contains("'Broken' failed: no"));
    EXPECT_TRUE(log.Contains("was destroyed"));
    EXPECT_TRUE(log.Contains("of another type"));
    EXPECT_TRUE(log.Contains("callback trouble"));
    // Failed requests leave the queue as well and are not tried again.
    EXPECT_EQ(AssetCatalog::PendingCount(), 0u);
}

TEST_F(FrameLoopTest, LoadingASceneDestroysTheOldOneAtTheEndOfTheFrameAndReloadBuildsAnew) {
    TestSupport::LogCapture log;
    int builds = 0;
    SceneManager::AddToBuild(0, "Start", [](Engine::Scene&) { GameObject::Create("Gate"); });
    SceneManager::AddToBuild(1, "Game", [&](Engine::Scene& scene) {
        ++builds;
        EXPECT_EQ(scene.BuildIndex(), 1);
        GameObject::Create("Root");
    });
    // Loads at once, without a frame, so the gate object can be looked up on the next line.
    SceneManager::LoadSceneImmediate(0);
    WeakRef<GameObject> gate(GameObject::Find("Gate"));
    GameObject* survivor = GameObject::Create("Survivor");
    // Takes this object out of the scene's fate: it must still be found after the next load, while
    // the gate is gone.
    Engine::SceneGraph::DontDestroyOnLoad(survivor);
    ASSERT_TRUE(gate);

    // Only notes the request. The swap happens inside the following Frame.
    SceneManager::LoadScene(1);
    EXPECT_TRUE(gate) << "the old scene lives until the end of the frame";
    Frame();
    EXPECT_FALSE(gate);
    EXPECT_TRUE(GameObject::Find("Survivor"));
    EXPECT_EQ(SceneManager::GetActiveScene()->BuildIndex(), 1);
    WeakRef<GameObject> root(GameObject::Find("Root"));
    ASSERT_TRUE(root);

    SceneManager::ReloadScene();
    Frame();
    EXPECT_FALSE(root);
    EXPECT_NE(GameObject::Find("Root"), nullptr);
    // One build for the load and one for the reload, so the new Root comes from running the
    // builder again.
    EXPECT_EQ(builds, 2);

    // An unknown index is logged and dropped at once, so no load is left pending that a later
    // frame would try.
    SceneManager::LoadScene(7);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    EXPECT_TRUE(log.Contains("no scene with build index 7"));
}

}  // namespace
