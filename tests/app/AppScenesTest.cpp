/*
 * Runs the app's start and game scenes frame by frame and checks what a player or a service would
 * notice: the consent view, the stored policy, the scene name, the bound services, the phases of
 * the frame loop and the developer console. Tests of the start-up path go through Launch, which
 * registers the scenes and loads the start scene, while tests of the game scene alone call
 * BuildGameScene on the fixture's context. Scripted taps and key presses take effect only as
 * Frames runs, so the checks on them come after it. Rounds within one test share the data folder
 * but clear the scene graph between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/AppConstants.h"
#include "app/console/DevConsole.h"
#include "app/scene/AppScenes.h"
#include "app/scene/GameInstaller.h"
#include "app/scene/ScreenTable.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/PlayerLoopExtensions.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/RectTransform.h"
#include "platform/engine/ui/RectTransformUtility.h"
#include "app/content/ContentRoot.h"
#include "app/scene/MainResponseReceivedSignal.h"
#include "app/states/StateMachineManager.h"
#include "services/audio/AudioManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/WindowManager.h"
#include "tests/app/AppTestSupport.h"

namespace {

using Engine::GameObject;
using Engine::SceneManager;

class AppScenesTest : public AppTest::AppFixture {
protected:
    // Registers on each call because tests with several launches call SceneManager::Clear in
    // between, which leaves the build list empty. The load finds its scene by name, so
    // registration has to come first.
    void Launch() {
        Game::AppScenes::Register(_context);
        SceneManager::LoadSceneImmediate(Game::AppScenes::kStartScene);
    }

    std::string SceneName() const {
        Engine::Scene* scene = SceneManager::GetActiveScene();
        return scene ? scene->Name() : "";
    }

    // False covers both an absent object and a hidden one. A test that cares about the difference
    // has to look at GameObject::Find itself.
    static bool Active(const char* name) {
        GameObject* go = GameObject::Find(name);
        return go && go->ActiveInHierarchy();
    }

    // The fallback comes back when the key was never written, so callers pass a value that the
    // test does not store. With 99, an answer of 99 means that nothing is in the folder.
    std::int32_t StoredPolicy(std::int32_t fallback) {
        MetaEngine::StorageData::StorageDataManager storage;  // a new reader of the same folder
        return storage.Get<std::int32_t>(Game::AppConstants::kPolicyKey, fallback);
    }

    // Taps the centre of the named object the way a finger would, and lets the frames run.
    void TapObject(const char* name) {
        GameObject* go = GameObject::Find(name);
        // A fatal assertion in a helper ends only the helper. The calling test goes on without the
        // tap and fails at its next check.
        ASSERT_NE(go, nullptr) << name;
        Engine::RectTransform* rect = go->GetRectTransform();
        // The average of the four projected corners, a quarter from each. Corners at x 100, 100,
        // 300 and 300 add 25 + 25 + 75 + 75 and give 200. Each corner is projected before it is
        // added, so the sum is in screen pixels, as Tap expects.
        Engine::Vector2 centre{};
        for (const auto& corner : rect->GetWorldCorners()) {
            auto p = Engine::UI::RectTransformUtility::WorldToScreenPoint(
                Engine::UI::RectTransformUtility::CameraFor(rect), corner);
            centre.x += p.x / 4;
            centre.y += p.y / 4;
        }
        _input->Tap(centre);
        Frames(3);
    }

    // Every node of the current frame loop, at any depth, with this marker.
    static int CountNodes(const Engine::PlayerLoopSystem& node, std::type_index type) {
        // Counts the node itself before its children, so calling it with the root covers the whole
        // tree.
        int n = node.type == type ? 1 : 0;
        for (const auto& child : node.subSystemList) n += CountNodes(child, type);
        return n;
    }
};

TEST_F(AppScenesTest, AStoredPolicyOtherThanOneShowsOnlyTheConsentView) {
    // The empty entry has to stay first. All rounds share one data folder, and after the first Set
    // the key exists for the rest of the test.
    const std::vector<std::optional<std::int32_t>> stored = {std::nullopt, 0, 2, -1};
    for (const auto& policy : stored) {
        if (policy) {
            MetaEngine::StorageData::StorageDataManager storage;
            storage.Set<std::int32_t>(Game::AppConstants::kPolicyKey, *policy);
        }
        Launch();
        Frames(10);
        EXPECT_EQ(SceneName(), "Start") << (policy ? *policy : 99);
        EXPECT_TRUE(Active("GDRPView"));
        EXPECT_FALSE(SceneManager::IsLoadPending());
        EXPECT_EQ(GameObject::Find("GameInstaller"), nullptr);
        EXPECT_TRUE(_links->OpenedLinks().empty());
        // Showing the view must not write anything: an absent key still reads as the fallback 99,
        // and a stored 0, 2 or -1 is unchanged.
        EXPECT_EQ(StoredPolicy(99), policy ? *policy : 99);
        // Ends this round's scene, so the next Launch cannot find its GDRPView. The data folder
        // stays as it is.
        Engine::SceneGraph::Reset();
        SceneManager::Clear();
    }
}

TEST_F(AppScenesTest, AcceptStoresThePolicyAndOpensTheGameSceneWhichTheNextLaunchGoesStraightTo) {
    Launch();
    Frames(2);
    ASSERT_TRUE(Active("GDRPView"));
    // Both links are opened before accepting, and the scene must still be Start afterwards:
    // reading the terms is not consent. The recorded links are compared in the order of the taps.
    TapObject("TermsButton");
    TapObject("PrivacyButton");
    EXPECT_EQ(_links->OpenedLinks(), (std::vector<std::string>{std::string(Game::AppConstants::kTermsLink),
                                                               std::string(Game::AppConstants::kPrivacyLink)}));
    EXPECT_EQ(SceneName(), "Start");

    TapObject("AcceptButton");
    Frames(2);
    EXPECT_EQ(SceneName(), "Game");
    // The fallback is 0, so a 1 can only have come from storage.
    EXPECT_EQ(StoredPolicy(0), 1);
    EXPECT_FALSE(Active("GDRPView"));

    // The next launch skips the consent view.
    Engine::SceneGraph::Reset();
    // Only the scenes are cleared. The policy stays in the data folder, and that is what takes the
    // second launch to the game scene without a tap.
    SceneManager::Clear();
    Launch();
    Frames(3);
    EXPECT_EQ(SceneName(), "Game");
    EXPECT_TRUE(_log.Contains("App tracking permission status is not requested"));
}

TEST_F(AppScenesTest, TheGameSceneHasItsObjectsAndStartsTheServicesInOrder) {
    Game::ScreenTable::RegisterContent();
    Game::AppScenes::BuildGameScene(_context);
    Frames(2);
    for (const char* name : {"Main Camera", "Canvas", "ContentRoot", "WindowsLayer", "PopupLayer", "PanelsLayer",
                             "HudPanels", "OverlayPanels", "MusicSource_1", "MusicSource_2", "SoundSource",
                             "GameInstaller"}) {
        EXPECT_NE(GameObject::Find(name), nullptr) << name;
    }
    // The content root starts first, the game flow last: its first state is entered after the device class.
    const auto lines = _log.Lines();
    // Gives the index of the first log line that begins with the text, or the number of lines when
    // there is none.
    auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) == 0; }) -
               lines.begin();
    };
    // Both lines must be found before their order means anything. In a log of 10 lines with the
    // device line at 2 and no AuthState line, the order check alone would compare 2 with 10 and
    // pass.
    ASSERT_LT(at("Device type: "), static_cast<long>(lines.size()));
    ASSERT_LT(at("Enter AuthState"), static_cast<long>(lines.size()));
    EXPECT_LT(at("Device type: "), at("Enter AuthState"));

    nlohmann::json state;
    // The scene's services add their reporters to the context's shared object, so the test can ask
    // for the state without going through the container.
    _context.Reporters->Report(state);
    EXPECT_EQ(state["state"], "AuthState");
    EXPECT_TRUE(state.contains("audio"));
    EXPECT_TRUE(state.contains("window"));
    // A lower bound, so a further reporter does not break this test.
    EXPECT_GE(_context.Reporters->Count(), 3u);

    // The scene's end disposes the services: every reporter is gone, and a new scene starts afresh.
    Engine::SceneGraph::Reset();
    EXPECT_EQ(_context.Reporters->Count(), 0u);
}

TEST_F(AppScenesTest, TheInstallerBindsEachServiceAsTheTypesOfItsRowAndDeclaresTheMainSignal) {
    Game::AppScenes::BuildGameScene(_context);
    auto* installer = GameObject::Find("GameInstaller")->GetComponent<Game::GameInstaller>();
    ASSERT_NE(installer, nullptr);
    Platform::Container& c = *installer->Container();
    // No frame has run in this test, so BuildGameScene itself must have started the container and,
    // as the last check shows, entered the first state.
    EXPECT_TRUE(c.IsStarted());
    EXPECT_EQ(c.Resolve<Game::IContentRoot>().get(), c.Resolve<Game::ContentRoot>().get());
    EXPECT_TRUE(c.HasBinding<MetaEngine::DataHolder::DataHolderManager>());
    EXPECT_TRUE(c.HasBinding<MetaEngine::StorageData::StorageDataManager>());
    EXPECT_TRUE(c.HasBinding<MetaEngine::ResourceLoadManager>());
    EXPECT_TRUE(c.HasBinding<MetaEngine::ModuleManager>());
    // The concrete pointer is converted to the interface before comparing, because a base class
    // can lie at another address than the object that contains it. Equal pointers then prove that
    // both types resolve to one instance.
    EXPECT_EQ(c.Resolve<MetaEngine::IWindowManager<Game::WindowId>>().get(),
              static_cast<MetaEngine::IWindowManager<Game::WindowId>*>(c.Resolve<Game::Managers::WindowManager>().get()));
    EXPECT_EQ(c.Resolve<MetaEngine::Audio::IAudioManager<Game::AudioId>>().get(),
              static_cast<MetaEngine::Audio::IAudioManager<Game::AudioId>*>(c.Resolve<Game::Managers::AudioManager>().get()));
    EXPECT_EQ(c.Resolve<Game::States::IStateMachineManager>().get(),
              static_cast<Game::States::IStateMachineManager*>(c.Resolve<Game::States::StateMachineManager>().get()));
    EXPECT_EQ(c.Resolve<MetaEngine::StateReporters>(), _context.Reporters);
    EXPECT_EQ(c.Resolve<Platform::ILinkOpener>()->OpenedLinks().size(), 0u);
    EXPECT_TRUE(c.Resolve<Platform::SignalBus>()->IsDeclared<Game::MainResponseReceivedSignal>());
    // Started in binding order: the content root's device class, then the window manager took
    // its layers, then the game flow entered its first state.
    auto windows = c.Resolve<Game::Managers::WindowManager>();
    EXPECT_NE(windows->Windows(), nullptr);
    EXPECT_STREQ(c.Resolve<Game::States::StateMachineManager>()->GetStateMachine()->CurrentStateName(), "AuthState");
}

TEST_F(AppScenesTest, AfterStartTheFrameLoopHasNoFixedStepPhaseAndRunsAtSixty) {
    // Starts from a rate other than 60, so that the 60 checked below must have been set by the
    // game scene.
    Engine::Application::SetTargetFrameRate(30);
    const auto before = Engine::PlayerLoop::GetCurrentPlayerLoop();
    // Makes sure the phase is there to begin with, otherwise finding none after the start would
    // prove nothing.
    ASSERT_EQ(CountNodes(before, typeid(Engine::PlayerLoopPhase::FixedUpdate)), 1);
    Game::AppScenes::BuildGameScene(_context);
    Frames(2);
    EXPECT_EQ(CountNodes(Engine::PlayerLoop::GetCurrentPlayerLoop(), typeid(Engine::PlayerLoopPhase::FixedUpdate)), 0);
    EXPECT_EQ(Engine::Application::TargetFrameRate(), 60);
    // A loop that asks for the fixed step finds nothing to join.
    EXPECT_THROW(
        {
            auto registration = MetaEngine::Loops::FixedUpdate().Start([] {});
            (void)registration;
        },
        MetaEngine::SystemNotFoundError);
    // The other phases still run.
    EXPECT_EQ(CountNodes(Engine::PlayerLoop::GetCurrentPlayerLoop(), typeid(Engine::PlayerLoopPhase::Update)), 1);
}

TEST_F(AppScenesTest, TheDeveloperConsoleStaysOnlyInDevelopmentBuilds) {
    for (bool dev : {false, true}) {
        _context.IsDevBuild = dev;
        Game::AppScenes::BuildGameScene(_context);
        // The console is built in both kinds of build and removed later, so its absence after the
        // frames shows the removal at work.
        EXPECT_NE(GameObject::Find("DevConsole"), nullptr);  // until the installer's start step
        Frames(2);
        EXPECT_EQ(GameObject::Find("DevConsole") != nullptr, dev) << "dev build " << dev;
        // Without this the console kept by one round could be found by a later one.
        Engine::SceneGraph::Reset();
    }
}

TEST_F(AppScenesTest, TheBackquoteKeyShowsAndHidesTheDevelopmentConsole) {
    _context.IsDevBuild = true;
    Game::AppScenes::BuildGameScene(_context);
    Frames(2);
    GameObject* go = GameObject::Find("DevConsole");
    ASSERT_NE(go, nullptr);
    auto* console = go->GetComponent<Game::DevConsole>();
    ASSERT_NE(console, nullptr);
    EXPECT_FALSE(console->IsShown());
    _input->PressKey(Engine::KeyCode::BackQuote);
    Frames(3);
    // Seeing it open in between matters: if the key did nothing, the final check for a hidden
    // console would still pass.
    EXPECT_TRUE(console->IsShown());
    _input->PressKey(Engine::KeyCode::BackQuote);
    Frames(3);
    EXPECT_FALSE(console->IsShown());
}

}  // namespace
