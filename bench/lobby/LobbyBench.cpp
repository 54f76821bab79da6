// The lobby against the 16.7 ms frame of 60 fps, on the game's real frame
// loop with a manual clock that moves 1/60 s a frame, at the game's
// 1080 × 1920 layout on a 540 × 960 offscreen window. One catalogue category
// of 200 patterns, each with its library picture cached in its folder (768 ×
// 768 JPEG, as the content store's) and saved progress (40 × 40 cells), so
// every card loads its picture and its three records and draws its progress
// thumbnail into the shared atlas.
//
//   ScrollWhileFilling/cpu    one frame of the lobby while the grid scrolls
//                             steadily over all 200 cards (three seconds a
//                             sweep, frames paced at 60 per second so that the
//                             workers run between them as they would on a
//                             screen) from the moment the lobby opened: cards
//                             recycled, pictures decoded on workers and made
//                             into textures, records read, thumbnails filled
//                             on workers and copied into the atlas. Frames
//                             without drawing. Counters: the worst frame and
//                             the frames over 16.7 ms, the thumbnails filled.
//   ScrollWhileFilling/drawn  the same with every frame drawn by Mesa's
//                             llvmpipe (the software rasterizer's cost
//                             included, which a GPU does not have).
//   ThumbnailMemory           the lobby opened and swept until all 200
//                             thumbnails are in the atlas: the process's
//                             resident memory before the lobby and after,
//                             the atlases and their bytes, the pictures held
//                             by the cards on screen.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternData.h"
#include "core/patterns/PatternMeta.h"
#include "core/patterns/ProgressData.h"
#include "core/textures/PatternTexture.h"
#include "platform/engine/assets/AssetCatalog.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/events/EventSystem.h"
#include "platform/engine/ui/events/GraphicRaycaster.h"
#include "platform/engine/ui/widgets/RecyclingGridView.h"
#include "platform/engine/ui/widgets/ScrollView.h"
#include "platform/net/ContentStore.h"
#include "platform/rx/Observable.h"
#include "platform/sdl/GlWindow.h"
#include "platform/tween/TweenManager.h"
#include "services/categories/LocalCategoriesManager.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "storage/records/Categories.h"
#include "ui/framework/GameLayers.h"
#include "ui/framework/ModuleManager.h"
#include "ui/framework/ResourceLoadManager.h"
#include "ui/framework/ScreenKit.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowManager.h"
#include "ui/framework/tabs/TabScrollNavigationView.h"
#include "ui/screens/lobby/LobbyTemplates.h"
#include "ui/screens/lobby/LobbyWindowItemView.h"
#include "ui/screens/lobby/LobbyWindowView.h"

namespace {

using Game::WindowId;
namespace fs = std::filesystem;
namespace UI = Engine::UI;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kPatterns = 200;
constexpr int kCells = 40;
constexpr int kPicture = 768;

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

Engine::Sdl::GlWindow* Window() {
    static Engine::Sdl::GlWindow* window = [] {
        Engine::Sdl::WindowOptions options;
        options.offscreen = true;
        options.vsync = false;
        options.width = 540;
        options.height = 960;
        std::string error;
        auto w = Engine::Sdl::GlWindow::Create(options, &error);
        if (!w) {
            std::fprintf(stderr, "lobby_bench: %s\n", error.c_str());
            std::exit(1);
        }
        return w.release();
    }();
    return window;
}

// The process's resident memory, in kB.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// A data folder with 200 started patterns, made once per run.
const std::string& DataFolder() {
    static const std::string folder = [] {
        fs::path root = fs::temp_directory_path() / ("quiltora-lobby-bench-" + std::to_string(::getpid()));
        fs::create_directories(root);
        for (int id = 1; id <= kPatterns; ++id) {
            const fs::path dir = root / "Patterns" / std::to_string(id);
            fs::create_directories(dir);
            Engine::Image picture(kPicture, kPicture, Engine::Color32{0xF3, 0xEE, 0xE6, 0xFF});
            for (int y = 0; y < kPicture; ++y)
                for (int x = 0; x < kPicture; ++x) {
                    const int dx = x - kPicture / 2, dy = y - kPicture / 2;
                    if (dx * dx + dy * dy < (kPicture / 3) * (kPicture / 3))
                        picture.pixels[static_cast<std::size_t>(y * kPicture + x)] =
                            Engine::Color32{static_cast<std::uint8_t>(80 + id % 150), static_cast<std::uint8_t>(x / 4),
                                            static_cast<std::uint8_t>(y / 4), 0xFF};
                }
            auto jpeg = Engine::ImageCodec::EncodeJpeg(picture);
            std::ofstream(dir / (std::to_string(id) + ".jpg"), std::ios::binary)
                .write(reinterpret_cast<const char*>(jpeg->data()), static_cast<std::streamsize>(jpeg->size()));

            PixelArtCore::PatternData data(std::vector<std::int32_t>(kCells * kCells), {}, kCells, kCells);
            for (int c = 0; c < 12; ++c)
                data.Palette.push_back({static_cast<std::uint8_t>(20 * c), static_cast<std::uint8_t>(255 - 20 * c),
                                        static_cast<std::uint8_t>((id * 37 + c * 11) % 256), 255});
            for (int i = 0; i < kCells * kCells; ++i) data.Pixels[static_cast<std::size_t>(i)] = (i / 7 + id) % 12;
            PixelArtCore::ProgressData progress(kCells, kCells);
            for (int i = 0; i < kCells * kCells * (id % 10) / 10; ++i)
                progress.Pixels[static_cast<std::size_t>(i)] = data.Pixels[static_cast<std::size_t>(i)];
            progress.Percents = (id % 10) * 10;
            const std::string folderName = "Patterns/" + std::to_string(id);
            PixelArtCore::FileUtil::SetPersistentDataPath(root.string());
            PixelArtCore::FileUtil::WriteFile(PixelArtCore::PatternMeta(id, kCells, kCells), folderName, "Meta");
            PixelArtCore::FileUtil::WriteFile(data, folderName, "Data");
            PixelArtCore::FileUtil::WriteFile(progress, folderName, "Progress");
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("quiltora-lobby-bench-" + std::to_string(::getpid())), ec);
        });
        return root.string();
    }();
    return folder;
}

// The game scene's window side with the real lobby template and controller
// over the data holder (one category of 200 patterns), the storage and the
// own-works shelves; the outside services are left out.
class Stage {
public:
    explicit Stage(bool drawn) : _drawn(drawn) {
        Engine::Log::SetConsoleEnabled(false);
        PixelArtCore::FileUtil::SetPersistentDataPath(DataFolder());
        Platform::ContentStore::SetPatternBaseUrl("http://127.0.0.1:9/");  // never asked: every picture is cached
        if (drawn) Window()->RefreshSize();
        else Engine::Screen::SetSize(540, 960);
        Engine::SceneGraph::Reset();
        Engine::AssetCatalog::Clear();
        Platform::Observable::ResetForTesting();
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
        scaler->SetMatchWidthOrHeight(0.5f);
        auto* raycaster = canvasObject->AddComponent<UI::GraphicRaycaster>();
        auto layers = Game::Components::BuildScreenLayers(canvasObject->GetTransform());
        root->components.GraphicRaycaster = raycaster;
        root->components.WindowsLayer = layers.Windows;
        root->components.PanelsLayer = layers.Panels;

        auto holder = std::make_shared<MetaEngine::DataHolder::DataHolderManager>();
        auto catalogue = std::make_shared<Game::Categories>();
        auto category = std::make_shared<Game::CategoryData>();
        category->Id = 1;
        category->Name = "Everything";
        for (int id = 1; id <= kPatterns; ++id) category->Items->push_back(id);
        catalogue->CategoryData.push_back(category);
        holder->SetData(catalogue);

        container.BindInterfaces<NoContentRoot, Game::IContentRoot>(root);
        container.Bind<MetaEngine::StateReporters>();
        container.Bind<MetaEngine::DataHolder::DataHolderManager>(holder);
        container.Bind<MetaEngine::StorageData::StorageDataManager>(
            std::make_shared<MetaEngine::StorageData::StorageDataManager>(DataFolder()));
        container.BindInterfacesAndSelf<MetaEngine::ModuleManager>();
        container.Bind<MetaEngine::ResourceLoadManager>();
        container.BindInterfacesAndSelf<Game::Managers::WindowManager, MetaEngine::IWindowManager<WindowId>>();
        container.BindInterfacesAndSelf<Game::Managers::LocalCategoriesManager>();
        Game::Lobby::RegisterLobbyModules(*container.Resolve<MetaEngine::ModuleManager>());
        Game::Lobby::RegisterLobbyTemplates();
        container.Start();
        baselineKb = ResidentKb();
        manager = container.Resolve<Game::Managers::WindowManager>();
        manager->OpenWindow(WindowId::LobbyWindow);
        // The template, then the navigation after its half second.
        for (int i = 0; i < 60 && !Ready(); ++i) Frames(1);
        if (!Ready()) {
            std::fprintf(stderr, "lobby_bench: the lobby did not open\n");
            std::exit(1);
        }
    }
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
        PixelArtCore::FileUtil::SetPersistentDataPath("");
        Platform::ContentStore::Reset();
    }

    Game::LobbyWindowView* Lobby() const {
        auto* view = manager->GetWindowViewById(WindowId::LobbyWindow);
        return view ? view->GetGameObject()->GetComponent<Game::LobbyWindowView>() : nullptr;
    }
    bool Ready() const {
        auto* lobby = Lobby();
        return lobby && lobby->NavigationReady() && Grid();
    }
    UI::RecyclingGridView* Grid() const {
        auto* lobby = Lobby();
        auto* navigation = lobby ? lobby->Navigation() : nullptr;
        if (!navigation || navigation->Navigation()->Pages().empty()) return nullptr;
        return navigation->Navigation()->Pages().front()->LoopList();
    }
    PixelArtCore::PatternTexture* Atlas() const { return Lobby() ? Lobby()->GetPatternTexture() : nullptr; }
    // Patterns whose card has drawn its progress thumbnail so far (each has its sprite in the atlas).
    std::size_t Thumbnails() const { return _drawnIds.size(); }

    // One frame; its wall time in milliseconds.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        clock->Advance(kFrame);
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
        if (_drawn) {
            // The rasterizer's work counts: present and wait for it.
            Window()->Present();
            glFinish();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (auto* lobby = Lobby())
            for (auto* item : lobby->GetGameObject()->GetComponentsInChildren<Game::LobbyWindowItemView>())
                if (item->ProgressDrawn()) _drawnIds.insert(item->PatternId());
        return ms;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }

    std::shared_ptr<NoContentRoot> root = std::make_shared<NoContentRoot>();
    Platform::Container container;
    std::shared_ptr<Game::Managers::WindowManager> manager;
    std::shared_ptr<Engine::ManualClock> clock;
    long baselineKb = 0;

private:
    bool _drawn;
    std::set<std::int32_t> _drawnIds;

    // Everything but the drawing.
    static void DropRender() {
        Engine::PlayerLoopSystem loop = Engine::PlayerLoop::GetCurrentPlayerLoop();
        for (auto& phase : loop.subSystemList)
            std::erase_if(phase.subSystemList, [](const Engine::PlayerLoopSystem& node) {
                return node.type == typeid(Engine::EngineLoopStep::Render);
            });
        Engine::PlayerLoop::SetPlayerLoop(loop);
    }
};

// A steady scroll over the whole list in three seconds, turned around at either end.
class Sweep {
public:
    explicit Sweep(UI::ScrollView* scroll) : _scroll(scroll) {}
    void Step() {
        float position = _scroll->VerticalNormalizedPosition() + _direction * kStep;
        if (position <= 0) _direction = 1;
        if (position >= 1) _direction = -1;
        _scroll->SetVerticalNormalizedPosition(std::clamp(position, 0.0f, 1.0f));
    }

private:
    static constexpr float kStep = 1.0f / 180.0f;
    UI::ScrollView* _scroll;
    float _direction = -1;
};

void ScrollWhileFilling(benchmark::State& state, bool drawn) {
    Stage stage(drawn);
    Sweep sweep(stage.Grid()->Scroll());
    double worst = 0, total = 0;
    std::int64_t frames = 0, over = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sweep.Step();
        const double ms = stage.Frame();
        state.SetIterationTime(ms / 1000.0);
        worst = std::max(worst, ms);
        total += ms;
        over += ms > kBudgetMs ? 1 : 0;
        ++frames;
        // Frames come at 60 per second, as on the screen: the workers get the time between them.
        std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["mean_frame_ms"] = frames ? total / static_cast<double>(frames) : 0.0;
    state.counters["frames_over_16.7ms"] = static_cast<double>(over);
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["thumbnails"] = static_cast<double>(stage.Thumbnails());
}

void ThumbnailMemory(benchmark::State& state) {
    for (auto _ : state) {
        Stage stage(false);
        Sweep sweep(stage.Grid()->Scroll());
        // Sweep until every card asked for its thumbnail and every fill is in.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (stage.Thumbnails() < static_cast<std::size_t>(kPatterns) || stage.Atlas()->UnfinishedFills() > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                state.SkipWithError("the thumbnails never filled");
                return;
            }
            sweep.Step();
            stage.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        stage.Frames(60);
        const long after = ResidentKb();
        const auto& atlases = stage.Atlas()->Atlases();
        std::int64_t previewBytes = 0;
        for (auto* item : stage.Lobby()->GetGameObject()->GetComponentsInChildren<Game::LobbyWindowItemView>())
            if (item->Preview()) previewBytes += 4LL * item->Preview()->Width() * item->Preview()->Height();
        state.counters["thumbnails"] = static_cast<double>(stage.Thumbnails());
        state.counters["atlases"] = static_cast<double>(atlases.size());
        state.counters["atlas_MB"] = static_cast<double>(atlases.size()) * 512.0 * 512.0 * 4.0 / (1024.0 * 1024.0);
        state.counters["card_pictures_MB"] = static_cast<double>(previewBytes) / (1024.0 * 1024.0);
        state.counters["rss_before_lobby_MB"] = static_cast<double>(stage.baselineKb) / 1024.0;
        state.counters["rss_with_200_MB"] = static_cast<double>(after) / 1024.0;
        state.counters["lobby_MB"] = static_cast<double>(after - stage.baselineKb) / 1024.0;
    }
}

// The time of each frame's own work (wall time; workers decode and fill beside
// it), frames paced at 60 per second: 900 frames, five sweeps of the list.
BENCHMARK_CAPTURE(ScrollWhileFilling, cpu, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(900);
BENCHMARK_CAPTURE(ScrollWhileFilling, drawn, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(900);
BENCHMARK(ThumbnailMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
