// The whole game as a player starts it: the built program launched in its drive mode with the
// clock on the wall's time (`realtime 1`: frames at most 60 a second, each moving the clock on by
// the time it really took), on the embedded backend, from a data folder of a returning player
// (consent given, guest login stored, the day's reward taken).
//
// LaunchToInteractiveLobby: wall time from the process's start to the first frame on which the
// lobby's cards take a tap (`until tappable=Item_2`); it includes the process start, the window
// and GL set-up, the consent gate, the login, the start-up chain with its 1000 ms wait before the
// title data, the loading window and the lobby's first cards. Counters: the same split at the
// entry into the lobby state.
//
// ResidentMemory: the process's resident set (VmRSS) in the lobby, and while playing a pattern of
// 200 x 200 cells (made through the pattern settings window's largest size), after a few strokes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUILTORA_GAME
#error "QUILTORA_GAME names the game program"
#endif

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

// One run of the game in its drive mode: commands in, one JSON answer a line out.
class GameProcess {
public:
    explicit GameProcess(const fs::path& data) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string dataArg = data.string();
        std::vector<std::string> args = {QUILTORA_GAME, "--offscreen", "--drive",   "--data-dir", dataArg,
                                         "--now",       "2026-12-25T09:30:00", "--size", "540x960"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Started = Clock::now();
        if (posix_spawn(&_pid, QUILTORA_GAME, &actions, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("cannot start " QUILTORA_GAME);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        _in = fdopen(in[1], "w");
        _out = fdopen(out[0], "r");
    }
    ~GameProcess() {
        if (_in) {
            std::fputs("quit\n", _in);
            std::fclose(_in);
        }
        if (_out) std::fclose(_out);
        int status = 0;
        if (_pid > 0) waitpid(_pid, &status, 0);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    json Ask(const std::string& command) {
        std::fprintf(_in, "%s\n", command.c_str());
        std::fflush(_in);
        std::string line;
        for (int c; (c = std::fgetc(_out)) != EOF && c != '\n';) line.push_back(static_cast<char>(c));
        if (line.empty()) throw std::runtime_error("the game ended at '" + command + "'");
        json answer = json::parse(line);
        if (!answer.value("ok", false)) throw std::runtime_error("'" + command + "' answered " + line);
        return answer;
    }
    bool Try(const std::string& command) {
        try {
            Ask(command);
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

    Clock::time_point Started;

private:
    pid_t _pid = -1;
    FILE* _in = nullptr;
    FILE* _out = nullptr;
};

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Waits out what the lobby may put over itself on arrival: an advert, the rate-us question.
void Settle(GameProcess& game) {
    for (int i = 0; i < 6; ++i) {
        game.Ask("frames 30");
        json state = game.Ask("state");
        if (state["ads"].value("showing", json()).is_string()) {
            game.Ask("until object=AdCloseButton 1200");
            game.Ask("tap AdCloseButton");
        } else if (state.value("popup", json()) == "DailyRewardWindow") {
            game.Ask("tap ClaimButton");
            game.Ask("until gone=DailyRewardWindow 300");
        } else if (state.value("prompt", json()).is_string()) {
            game.Ask("tap CloseButton");
        } else {
            return;
        }
    }
}

// A returning player's folder, made once by a first launch.
const fs::path& ReturningPlayer() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("quiltora-e2e-bench-" + std::to_string(getpid()));
        fs::remove_all(dir);
        {
            GameProcess game(dir / "base");
            game.Ask("until object=GDRPView 60");
            game.Ask("tap AcceptButton");
            game.Ask("until object=GuestButton 300");
            game.Ask("frames 90");
            game.Ask("tap GuestButton");
            game.Ask("until state=LobbyState 900");
            game.Ask("until gone=PendingPanel 900");
            Settle(game);
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("quiltora-e2e-bench-" + std::to_string(getpid())), ec);
        });
        return dir;
    }();
    return folder;
}

fs::path FreshCopy(const std::string& name) {
    fs::path copy = ReturningPlayer() / name;
    fs::remove_all(copy);
    fs::copy(ReturningPlayer() / "base", copy, fs::copy_options::recursive);
    return copy;
}

void LaunchToInteractiveLobby(benchmark::State& state) {
    double lobbyState = 0, total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = FreshCopy("launch");
        state.ResumeTiming();
        GameProcess game(data);
        game.Ask("realtime 1");
        game.Ask("until state=LobbyState 100000");
        const double atState = Seconds(game.Started);
        game.Ask("until tappable=Item_2 100000");
        const double interactive = Seconds(game.Started);
        state.SetIterationTime(interactive);
        lobbyState += atState;
        total += interactive;
        state.PauseTiming();
        game.Ask("quit");
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["lobby_state_s"] = lobbyState / n;
    state.counters["interactive_s"] = total / n;
}
BENCHMARK(LaunchToInteractiveLobby)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void ResidentMemory(benchmark::State& state) {
    double lobbyMb = 0, playMb = 0, cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = FreshCopy("memory");
        state.ResumeTiming();
        GameProcess game(data);
        game.Ask("until state=LobbyState 900");
        game.Ask("until tappable=Item_2 900");
        Settle(game);
        game.Ask("frames 120");
        lobbyMb = game.Ask("proc")["rssKb"].get<double>() / 1024.0;
        game.Ask("tap Item_2");
        game.Ask("until window=PatternSettingsWindow 300");
        game.Ask("frames 45");
        // The size slider to its right end: the largest pattern. The handle is grabbed wherever it
        // is by drags from points along the track, each to past the right end.
        const json names = game.Ask("names");
        for (const auto& n : names["names"]) {
            if (n["name"] != "SizeSlider") continue;
            const int x = n["x"].get<int>(), w = n["w"].get<int>(), y = n["y"].get<int>() + n["h"].get<int>() / 2;
            for (int step = 1; step < 10; ++step)
                game.Ask("drag " + std::to_string(x + w * step / 10) + " " + std::to_string(y) + " " +
                         std::to_string(x + w + 60) + " " + std::to_string(y) + " 8");
        }
        game.Ask("frames 30");
        game.Ask("tap PlayButton");
        game.Ask("until window=GameWindow 1800");
        for (int i = 0; i < 300; ++i) {
            json s = game.Ask("state");
            if (s["game"].value("ready", false) && !s.value("locked", false)) {
                break;
            }
            game.Ask("frames 10");
        }
        game.Ask("frames 60");
        Settle(game);
        for (int i = 0; i < 3; ++i) {
            const json run = game.Ask("stroke-cells 8")["cells"];
            if (run.size() < 2) break;
            game.Ask("drag " + std::to_string(run.front()[0].get<int>()) + " " + std::to_string(run.front()[1].get<int>()) +
                     " " + std::to_string(run.back()[0].get<int>()) + " " + std::to_string(run.back()[1].get<int>()) +
                     " 10");
        }
        game.Ask("frames 60");
        playMb = game.Ask("proc")["rssKb"].get<double>() / 1024.0;
        game.Ask("focus 0");  // the progress written, to read the pattern's size from it
        game.Ask("frames 10");
        cells = 0;
        for (const auto& entry : fs::directory_iterator(data / "Patterns")) {
            std::ifstream file(entry.path() / "Progress.json");
            json progress = json::parse(file, nullptr, false);
            if (!progress.is_discarded() && progress.is_object())
                cells = std::max(cells, progress.value("Width", 0.0) * progress.value("Height", 0.0));
        }
    }
    state.counters["lobby_rss_mb"] = lobbyMb;
    state.counters["play_rss_mb"] = playMb;
    state.counters["pattern_cells"] = cells;
}
BENCHMARK(ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
