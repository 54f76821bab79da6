// A cold start of the whole game to LobbyState on the embedded backend, in
// real time, headless (SDL's offscreen driver), frames capped at 60 as a
// player gets them.
//
// Timed from loading the start scene (consent already given, so it goes
// straight on to the game scene) until the flow machine reports
// LobbyState: the game scene and every service built, the embedded backend
// opened (a new database on a cold start), AuthState, the login window, the
// guest login, LoadingState with the loading window, the five start-up
// requests with their result commands, and the lobby state entered.
//  - ColdStart: a new data folder; the login window's GuestButton is pressed
//    on the first frame it exists (the player's reaction is not counted).
//    Holds the 1000 ms wait before the title data.
//  - ReturningStart: the same folder again; the stored guest login starts by
//    itself. Holds the 500 ms wait before it and the 1000 ms wait.
// "rest_ms" is the total less those waits: everything else, which must stay
// under 500 ms; "auth_ms" and "loading_ms" are the times to the first frame
// in AuthState (scene and services built) and in LoadingState (logged in),
// "press_ms" when the guest button was pressed. Not included: starting SDL and GL and registering the
// templates, done once before the first run.
#include <cstdio>
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppConstants.h"
#include "app/AppContext.h"
#include "app/device/RecordingLinkOpener.h"
#include "app/device/SystemWallClock.h"
#include "app/scene/AppScenes.h"
#include "app/scene/ScreenTable.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/widgets/Button.h"
#include "storage/DataFolder.h"
#include "storage/StorageDataManager.h"
#include "tests/support/LogCapture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLoginDelayMs = 500;
constexpr double kTitleDataWaitMs = 1000;

struct Session {
    Engine::AppShell* Shell = nullptr;
    ::Game::AppContext Context;
};

Session& TheGame() {
    static Session game;
    static std::unique_ptr<Engine::AppShell> shell;
    if (!shell) {
        Engine::AppOptions options;
        options.offscreen = true;
        shell = std::make_unique<Engine::AppShell>(options);
        std::string error;
        if (!shell->Start(error)) return game;
        ::Game::ScreenTable::RegisterContent();
        game.Context.LinkOpener = std::make_shared<::Game::Device::RecordingLinkOpener>();
        game.Context.WallClock = std::make_shared<::Game::Device::SystemWallClock>();
        ::Game::AppScenes::Register(game.Context);
        game.Shell = shell.get();
    }
    return game;
}

std::string FlowState(const Session& game) {
    nlohmann::json state = nlohmann::json::object();
    game.Context.Reporters->Report(state);
    auto it = state.find("state");
    return it != state.end() && it->is_string() ? it->get<std::string>() : "";
}

// Milliseconds from the start to the first frame of each state, summed over the runs.
struct Phases {
    double Auth = 0, Press = 0, Loading = 0;
};

// One start in `folder`; the milliseconds to LobbyState and the frames run, or a negative time.
double StartOnce(Session& game, const std::string& folder, bool pressGuest, int& frames, Phases* phases = nullptr) {
    MetaEngine::StorageData::DataFolder::Set(folder);
    MetaEngine::StorageData::StorageDataManager(folder).Set<std::int32_t>(::Game::AppConstants::kPolicyKey, 1);
    const auto start = Clock::now();
    Engine::SceneManager::LoadSceneImmediate(::Game::AppScenes::kStartScene);
    bool pressed = false, auth = false, loading = false;
    auto since = [&start] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    frames = 0;
    for (std::string flow = FlowState(game); flow != "LobbyState"; flow = FlowState(game)) {
        if (Clock::now() - start > std::chrono::seconds(10)) return -1;
        if (phases && !auth && flow == "AuthState") {
            auth = true;
            phases->Auth += since();
        }
        if (phases && !loading && flow == "LoadingState") {
            loading = true;
            phases->Loading += since();
        }
        if (pressGuest && !pressed) {
            if (Engine::GameObject* button = Engine::GameObject::Find("GuestButton")) {
                if (auto* b = button->GetComponent<Engine::UI::Button>(); b && button->ActiveInHierarchy()) {
                    b->EventOnClick.Invoke();
                    pressed = true;
                    if (phases) phases->Press += since();
                }
            }
        }
        game.Shell->Frame();
        ++frames;
    }
    return since();
}

void Run(benchmark::State& state, bool returning) {
    TestSupport::LogCapture quiet;
    static TestSupport::TempDir dir;
    ::setenv("XDG_CONFIG_HOME", (dir.Path() + "/config").c_str(), 1);
    Session& game = TheGame();
    if (!game.Shell) {
        state.SkipWithError("the offscreen window could not start");
        return;
    }
    static int run = 0;
    double totalMs = 0;
    int totalFrames = 0, count = 0;
    Phases phases;
    for (auto _ : state) {
        const std::string folder = dir.Path() + "/data-" + std::to_string(run++);
        std::filesystem::create_directories(folder);
        int frames = 0;
        if (returning && StartOnce(game, folder, true, frames) < 0) {  // the first launch, not timed
            state.SkipWithError("the first launch did not reach the lobby");
            return;
        }
        const double ms = StartOnce(game, folder, !returning, frames, &phases);
        if (ms < 0) {
            state.SkipWithError("the start did not reach the lobby in 10 s");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        totalMs += ms;
        totalFrames += frames;
        ++count;
    }
    const double waits = returning ? kLoginDelayMs + kTitleDataWaitMs : kTitleDataWaitMs;
    state.counters["total_ms"] = totalMs / count;
    state.counters["rest_ms"] = totalMs / count - waits;
    state.counters["frames"] = static_cast<double>(totalFrames) / count;
    // To the first frame in AuthState (the game scene and its services built) and in LoadingState.
    state.counters["auth_ms"] = phases.Auth / count;
    state.counters["loading_ms"] = phases.Loading / count;
    if (!returning) state.counters["press_ms"] = phases.Press / count;
}

void ColdStart(benchmark::State& state) { Run(state, false); }
void ReturningStart(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(ColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReturningStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game's window and scene are held in statics that depend on one another; the process
    // ends here rather than tear them down in an order of the linker's choosing.
    std::fflush(nullptr);
    std::_Exit(0);
}
