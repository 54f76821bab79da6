/*
 * Builds a small running UI for each test and lets the test drive it frame by frame. SetUp resets
 * the static engine state, installs the loop steps, builds the layers and starts a service
 * container. A test then registers screen templates and opens them through the window manager.
 * TestScreenView on such a screen gets a TestScreenController, which writes its calls to one
 * shared journal. Derived fixtures add services and controllers through two hooks that run inside
 * SetUp, before the container starts. Game time comes from a manual clock and moves in fixed
 * steps.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/rx/Observable.h"
#include "platform/tween/TweenManager.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/GameLayers.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowManager.h"
#include "ui/framework/WindowView.h"

namespace UiFrameworkTest {

class FakeContentRoot final : public Game::IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const Game::SceneComponents& GetSceneComponents() const override { return components; }
    Game::DeviceType GetDeviceType() const override { return deviceType; }
    void UpdateSafeArea(bool) override {}

    // Public, so SetUp can fill in the components and a test can raise the events or change the
    // device type.
    Engine::Event<bool> focus, pause;
    Game::SceneComponents components;
    Game::DeviceType deviceType = Game::DeviceType::Standard;
};

// What the test controllers did, in order, across every controller.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for all the sources that include this
    // header. It outlives a single test, which is why SetUp clears it.
    static std::vector<std::string> journal;
    return journal;
}

struct TestData final : MetaEngine::WindowData {
    explicit TestData(std::string value) : Value(std::move(value)) {}
    std::string Value;
};
struct OtherData final : MetaEngine::WindowData {};

struct TestModel final : MetaEngine::Model {
    std::string Text;
};

class TestScreenView final : public MetaEngine::ModuleView<TestModel> {
public:
    // Goes up when OnModelSet runs, not when SetModel is called, so a replaced model leaves it
    // unchanged.
    int modelSetups = 0;

protected:
    void OnModelSet() override { ++modelSetups; }
};

// A module view no controller is registered for.
class StrayView final : public MetaEngine::ModuleComponent {};

// Records the calls it gets, both as counters and as journal lines. The window id given to the
// base is the same whatever screen the view sits on, so the journal names the target's game object
// instead.
class TestScreenController final
    : public MetaEngine::WindowModuleController<TestScreenView, TestData, Game::WindowId> {
public:
    TestScreenController() : WindowModuleController(Game::WindowId::SettingsWindow) {}

    // The base call comes first because Data() and Target() are read right after it. Without a
    // TestData the model is still set, with an empty text, so the view gets set up either way.
    void Subscribe(MetaEngine::ModuleComponent* value) override {
        WindowModuleController::Subscribe(value);
        ++subscribes;
        Note("Subscribe");
        auto model = std::make_shared<TestModel>();
        model->Text = Data() ? Data()->Value : "";
        if (Target()) Target()->SetModel(model);
    }
    // The note is written after the base call and still names the object, so the target must
    // survive unsubscribing. The destroy test relies on this with its "UnSubscribe Screen" line.
    void UnSubscribe() override {
        WindowModuleController::UnSubscribe();
        Note("UnSubscribe");
    }
    void Dispose() override { Note("Dispose"); }
    void ShowStart() override {
        ++shows;
        Note("ShowStart");
    }
    void HideStart() override {
        ++hides;
        Note("HideStart");
    }

    // Nothing in this class resets these, so they add up over the controller's whole life, unlike
    // the journal, which SetUp clears.
    int subscribes = 0, shows = 0, hides = 0;

private:
    void Note(const std::string& what) {
        // A controller without a target is noted with a dash, as in "Dispose -", so that a call at
        // an odd moment shows up in the journal instead of crashing the test.
        Journal().push_back(what + " " + (Target() ? Target()->GetGameObject()->Name() : std::string("-")));
    }
};

enum class Kind { Window, Popup, Panel };

// Every test starts with an empty scene, the real frame loop (engine, runtime
// and input steps), a manual clock, the game's layers on a canvas, and a
// window manager over them.
class FrameworkTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        // Scene, catalog, observables, tweens and journal are static state shared by the tests of
        // one process, so leftovers of an earlier test go first.
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Platform::Observable::ResetForTesting();
        Platform::TweenManager::Shared().KillAll();
        Journal().clear();
        // Setting the default loop replaces the current one, so it has to come before the three
        // installs, or their steps would be lost.
        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
        Engine::EngineLoop::Install();
        Engine::RuntimeLoop::Install();
        Engine::InputLoop::Install();
        clock = Engine::Time::UseManualClock();
        Engine::Screen::SetSize(720, 1280);
        Engine::Input::Reset();
        Engine::Input::SetSource(script);
        Engine::UI::EventSystem::Current().Reset();
        Engine::UI::EventSystem::Current().SetEnabled(true);

        canvasObject = Engine::GameObject::CreateUI("Canvas");
        canvasObject->AddComponent<Engine::UI::Canvas>();
        raycaster = canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
        layers = Game::Components::BuildScreenLayers(canvasObject->GetTransform());
        // Filled before anything is resolved from the container, so a service reading the content
        // root finds the real layers.
        contentRoot.components.GraphicRaycaster = raycaster;
        contentRoot.components.WindowsLayer = layers.Windows;
        contentRoot.components.PanelsLayer = layers.Panels;

        // The services as the app binds them.
        container.BindInterfaces<FakeContentRoot, Game::IContentRoot>(
            std::shared_ptr<FakeContentRoot>(&contentRoot, [](FakeContentRoot*) {}));
        container.Bind<MetaEngine::StateReporters>();
        container.BindInterfacesAndSelf<MetaEngine::ModuleManager>();
        container.Bind<MetaEngine::ResourceLoadManager>();
        container.BindInterfacesAndSelf<Game::Managers::WindowManager, MetaEngine::IWindowManager<Game::WindowId>>();
        // The hook runs before the first Resolve, so the services of a derived fixture are bound
        // by the time another service may ask for them.
        BindServices(container);
        moduleManager = container.Resolve<MetaEngine::ModuleManager>();
        moduleManager->Register<TestScreenView, TestScreenController>();
        // Controllers are registered before the container starts and before a test can open a
        // screen.
        RegisterModules(*moduleManager);
        container.Start();
        loader = container.Resolve<MetaEngine::ResourceLoadManager>();
        manager = container.Resolve<Game::Managers::WindowManager>();
        reporters = container.Resolve<MetaEngine::StateReporters>();
    }
    // More services and controllers for a derived fixture.
    virtual void BindServices(Platform::Container&) {}
    virtual void RegisterModules(MetaEngine::ModuleManager&) {}

    void TearDown() override {
        // The container goes first, while the scene, the tweens and the loop steps its services
        // may use still exist. The loop steps are then removed in the reverse order of SetUp.
        container.Dispose();
        Platform::TweenManager::Shared().KillAll();
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Platform::Observable::ResetForTesting();
        Engine::InputLoop::Uninstall();
        Engine::RuntimeLoop::Uninstall();
        Engine::EngineLoop::Uninstall();
        Engine::Input::SetSource(nullptr);
        Engine::Input::Reset();
        Engine::Time::UseClock(nullptr);
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before BeginFrame, so the steps of this frame already see the new
            // time. Frame(3) adds 3/60 = 0.05 seconds.
            clock->Advance(kFrame);
            Engine::Time::BeginFrame();
            Engine::PlayerLoop::RunFrame();
        }
    }
    // Runs frames until the scripted input is used up, then `extra` more.
    void Play(int extra = 1) {
        while (!script->IsFinished()) Frame();
        // Work that the last input put off to the next frame gets its turn here.
        Frame(extra);
    }
    // Frames until at least `seconds` more of game time have passed.
    void Seconds(double seconds) {
        // The small slack absorbs rounding in the summed steps. Seconds(0.05) takes three frames
        // even when the third ends a hair below 0.05, where a strict comparison would run a
        // fourth.
        const double end = Engine::Time::time() + seconds - 1e-9;
        while (Engine::Time::time() < end) Frame();
    }

    // A screen template named after `id`: a stretched root with a card, the
    // window or panel view, the test module view (and any extra) and clips of
    // the given lengths.
    void RegisterScreen(Game::WindowId id, Kind kind, float in = 0, float out = 0,
                        MetaEngine::PanelPriority priority = MetaEngine::PanelPriority::None, bool stray = false) {
        // Registering builds nothing; the function runs when the catalog instantiates the
        // template. It captures the fixture, so the catalog has to be cleared before the fixture
        // goes, which TearDown does.
        Engine::AssetCatalog::RegisterTemplate(
            std::string(Game::ToString(id)), [this, id, kind, in, out, priority, stray](Engine::Transform* parent) {
                // Counts instances per id, which lets a test tell a reused screen from one built
                // again.
                ++built[static_cast<int>(id)];
                Engine::GameObject* root = Engine::GameObject::CreateUI(std::string(Game::ToString(id)), parent);
                auto* rt = root->GetRectTransform();
                // Anchors at opposite corners with zero offsets make the root fill its parent.
                rt->SetAnchors({0, 0}, {1, 1});
                rt->SetOffsetMin({0, 0});
                rt->SetOffsetMax({0, 0});
                Engine::GameObject* card = Engine::GameObject::CreateUI("Card", root->GetTransform());
                card->GetRectTransform()->SetSizeDelta({400, 300});
                card->AddComponent<Engine::UI::Image>();
                MetaEngine::BaseWindowView<Game::WindowId>* view = nullptr;
                if (kind == Kind::Panel) {
                    auto* panel = root->AddComponent<Game::PanelView>();
                    // The priority applies to panels; for a window or a popup the argument is
                    // ignored.
                    panel->SetPriority(priority);
                    view = panel;
                } else {
                    auto* window = root->AddComponent<Game::WindowView>();
                    window->SetIsPopup(kind == Kind::Popup);
                    view = window;
                }
                // Goes on before the test view, so the view without a controller comes first in
                // the order of adding.
                if (stray) root->AddComponent<StrayView>();
                root->AddComponent<TestScreenView>();
                // With both lengths zero the screen gets no animator at all. With in = 0.3 and out
                // = 0 it gets an animator and a show clip, while the view's closing clip stays
                // null.
                if (in > 0 || out > 0) {
                    auto clipIn = in > 0 ? Clip("In", in) : nullptr;
                    auto clipOut = out > 0 ? Clip("Out", out) : nullptr;
                    auto controller = std::make_shared<Engine::UI::AnimatorController>();
                    if (clipIn) controller->AddClip(clipIn, "Show");
                    if (clipOut) controller->AddClip(clipOut, "Close");
                    auto* animator = root->AddComponent<Engine::UI::Animator>();
                    animator->SetController(controller);
                    view->SetAnimator(animator);
                    // The view gets the same clip objects as the animator, so the durations it
                    // reports match what is played.
                    view->SetAnimations(clipIn, clipOut);
                }
                return root;
            });
    }
    static std::shared_ptr<Engine::UI::AnimationClip> Clip(const std::string& name, float seconds) {
        auto clip = std::make_shared<Engine::UI::AnimationClip>(name);
        // The name decides the direction: "In" fades to 1, and any other name, such as "Out",
        // fades to 0.
        clip->Fade("", std::nullopt, name == "In" ? 1.0f : 0.0f, 0, seconds);
        return clip;
    }

    // Opens and lets the template arrive.
    void Open(Game::WindowId id, std::shared_ptr<MetaEngine::WindowData> data = nullptr) {
        manager->OpenWindow(id, std::move(data));
        // The resource loader delivers a template on a later frame, so the screen does not exist
        // yet when OpenWindow returns.
        Frame();
    }

    Game::Components::WindowsLayer& Windows() { return *layers.Windows; }
    Game::Components::PanelsLayer& Panels() { return *layers.Panels; }
    MetaEngine::IWindowController<Game::WindowId>* Window(Game::WindowId id) { return Windows().GetScreen(id); }
    TestScreenController* ControllerOf(Game::WindowId id) {
        // Looks among the windows first, then among the panels. The result is null when the screen
        // is not open, has no controllers, or has a first controller of another class; later
        // controllers are not looked at.
        MetaEngine::BaseWindowView<Game::WindowId>* view = manager->GetWindowViewById(id);
        if (!view) view = manager->GetAPanelViewById(id);
        if (!view || view->Controllers().empty()) return nullptr;
        return dynamic_cast<TestScreenController*>(view->Controllers().front().get());
    }
    nlohmann::json State() {
        // Starts as an empty object, so a state to which no reporter adds anything is {} and not
        // null.
        nlohmann::json state = nlohmann::json::object();
        reporters->Report(state);
        return state;
    }
    bool BackdropOn() const { return layers.Popups->IsDarkBackgroundOn(); }

    TestSupport::LogCapture log;
    std::shared_ptr<Engine::ManualClock> clock;
    std::shared_ptr<Engine::ScriptedInputSource> script = std::make_shared<Engine::ScriptedInputSource>();
    // The canvas scaled from a 1080 x 1920 phone, width and height weighed alike, as the game's.
    void ScaleCanvasLikeThePhone() {
        auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
        scaler->SetUiScaleMode(Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        // At the 720 x 1280 set in SetUp both ratios are 720/1080 = 1280/1920 = 2/3, so the weight
        // makes no difference until a test picks another shape of screen.
        scaler->SetMatchWidthOrHeight(0.5f);
    }

    Engine::GameObject* canvasObject = nullptr;
    Engine::UI::GraphicRaycaster* raycaster = nullptr;
    Game::Components::ScreenLayers layers;
    // The container gets this member through a shared pointer with an empty deleter, so the
    // fixture stays its owner.
    FakeContentRoot contentRoot;
    // Declared after contentRoot and therefore destroyed before it, which keeps the container's
    // non-owning pointer valid for as long as the container exists.
    Platform::Container container;
    std::shared_ptr<MetaEngine::StateReporters> reporters;
    std::shared_ptr<MetaEngine::ModuleManager> moduleManager;
    std::shared_ptr<MetaEngine::ResourceLoadManager> loader;
    std::shared_ptr<Game::Managers::WindowManager> manager;
    int built[Game::kWindowIdCount] = {};
};

}  // namespace UiFrameworkTest
