// The backend's share of a cold start: the embedded backend opened in a new
// data folder (schema, title data seeded from the content pack when one is
// found), the guest login, and the five start-up requests through the
// dispatcher and the result commands until the profile is complete.
// Frames run back to back on the real clock, so the total holds the
// 1000 ms wait before the title data; "rest_ms" is everything else.
// A returning player's start (the database already there) is the second case.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "backend/BackendInstaller.h"
#include "backend/commands/MainResponseReceivedSignal.h"
#include "backend/managers/AuthenticationManager.h"
#include "backend/managers/CrossPromoManager.h"
#include "backend/managers/LoaderManager.h"
#include "backend/managers/ServerRequestManager.h"
#include "backend/records/PlayerProfile.h"
#include "platform/engine/core/Time.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "storage/DataHolderManager.h"
#include "storage/StorageDataManager.h"
#include "tests/support/LogCapture.h"
#include "ui/framework/IWindowManager.h"
#include "ui/framework/StateReporters.h"
#include "ui/framework/WindowId.h"

namespace {

using Clock = std::chrono::steady_clock;

// The error command needs a window manager; nothing opens in these runs.
class NoWindows final : public MetaEngine::IWindowManager<Game::WindowId> {
public:
    void OpenPanel(Game::WindowId, std::shared_ptr<MetaEngine::WindowData>) override { ++Opened; }
    void AddToQueue(MetaEngine::QueueWindowData<Game::WindowId>, bool) override {}
    void OpenWindowByQueue(MetaEngine::QueueWindowData<Game::WindowId>) override {}
    void OpenWindow(Game::WindowId, std::shared_ptr<MetaEngine::WindowData>) override { ++Opened; }
    void UnregisterPanel(Game::WindowId, MetaEngine::IPanelController<Game::WindowId>*) override {}
    void UnregisterWindow(Game::WindowId, MetaEngine::IWindowController<Game::WindowId>*) override {}
    bool IsPanelOpen(Game::WindowId) const override { return false; }
    void CloseWindowById(Game::WindowId) override {}
    void CloseAll() override {}
    void CloseAllPanels() override {}
    void CloseAllWindows() override {}
    bool IsScreenRegistered(Game::WindowId) const override { return false; }
    bool IsScreenRegistered(Game::WindowId, MetaEngine::ScreenKind&) const override { return false; }
    void LockScreen() override {}
    void UnlockScreen() override {}
    MetaEngine::APanelView<Game::WindowId>* GetAPanelViewById(Game::WindowId) const override { return nullptr; }
    MetaEngine::AWindowView<Game::WindowId>* GetWindowViewById(Game::WindowId) const override { return nullptr; }
    void ClosePanelById(Game::WindowId) override {}
    bool IsLocked() const override { return false; }
    int Opened = 0;
};

// One start: returns false when it did not reach a complete profile.
bool StartOnce(const std::string& dataFolder) {
    Platform::Container c;
    c.InstallSignalBus().DeclareSignal<Game::MainResponseReceivedSignal>();
    c.Bind<MetaEngine::StateReporters>();
    c.Bind<MetaEngine::DataHolder::DataHolderManager>();
    c.Bind<MetaEngine::StorageData::StorageDataManager>(
        std::make_shared<MetaEngine::StorageData::StorageDataManager>(dataFolder));
    auto windows = std::make_shared<NoWindows>();
    c.BindInterfaces<NoWindows, MetaEngine::IWindowManager<Game::WindowId>>(windows);
    Game::Backend::BackendInstaller::BindPlatform(c, {dataFolder, nullptr, "bench-device"});
    Game::Backend::BackendInstaller::BindServices(c);
    c.Bind<Game::Managers::LoaderManager>();
    c.Bind<Game::Managers::ServerRequestManager>();
    c.Bind<Game::Managers::CrossPromoManager>();
    c.Start();

    bool loggedIn = false, received = false;
    auto auth = c.Resolve<Game::Managers::AuthenticationManager>();
    auto requests = c.Resolve<Game::Managers::ServerRequestManager>();
    auto a = auth->EventAuthenticateComplete.Subscribe([&] {
        loggedIn = true;
        requests->ScheduleGettingData();
    });
    auto b = requests->EventMainDataReceived.Subscribe([&] { received = true; });
    auth->GuestAuthenticate();
    auto end = Clock::now() + std::chrono::seconds(10);
    while (!received && Clock::now() < end) {
        Engine::Time::BeginFrame();
        Engine::MainThreadDispatcher::Drain();
        Platform::Observable::Update();
        c.Tick();
        c.LateTick();
    }
    a->Dispose();
    b->Dispose();
    auto profile = c.Resolve<MetaEngine::DataHolder::DataHolderManager>()->GetData<Game::PlayerProfile>();
    c.Dispose();
    return loggedIn && received && windows->Opened == 0 && profile && profile->BombsAmount == 3;
}

void Run(benchmark::State& state, bool returning) {
    TestSupport::LogCapture quiet;
    TestSupport::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
    Engine::MainThreadDispatcher::BindToCurrentThread();
    int run = 0;
    double totalMs = 0;
    for (auto _ : state) {
        std::string folder = dir.Path() + "/data-" + std::to_string(returning ? 0 : run);
        if (returning && run == 0) {
            std::filesystem::create_directories(folder);
            StartOnce(folder);  // the first start, not timed
        }
        std::filesystem::create_directories(folder);
        auto start = Clock::now();
        bool ok = StartOnce(folder);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok) state.SkipWithError("the start-up chain did not complete");
        totalMs += ms;
        ++run;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["total_ms"] = totalMs / run;
    state.counters["rest_ms"] = totalMs / run - 1000.0;
}

void ColdStart(benchmark::State& state) { Run(state, false); }
void ReturningStart(benchmark::State& state) { Run(state, true); }
BENCHMARK(ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReturningStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
