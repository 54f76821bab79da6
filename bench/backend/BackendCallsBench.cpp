// 10,000 calls of the embedded game backend, each timed alone, with the
// latency percentiles as counters (microseconds):
//   ServiceCalls  the service itself: one SQLite transaction per call
//                 (WAL, synchronous=NORMAL, on the temporary folder's disk);
//   ClientCalls   the game's path: the call on the main thread, the worker,
//                 the service, the answer back through the main-thread
//                 dispatcher, with no configured delay (the game's default
//                 adds a few milliseconds on top, on purpose).
// The mix is the game's: booster use and gain, inventory and user data reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/BackendService.h"
#include "platform/backend/EmbeddedBackendClient.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace Platform::Backend;
using Clock = std::chrono::steady_clock;

constexpr int kCalls = 10000;

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p90_us"] = at(0.90);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["calls"] = static_cast<double>(micros.size());
}

void ServiceCalls(benchmark::State& state) {
    TestSupport::TempDir dir;
    BackendService service({dir.Path() + "/backend.sqlite", "", nullptr});
    CallTime now = CallTime::Now();
    std::string player = service.LoginWithDevice({"bench", "bench-device", "", "", true}, now).Result->PlayerId;
    std::vector<double> micros;
    micros.reserve(kCalls);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < kCalls; ++i) {
            auto start = Clock::now();
            switch (i % 4) {
                case 0: benchmark::DoNotOptimize(service.ExecuteFunction(player, {"AddBombForAdsHandler", nullptr, true}, now)); break;
                case 1: benchmark::DoNotOptimize(service.ExecuteFunction(player, {"UseBombHandler", nullptr, true}, now)); break;
                case 2: benchmark::DoNotOptimize(service.GetUserInventory(player)); break;
                default: benchmark::DoNotOptimize(service.GetUserData(player, {})); break;
            }
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        }
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(ServiceCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

void ClientCalls(benchmark::State& state) {
    TestSupport::TempDir dir;
    Engine::MainThreadDispatcher::BindToCurrentThread();
    auto service = std::make_shared<BackendService>(BackendServiceSettings{dir.Path() + "/backend.sqlite", "", nullptr});
    EmbeddedBackendSettings settings;
    settings.Delay = std::chrono::milliseconds(0);
    EmbeddedBackendClient client(service, settings);
    auto pump = [&] {
        while (client.PendingCount() > 0) {
            if (Engine::MainThreadDispatcher::Drain() == 0) std::this_thread::yield();
        }
    };
    client.LoginWithDeviceId({"bench", "bench-device", "", "", true}, nullptr, nullptr);
    pump();
    std::vector<double> micros;
    micros.reserve(kCalls);
    for (auto _ : state) {
        micros.clear();
        for (int i = 0; i < kCalls; ++i) {
            auto start = Clock::now();
            auto done = [&](const auto&) {
                micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            };
            switch (i % 4) {
                case 0: client.ExecuteFunction({"AddBombForAdsHandler", nullptr, true}, done, nullptr); break;
                case 1: client.ExecuteFunction({"UseBombHandler", nullptr, true}, done, nullptr); break;
                case 2: client.GetUserInventory({}, done, nullptr); break;
                default: client.GetUserData({}, done, nullptr); break;
            }
            pump();
        }
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(ClientCalls)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
