// The window framework against the 16.7 ms frame of 60 fps, on the game's
// real frame loop (engine, runtime and input steps) with a manual clock that
// moves 1/60 s a frame, at the game's 1080 × 1920 layout on a 540 × 960
// offscreen window.
//
//   PopupCycle/cpu     one popup opened (template made, controller from the
//                      pool, rise-and-fade tweens, backdrop fade) and closed
//                      (closing tweens, the input lock, release, backdrop off),
//                      over a full window with the tab navigation: the whole
//                      cycle, frames without drawing. Counters: frames per
//                      cycle and the mean frame.
//   PopupCycle/drawn   the same with every frame drawn by Mesa's llvmpipe.
//   TabScrollFrame/cpu one frame of the tab navigation while a category of
//                      200 items scrolls (rows recycled as they come in).
//   TabScrollFrame/drawn  the same frame drawn.
// A drawn frame is presented and waited for (glFinish), so the rasterizer's
// work is in its time.
// The drawn cases include the software rasterizer's cost, which a GPU does
// not have; the cpu cases are what the framework itself costs.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/rx/Observable.h"
#include "platform/sdl/GlWindow.h"
#include "platform/tween/TweenManager.h"
#include "ui/framework/GameLayers.h"
#include "ui/framework/ModuleController.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/ScreenAnimations.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowManager.h"
#include "ui/framework/WindowView.h"
#include "ui/framework/tabs/TabNavigationBuilder.h"

namespace {

using Game::WindowId;
namespace Kit = Game::ScreenKit;
namespace UI = Engine::UI;

constexpr double kFrame = 1.0 / 60.0;

class BenchModel final : public MetaEngine::Model {};
class BenchView final : public MetaEngine::ModuleView<BenchModel> {};
// Registered with BenchView under the SettingsWindow id, so opening the popup also takes the
// manager through its controller handling. It adds no behaviour, which keeps the cost that of the
// framework.
class BenchController final : public MetaEngine::WindowModuleController<BenchView, WindowId> {
public:
    BenchController() : WindowModuleController(WindowId::SettingsWindow) {}
};

// Stands in for the game's scene root: it hands out its own members, and Stage fills `components`
// before the container starts.
class NoContentRoot final : public Game::IContentRoot {
public:
    Engine::Event<bool>& EventOnApplicationFocus() override { return focus; }
    Engine::Event<bool>& EventOnApplicationPause() override { return pause; }
    const Game::SceneComponents& GetSceneComponents() const override { return components; }
    Game::DeviceType GetDeviceType() const override { return Game::DeviceType::Standard; }
    void UpdateSafeArea(bool) override {}
    Engine::Event<bool> focus, pause;
    Game::SceneComponents components;
};

// Created on the first call and shared by every drawn stage. Without a window the drawn cases
// cannot run, so a failure prints the error and ends the process with status 1. Vsync is off so
// that Present does not add a wait for the display to the measured time.
Engine::Sdl::GlWindow* Window() {
    static Engine::Sdl::GlWindow* window = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        std::string error;
        auto w = Engine::Sdl::GlWindow::Create(options, &error);
        if (!w) {
            std::fprintf(stderr, "ui_framework_bench: %s\n", error.c_str());
            std::exit(1);
        }
        // Ownership is given up on purpose of lifetime: the static holds a bare pointer, so no
        // destructor closes the window during static teardown.
        return w.release();
    }();
    return window;
}

// Splits a grid item in two: `build` makes the card's objects, and `update` only rewrites the
// caption for a pattern id. A recycled row therefore needs just the second step.
std::shared_ptr<MetaEngine::CategoryItemSource> Items() {
    auto source = std::make_shared<MetaEngine::CategoryItemSource>();
    source->build = [](Engine::Transform* parent) {
        Engine::GameObject* card = Kit::Node("LobbyWindowItem", parent);
        Kit::Panel(card, Kit::kCard, 40);
        Engine::GameObject* swatch = Kit::Node("Swatch", card->GetTransform());
        Kit::Stretch(swatch, 24, 88, 24, 24);
        Kit::Panel(swatch, Kit::kLavender, 28)->SetRaycastTarget(false);
        // `update` finds the label by this name and uses the result unchecked, so the two strings
        // must stay equal.
        Kit::Label(card->GetTransform(), "", 34, Kit::kInk)->GetGameObject()->SetName("Caption");
        return card;
    };
    source->update = [](UI::GridItem& item, int patternId) {
        item.GetTransform()->Find("Caption")->GetGameObject()->GetComponent<UI::Text>()->SetText(
            "No. " + std::to_string(patternId));
    };
    return source;
}

// The game scene's window side: canvas, layers, the services, a lobby with
// the tab navigation (one category of 200 items) and a popup template.
class Stage {
public:
    // Builds everything before the timed loop starts. Global engine state is cleared first, then
    // come the loop steps and the clock, then the canvas and services, and last the templates and
    // the first window, which need all of these.
    explicit Stage(bool drawn) : _drawn(drawn) {
        Engine::Log::SetConsoleEnabled(false);
        // A drawn stage takes its size from the real window; the other sets the same layout size
        // by hand and never creates a window.
        if (drawn) Window()->RefreshSize();
        else Engine::Screen::SetSize(540, 960);
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Platform::Observable::ResetForTesting();
        // Starting again from the default loop keeps steps of an earlier stage from remaining.
        // DropRender has to follow the installs, because it removes a step from the loop they have
        // put together.
        Engine::PlayerLoop::SetPlayerLoop(Engine::PlayerLoop::GetDefaultPlayerLoop());
        Engine::EngineLoop::Install();
        Engine::RuntimeLoop::Install();
        Engine::InputLoop::Install();
        if (!drawn) DropRender();
        clock = Engine::Time::UseManualClock();
        UI::EventSystem::Current().Reset();

        Engine::GameObject* canvasObject = Engine::GameObject::CreateUI("Canvas");
        canvasObject->AddComponent<UI::Canvas>();
        auto* scaler = canvasObject->AddComponent<UI::CanvasScaler>();
        scaler->SetUiScaleMode(UI::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        // Both axes give the same factor here, 540 / 1080 = 0.5 and 960 / 1920 = 0.5, so the match
        // value does not alter the scale at this size.
        scaler->SetMatchWidthOrHeight(0.5f);
        auto* raycaster = canvasObject->AddComponent<UI::GraphicRaycaster>();
        Engine::GameObject* paper = Kit::Node("Background", canvasObject->GetTransform());
        Kit::Stretch(paper);
        paper->AddComponent<UI::Image>()->SetColor(Kit::kPaper);
        auto layers = Game::Components::BuildScreenLayers(canvasObject->GetTransform());
        // The layers must be in place before container.Start(), since services reach them through
        // the bound IContentRoot.
        root->components.GraphicRaycaster = raycaster;
        root->components.WindowsLayer = layers.Windows;
        root->components.PanelsLayer = layers.Panels;

        container.BindInterfaces<NoContentRoot, Game::IContentRoot>(root);
        container.Bind<MetaEngine::StateReporters>();
        container.BindInterfacesAndSelf<MetaEngine::ModuleManager>();
        container.Bind<MetaEngine::ResourceLoadManager>();
        container.BindInterfacesAndSelf<Game::Managers::WindowManager, MetaEngine::IWindowManager<WindowId>>();
        container.Resolve<MetaEngine::ModuleManager>()->Register<BenchView, BenchController>();
        container.Start();
        manager = container.Resolve<Game::Managers::WindowManager>();

        // The template runs when the lobby is opened, not here, so `navigation` stays null until
        // then. It captures `this`; the destructor clears the catalog so that no template outlives
        // the stage.
        Engine::AssetCatalog::RegisterTemplate("LobbyWindow", [this](Engine::Transform* parent) {
            Engine::GameObject* lobby = Kit::Node("LobbyWindow", parent);
            Kit::Stretch(lobby);
            lobby->AddComponent<Game::WindowView>();
            lobby->AddComponent<BenchView>();
            navigation = MetaEngine::BuildTabScrollNavigation(lobby->GetTransform(), Items());
            Game::CategoryData category;
            category.Id = 1;
            category.Name = "Flowers";
            // The pattern ids run from 100 to 299, which gives the captions "No. 100" to "No.
            // 299".
            for (int i = 0; i < 200; ++i) category.Items->push_back(100 + i);
            navigation->SetCategoryData({category}, {}, Game::DeviceType::Standard);
            return lobby;
        });
        Engine::AssetCatalog::RegisterTemplate("SettingsWindow", [](Engine::Transform* parent) {
            Engine::GameObject* popup = Kit::Node("SettingsWindow", parent);
            Kit::Stretch(popup);
            auto* view = popup->AddComponent<Game::WindowView>();
            view->SetIsPopup(true);
            MetaEngine::ScreenAnimations::AttachPopup(view);
            popup->AddComponent<BenchView>();
            Engine::GameObject* card = Kit::Node("Card", popup->GetTransform());
            Kit::Place(card, {0.5f, 0.5f}, {880, 900});
            Kit::Panel(card, Kit::kCard, 56);
            Kit::Shadow(card->GetTransform(), 56, 0.18f);
            Kit::Label(card->GetTransform(), "Settings", 60, Kit::kInk);
            Kit::PillButton("DoneButton", card->GetTransform(), "Done", Kit::kAccent, Engine::Color::White());
            return popup;
        });
        // The lobby lies under the popup in one case and holds the scrolled grid in the other. The
        // four frames after it let its opening and first layout happen outside the measurement.
        manager->OpenWindow(WindowId::LobbyWindow);
        Frames(4);
    }
    // The container goes first, while the scene its services refer to still exists. Tweens are
    // killed before the scene is reset, so none is left to write to a destroyed object. The loop
    // steps come off in the reverse order of their installation, and the manual clock is dropped
    // last.
    ~Stage() {
        container.Dispose();
        Platform::TweenManager::Shared().KillAll();
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Platform::Observable::ResetForTesting();
        Engine::InputLoop::Uninstall();
        Engine::RuntimeLoop::Uninstall();
        Engine::EngineLoop::Uninstall();
        Engine::Time::UseClock(nullptr);
    }

    // The clock moves before BeginFrame so that the frame sees the new time. Tweens thus advance
    // 1/60 s a frame however long the frame really takes, and a cycle needs the same simulated
    // time on a slow machine as on a fast one.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            clock->Advance(kFrame);
            Engine::Time::BeginFrame();
            Engine::PlayerLoop::RunFrame();
            if (_drawn) {
                // The rasterizer's work counts: present and wait for it.
                Window()->Present();
                glFinish();
            }
        }
    }

    std::shared_ptr<NoContentRoot> root = std::make_shared<NoContentRoot>();
    Platform::Container container;
    std::shared_ptr<Game::Managers::WindowManager> manager;
    std::shared_ptr<Engine::ManualClock> clock;
    // Not owned: it points into the scene, and is no longer valid once the destructor resets the
    // scene graph.
    MetaEngine::TabScrollNavigationView* navigation = nullptr;

private:
    bool _drawn;

    // Everything but the drawing.
    static void DropRender() {
        // The edit is made on a local copy and takes effect only through SetPlayerLoop. Only the
        // direct children of each phase are searched, which is where the Render step is looked for
        // by its type.
        Engine::PlayerLoopSystem loop = Engine::PlayerLoop::GetCurrentPlayerLoop();
        for (auto& phase : loop.subSystemList)
            std::erase_if(phase.subSystemList, [](const Engine::PlayerLoopSystem& node) {
                return node.type == typeid(Engine::EngineLoopStep::Render);
            });
        Engine::PlayerLoop::SetPlayerLoop(loop);
    }
};

// Each iteration starts and ends with the lobby alone on screen. Waiting is done by running frames
// and asking the manager for its state, so the number of frames follows from the animations and is
// reported rather than fixed.
void PopupCycle(benchmark::State& state, bool drawn) {
    Stage stage(drawn);
    std::int64_t frames = 0;
    for (auto _ : state) {
        stage.manager->OpenWindow(WindowId::SettingsWindow);
        // Shared by both waits of a cycle. It rises only when a wait has to go on, and its limit
        // of 600 frames is 10 s of the manual clock, so a popup that hangs ends in an error and
        // not in an endless loop.
        int guard = 0;
        // The frame comes before the check so that the opening has run at least once. Both
        // conditions matter: the window must be registered and the input lock released before it
        // is closed.
        do {
            stage.Frames(1);
            ++frames;
        } while ((stage.manager->IsLocked() || !stage.manager->IsScreenRegistered(WindowId::SettingsWindow)) &&
                 ++guard < 600);
        stage.manager->CloseWindowById(WindowId::SettingsWindow);
        // The backdrop may still be on after the window is unregistered; waiting for both keeps
        // the rest of its fade out of the next cycle.
        do {
            stage.Frames(1);
            ++frames;
        } while ((stage.manager->IsScreenRegistered(WindowId::SettingsWindow) ||
                  stage.manager->Windows()->ParaLayer()->IsDarkBackgroundOn()) &&
                 ++guard < 600);
        if (guard >= 600) state.SkipWithError("the popup never settled");
    }
    state.counters["frames_per_cycle"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // The rate divides by seconds and the inversion turns it over, giving seconds / (frames ×
    // 0.001). With 40 frames in 0.08 s that is 0.08 / 0.04 = 2 ms per frame.
    state.counters["ms_per_frame"] =
        benchmark::Counter(static_cast<double>(frames) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Moves the lobby's grid by one small step and runs one frame per iteration, so the time covers
// the layout and the rows recycled by that step.
void TabScrollFrame(benchmark::State& state, bool drawn) {
    Stage stage(drawn);
    UI::RecyclingGridView* grid = stage.navigation->Navigation()->Pages().at(0)->LoopList();
    UI::ScrollView* scroll = grid->Scroll();
    // A steady scroll over the whole list in three seconds, turned around at either end.
    constexpr float kStep = 1.0f / 180.0f;
    float direction = -1;
    double travelled = 0;
    std::int64_t shown = 0;
    for (auto _ : state) {
        float position = scroll->VerticalNormalizedPosition() + direction * kStep;
        // The direction turns for the next frame, while the clamp below keeps this one in range.
        // From 0.003 a step of about 0.0056 down gives -0.0026: the position becomes 0 and the
        // next frame goes up to 0.0056.
        if (position <= 0) direction = 1;
        if (position >= 1) direction = -1;
        position = std::clamp(position, 0.0f, 1.0f);
        // The position is read back after the frame, so `travelled` adds up what the view really
        // moved, not what was asked of it.
        const float before = scroll->VerticalNormalizedPosition();
        scroll->SetVerticalNormalizedPosition(position);
        stage.Frames(1);
        travelled += std::abs(scroll->VerticalNormalizedPosition() - before);
        shown += grid->ShownItemCount();
    }
    // Sweeps over the whole list (top to bottom is one) and the items on screen per frame.
    state.counters["sweeps"] = travelled;
    state.counters["items_shown"] =
        benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kAvgIterations);
    // A plain total, not an average per frame. Set against the 200 items of the category, it shows
    // how far cards are reused.
    state.counters["items_made"] = static_cast<double>(grid->CreatedItemCount());
}

// The last argument is passed on as `drawn`, and the middle one becomes the name after the slash.
// With the cpu cases registered first, the window is not created until they have run.
BENCHMARK_CAPTURE(PopupCycle, cpu, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TabScrollFrame, cpu, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PopupCycle, drawn, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TabScrollFrame, drawn, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
