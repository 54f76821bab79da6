// The coloring controller on the game screen (headless, no drawing) with a
// 300 x 300 pattern of 30 colours, a quarter of it stitched and some mistakes:
//
//   BM_OpenPattern      SetData and the frames until the counting job and both
//                       overlays are done (wall time; the jobs run on workers)
//   BM_OpenPatternCall  the SetData call alone: what the opening frame itself costs
//   BM_DragStroke       one drag event of 200 cells of the selected colour, wall time
//                       on the main thread, its save included: the stroke passes 20
//                       changes, so it takes a snapshot of the progress and hands it to
//                       the writer (the write itself runs on a worker; between strokes,
//                       untimed, the write is waited for and the cells are cleared)
//   BM_DragStrokeWritten the same stroke and then waiting until its Progress.json is on
//                       disk: what a stroke costs before the save is done, not what the
//                       frame waits for
//
// The budget for each is one 60 fps frame, 16.7 ms; a stroke should take under 5 % (0.83 ms).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/core_field/BlobPattern.h"
#include "core/controller/PixelArtController.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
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

using BenchSupport::BlobPattern;
using PixelArtCore::ProgressData;
using PixelArtCore::Play::PlayScreen;

constexpr int kSide = BlobPattern::kSide;
constexpr int kColors = BlobPattern::kColors;
constexpr int kStroke = 200;

// The blob pattern with a few mistakes among its stitches.
std::string WritePattern() {
    BlobPattern pattern("quiltora-controller-bench");
    for (std::size_t i = 2; i < pattern.Pixels.size(); i += 997)
        if (pattern.Pixels[i] >= 0) pattern.Progress.Pixels[i] = (pattern.Pixels[i] + 1) % kColors;
    return pattern.Write();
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

// Opens the screen's pattern again on a fresh copy of its progress; the copy is not timed.
void OpenAgain(benchmark::State& state, Screen& screen) {
    const auto& play = screen.Play();
    state.PauseTiming();
    auto progress = std::make_shared<ProgressData>(*play.Progress());
    state.ResumeTiming();
    screen.Controller().SetData(nullptr, play.Meta(), play.Pattern(), progress, play.Camera(), nullptr);
}

void BM_OpenPattern(benchmark::State& state) {
    auto& screen = Screen::Get();
    for (auto _ : state) {
        OpenAgain(state, screen);
        screen.FramesUntilReady();
    }
}
BENCHMARK(BM_OpenPattern)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenPatternCall(benchmark::State& state) {
    auto& screen = Screen::Get();
    for (auto _ : state) {
        OpenAgain(state, screen);
        state.PauseTiming();
        screen.FramesUntilReady();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenPatternCall)->Unit(benchmark::kMillisecond);

// 200 unstitched cells of one colour that has more than that left, at their centres.
std::vector<Engine::Vector2> StrokeCells(const PixelArtCore::Controllers::PixelArtController& controller,
                                         std::int32_t color) {
    const auto& pattern = *controller.Pattern();
    const auto& progress = *controller.Progress();
    std::vector<Engine::Vector2> stroke;
    for (std::size_t i = 0; i < pattern.Pixels.size() && stroke.size() < kStroke; ++i)
        if (pattern.Pixels[i] == color && progress.Pixels[i] == -1)
            stroke.push_back({static_cast<float>(i % kSide) + 0.5f, static_cast<float>(i / kSide) + 0.5f});
    return stroke;
}

// One stitching stroke per iteration; `waitForWrite` times the wait for its file too.
void Stroke(benchmark::State& state, bool waitForWrite) {
    auto& screen = Screen::Get();
    auto& controller = screen.Controller();
    screen.FramesUntilReady();
    const std::int32_t color = 5;
    const auto stroke = StrokeCells(controller, color);
    if (stroke.size() < kStroke) {
        state.SkipWithError("not enough cells for the stroke");
        return;
    }
    const int writesBefore = controller.ProgressWrites();
    for (auto _ : state) {
        state.PauseTiming();
        controller.SetCurrentColor(color);
        state.ResumeTiming();
        controller.DraggingPixels(stroke);
        if (waitForWrite) controller.SaveProgress();
        state.PauseTiming();
        controller.SaveProgress();  // the write done before the next stroke, as 20 cells apart in play
        controller.OnCleanerBoosterClick();
        controller.DraggingPixels(stroke);
        controller.SaveProgress();
        state.ResumeTiming();
    }
    // Two writes an iteration (the stroke's and the clearing's): every stroke really saved.
    const int writes = controller.ProgressWrites() - writesBefore;
    if (writes != 2 * static_cast<int>(state.iterations())) state.SkipWithError("a stroke was not saved");
    state.counters["cells"] = benchmark::Counter(kStroke, benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(waitForWrite ? "200 cells, until Progress.json is written" : "200 cells, save handed to the writer");
}

void BM_DragStroke(benchmark::State& state) {
    Stroke(state, false);
}
BENCHMARK(BM_DragStroke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DragStrokeWritten(benchmark::State& state) {
    Stroke(state, true);
}
BENCHMARK(BM_DragStrokeWritten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
