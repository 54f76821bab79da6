/*
 * Times a frame of the player loop and of the tween manager under fixed loads. The two loop cases
 * register callbacks on the global Loops::Update and reset that shared state before and after, so
 * neither inherits the other's callbacks. The tween case uses a manager of its own and steps it
 * directly.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/Loops.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/tween/TweenManager.h"
#include "tests/runtime/AllocationCounter.h"

namespace {

// One frame of the whole loop with `n` callbacks on Loops::Update.
void BM_FrameWithUpdateCallbacks(benchmark::State& state) {
    MetaEngine::Loops::ResetForTesting();
    Engine::RuntimeLoop::Install();
    auto clock = Engine::Time::UseManualClock();
    std::int64_t calls = 0;
    std::vector<Engine::DisposablePtr> handles;
    for (int i = 0; i < state.range(0); ++i)
        handles.push_back(MetaEngine::Loops::Update().Start([&calls] { ++calls; }));
    auto frame = [&] {
        clock->Advance(1.0 / 60.0);
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    };
    // One frame runs before the allocation scope opens, so what the first frame allocates stays
    // out of allocs/frame.
    frame();
    RuntimeTests::AllocationScope allocations;
    for (auto _ : state) frame();
    // kAvgIterations divides by the iteration count: 300 allocations over 100 frames report 3.
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
    state.counters["calls/s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    // The callbacks hold a reference to the local `calls`, so they are disposed before it goes out
    // of scope.
    for (auto& h : handles) h->Dispose();
    MetaEngine::Loops::ResetForTesting();
}
BENCHMARK(BM_FrameWithUpdateCallbacks)->Arg(10)->Arg(1000)->Arg(10000);

// Registering and disposing while frames run: the churn of components coming and going.
void BM_RegisterAndDisposeEachFrame(benchmark::State& state) {
    MetaEngine::Loops::ResetForTesting();
    std::vector<Engine::DisposablePtr> keep;
    // These callbacks stay registered throughout, so each registration and disposal happens beside
    // a populated loop.
    for (int i = 0; i < 1000; ++i) keep.push_back(MetaEngine::Loops::Update().Start([] {}));
    for (auto _ : state) {
        auto handle = MetaEngine::Loops::Update().Start([] {});
        handle->Dispose();
        Engine::PlayerLoop::RunFrame();
    }
    MetaEngine::Loops::ResetForTesting();
}
BENCHMARK(BM_RegisterAndDisposeEachFrame);

// A frame of 200 playing float tweens.
void BM_TweenFrame(benchmark::State& state) {
    Platform::TweenManager manager;
    std::vector<float> values(200);
    // Each tween gets a pointer into `values`, which is sized beforehand because growing it would
    // move the floats. Looping keeps all 200 playing for the whole run.
    for (auto& v : values) manager.To(&v, 1.0f, 1.0f)->SetLoops(-1, Platform::LoopType::Yoyo);
    manager.Update(0.016f, 0.016f);
    RuntimeTests::AllocationScope allocations;
    for (auto _ : state) manager.Update(0.016f, 0.016f);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations.Count()), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_TweenFrame);

}  // namespace

BENCHMARK_MAIN();
