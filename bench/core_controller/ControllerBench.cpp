// The coloring controller on the game screen (headless, no drawing) with a
// 300 x 300 pattern of 30 colours, a quarter of it stitched and some mistakes:
//
//   BM_OpenPattern      SetData and the frames until the counting job and both
//                       overlays are done (wall time; the jobs run on workers)
//   BM_OpenPatternCall  the SetData call alone: what the opening frame itself costs
//   BM_DragStroke       one drag event of 200 cells of the selected colour, then
//                       the same 200 cleared by the eraser (each stroke also writes
//                       Progress.json once, as every 20 changes do)
//
// The budget for each is one 60 fps frame, 16.7 ms.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "core/controller/PixelArtController.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/patterns/FileUtil.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"

namespace {

using PixelArtCore::FileUtil;
using PixelArtCore::PatternData;
using PixelArtCore::PatternMeta;
using PixelArtCore::ProgressData;
using PixelArtCore::Play::PlayScreen;

constexpr int kSide = 300;
constexpr int kColors = 30;
constexpr int kStroke = 200;

std::string WritePattern() {
    const auto folder = std::filesystem::temp_directory_path() / "quiltora-controller-bench" / "Patterns" / "300";
    std::filesystem::remove_all(folder.parent_path().parent_path());
    std::filesystem::create_directories(folder);
    std::vector<Engine::Color32> palette;
    for (int i = 0; i < kColors; ++i)
        palette.push_back({static_cast<std::uint8_t>(40 + i * 7), static_cast<std::uint8_t>(200 - i * 5),
                           static_cast<std::uint8_t>(90 + (i * 37) % 150), 255});
    std::vector<std::int32_t> pixels(kSide * kSide);
    std::mt19937 random(7);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int blob = ((x / 23) * 7 + (y / 19) * 3 + static_cast<int>(random() % 2)) % kColors;
            pixels[static_cast<std::size_t>(x + y * kSide)] = (x + y) % 97 == 0 ? -1 : blob;
        }
    ProgressData progress(kSide, kSide);
    for (std::size_t i = 0; i < pixels.size(); i += 4) progress.Pixels[i] = pixels[i];
    for (std::size_t i = 2; i < pixels.size(); i += 997)
        if (pixels[i] >= 0) progress.Pixels[i] = (pixels[i] + 1) % kColors;  // a few mistakes
    const std::string dir = folder.string();
    FileUtil::WriteFile(PatternMeta(300, kSide, kSide), dir, "Meta");
    FileUtil::WriteFile(PatternData(pixels, palette, kSide, kSide), dir, "Data");
    FileUtil::WriteFile(progress, dir, "Progress");
    return dir;
}

class Screen {
public:
    static Screen& Get() {
        static Screen screen;
        return screen;
    }

    PixelArtCore::Controllers::PixelArtController& Controller() { return *_screen->Controller(); }
    const PlayScreen& Play() const { return *_screen; }

    void Frame() {
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }
    bool Ready() {
        auto* root = _screen->Root();
        auto* numbers = root->GetComponentInChildren<PixelArtCore::Components::NumericalTextureComponent>();
        auto* progress = root->GetComponentInChildren<PixelArtCore::Components::ProgressTextureComponent>();
        return Controller().TaskCompleted() && numbers && !numbers->IsBuilding() && progress && !progress->IsBuilding();
    }
    void FramesUntilReady() {
        for (int i = 0; i < 100000 && !Ready(); ++i) Frame();
    }

private:
    Screen() {
        Engine::Log::SetConsoleEnabled(false);
        Engine::MainThreadDispatcher::BindToCurrentThread();
        Engine::RuntimeLoop::Install();
        Engine::EngineLoop::Install();
        std::string error;
        _screen = PlayScreen::Open({WritePattern(), PlayScreen::Layout::Full}, &error);
        if (!_screen) std::abort();
        FramesUntilReady();
    }
    std::unique_ptr<PlayScreen> _screen;
};

void BM_OpenPattern(benchmark::State& state) {
    auto& screen = Screen::Get();
    const auto& play = screen.Play();
    for (auto _ : state) {
        state.PauseTiming();
        auto progress = std::make_shared<ProgressData>(*play.Progress());
        state.ResumeTiming();
        screen.Controller().SetData(nullptr, play.Meta(), play.Pattern(), progress, play.Camera(), nullptr);
        screen.FramesUntilReady();
    }
}
BENCHMARK(BM_OpenPattern)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPatternCall(benchmark::State& state) {
    auto& screen = Screen::Get();
    const auto& play = screen.Play();
    for (auto _ : state) {
        state.PauseTiming();
        auto progress = std::make_shared<ProgressData>(*play.Progress());
        state.ResumeTiming();
        screen.Controller().SetData(nullptr, play.Meta(), play.Pattern(), progress, play.Camera(), nullptr);
        state.PauseTiming();
        screen.FramesUntilReady();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPatternCall)->Unit(benchmark::kMillisecond);

void BM_DragStroke(benchmark::State& state) {
    auto& screen = Screen::Get();
    auto& controller = screen.Controller();
    screen.FramesUntilReady();
    // 200 unstitched cells of one colour that has more than that left, at their centres.
    const auto& pattern = *controller.Pattern();
    const auto& progress = *controller.Progress();
    const std::int32_t color = 5;
    std::vector<Engine::Vector2> stroke;
    for (std::size_t i = 0; i < pattern.Pixels.size() && stroke.size() < kStroke; ++i)
        if (pattern.Pixels[i] == color && progress.Pixels[i] == -1)
            stroke.push_back({static_cast<float>(i % kSide) + 0.5f, static_cast<float>(i / kSide) + 0.5f});
    if (stroke.size() < kStroke) {
        state.SkipWithError("not enough cells for the stroke");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        controller.SetCurrentColor(color);
        state.ResumeTiming();
        controller.DraggingPixels(stroke);
        state.PauseTiming();
        controller.OnCleanerBoosterClick();
        state.ResumeTiming();
        controller.DraggingPixels(stroke);
    }
    state.counters["cells"] = benchmark::Counter(2.0 * kStroke, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel("two strokes per iteration: stitch 200, clear 200");
}
BENCHMARK(BM_DragStroke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
