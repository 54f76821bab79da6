// Opening a pattern the way the player does, on the app shell's offscreen GL
// window, for a 300 x 300 pattern of 30 colours, a quarter stitched:
//
//   BM_PlayerOpen      from the scene load to the first frame after the screen is
//                      ready: the pattern folder's Meta, Data and Progress files
//                      read and parsed, PreviewQ.png decoded and uploaded, the
//                      screen built, the frames while the counting job and both
//                      overlays run on the workers, and one rendered frame after
//                      (wall time). Counters split it: "open call" (read, parse,
//                      decode, upload, build), "until ready" (the frames of the
//                      jobs), "frame after" (the first frame with everything in),
//                      "frames" (how many frames the jobs took).
//   BM_TakeOverFrame   the frame in which the screen takes over: the scene load
//                      with the open call and that frame rendered (wall time).
//
// The budget of a frame is 16.7 ms at 60 fps; the take-over frame is the one
// the player sees stutter.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "bench/core_field/BlobPattern.h"
#include "core/controller/PixelArtController.h"
#include "core/overlays/NumericalTextureComponent.h"
#include "core/overlays/ProgressTextureComponent.h"
#include "core/patterns/FileUtil.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/tasks/TaskPool.h"

namespace {

using BenchSupport::BlobPattern;
using PixelArtCore::Play::PlayScreen;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The blob pattern's folder with its preview picture, as the pattern maker leaves it.
std::string WritePattern() {
    BlobPattern pattern("quiltora-open-bench");
    const std::string folder = pattern.Write();
    Engine::Image preview(BlobPattern::kSide, BlobPattern::kSide);
    for (std::size_t i = 0; i < pattern.Pixels.size(); ++i) {
        const std::int32_t id = pattern.Pixels[i];
        preview.pixels[i] = id < 0 ? Engine::Color32{255, 255, 255, 255} : pattern.Palette[static_cast<std::size_t>(id)];
    }
    const auto png = Engine::ImageCodec::EncodePng(preview);
    if (!png || !PixelArtCore::FileUtil::WriteBytes(folder + "/PreviewQ.png", *png)) std::abort();
    return folder;
}

class Player {
public:
    static Player& Get() {
        static Player player;
        return player;
    }

    // Loads the play scene: the open call runs inside it.
    void Open() {
        Engine::SceneManager::LoadSceneImmediate(0);
        if (!_screen) {
            std::cerr << "cannot open the pattern: " << _error << "\n";
            std::abort();
        }
    }
    // Back to an empty scene, the workers idle: not part of any figure.
    void Close() {
        _screen.reset();
        Engine::SceneManager::LoadSceneImmediate(1);
        Engine::TaskPool::Shared().WaitIdle();
        Frame();
    }
    void Frame() {
        _clock->Advance(1.0 / 60.0);
        _shell->Frame();
    }
    bool Ready() const {
        auto* root = _screen->Root();
        auto* numbers = root->GetComponentInChildren<PixelArtCore::Components::NumericalTextureComponent>();
        auto* progress = root->GetComponentInChildren<PixelArtCore::Components::ProgressTextureComponent>();
        return _screen->Controller()->TaskCompleted() && numbers && !numbers->IsBuilding() && progress &&
               !progress->IsBuilding();
    }
    // Frames until ready; how many, or -1 when the jobs never finished.
    int FramesUntilReady() {
        for (int frames = 0; frames < 10000; ++frames) {
            if (Ready()) return frames;
            Frame();
        }
        return -1;
    }

private:
    Player() : _folder(WritePattern()) {
        Engine::Log::SetConsoleEnabled(false);
        Engine::AppOptions options;
        options.offscreen = true;
        _shell = std::make_unique<Engine::AppShell>(options);
        std::string error;
        if (!_shell->Start(error)) {
            std::cerr << "no GL ES 3 window on the offscreen driver: " << error << "\n";
            std::abort();
        }
        _clock = Engine::Time::UseManualClock();
        Engine::Application::SetTargetFrameRate(0);  // no frame cap: the figures are the work
        Engine::SceneManager::AddToBuild(0, "Play", [this](Engine::Scene&) {
            _screen = PlayScreen::Open({_folder, PlayScreen::Layout::Full}, &_error);
        });
        Engine::SceneManager::AddToBuild(1, "Empty", [](Engine::Scene&) {});
        Engine::SceneManager::LoadSceneImmediate(1);
    }

    std::string _folder;
    std::string _error;
    std::unique_ptr<Engine::AppShell> _shell;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::unique_ptr<PlayScreen> _screen;
};

void BM_PlayerOpen(benchmark::State& state) {
    auto& player = Player::Get();
    double open = 0, ready = 0, after = 0, frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        player.Open();
        const auto t1 = Clock::now();
        const int took = player.FramesUntilReady();
        const auto t2 = Clock::now();
        if (took < 0) {
            state.SkipWithError("the counting job or an overlay never finished");
            break;
        }
        frames += took;
        player.Frame();
        const auto t3 = Clock::now();
        open += Ms(t1 - t0);
        ready += Ms(t2 - t1);
        after += Ms(t3 - t2);
        state.PauseTiming();
        player.Close();
        state.ResumeTiming();
    }
    state.counters["open call ms"] = benchmark::Counter(open, benchmark::Counter::kAvgIterations);
    state.counters["until ready ms"] = benchmark::Counter(ready, benchmark::Counter::kAvgIterations);
    state.counters["frame after ms"] = benchmark::Counter(after, benchmark::Counter::kAvgIterations);
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.SetLabel("wall time, files to the first frame after the jobs");
}
BENCHMARK(BM_PlayerOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TakeOverFrame(benchmark::State& state) {
    auto& player = Player::Get();
    for (auto _ : state) {
        player.Open();
        player.Frame();
        state.PauseTiming();
        if (player.FramesUntilReady() < 0) {
            state.SkipWithError("the counting job or an overlay never finished");
            break;
        }
        player.Close();
        state.ResumeTiming();
    }
    state.SetLabel("wall time, the open call and its frame");
}
BENCHMARK(BM_TakeOverFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
