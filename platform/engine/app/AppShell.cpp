/*
 * Runs the program's main loop on an SDL window, or without a display. ParseArguments turns the
 * command line into the options, Start opens the window and installs the loops, Run repeats
 * WaitForWork and Frame until the frame limit or a quit request, and Shutdown undoes the start.
 * Events are not read by Run itself: Start puts PollEvents at the head of the EarlyUpdate phase,
 * so they arrive inside Frame. FrameRequests ties the parts together, as events and running
 * activities ask for frames, WaitForWork sleeps when none is pending, and Frame presents only what
 * was drawn.
 */
#include "platform/engine/app/AppShell.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/app/Application.h"
#include "platform/engine/audio/AudioDevice.h"
#include "platform/engine/core/FrameRequests.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/input/InputLoop.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/render/GraphicsDevice.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/sdl/GlWindow.h"
#include "platform/sdl/SdlInputSource.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace Engine {
namespace {

// The event that wakes the idle wait when a frame is requested from elsewhere.
Uint32 WakeEvent() {
    // Registered once, on the first call, and the same number is returned afterwards. SDL gives
    // (Uint32)-1 when it has no event numbers left, which the wake handler checks for.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Seconds on the steady clock, so setting the system time does not disturb the frame pacing. Only
// differences between two readings mean anything.
double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool ParseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up, so "12px" fails at the 'p'. The bounds keep the value inside
    // an int and also catch numbers too long for strtol, which returns its largest value for them.
    // `out` is left alone on failure.
    if (*end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
    return true;
}

// "540x960" splits at index 3 into 540 and 960; "540x" fails because the second half is empty. `w`
// may already be written when the height fails, so the caller parses into locals first.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), w) && ParseInt(text.substr(x + 1), h);
}

// Where the image goes: beside the target first, then renamed over it, so a
// crash never leaves half a file.
bool WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::filesystem::path target(path);
    std::error_code ec;
    // A bare name such as "shot.png" has no parent path, so there is no folder to make.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot move the picture to " + path;
        return false;
    }
    return true;
}

}  // namespace

// An empty result means the program should not go on, and `error` holds the text to show: a
// complaint, or the usage text for --help. Arguments not known here are collected in `extra`
// instead of being refused.
std::optional<AppOptions> AppShell::ParseArguments(int argc, const char* const* argv, std::string& error) {
    AppOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // "--size=540x960" becomes the option "--size" with the value "540x960". Only arguments
        // starting with "--" are split, so a plain "a=b" stays whole.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Gives the option its value: the part after '=' when there was one, otherwise the next
        // argument, which is used up by advancing `i`. "--size=" counts as having a value, an
        // empty one, so each option must check what it got.
        auto next = [&](const char* what) -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) {
                error = arg + " needs " + what;
                return false;
            }
            value = argv[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            error = Usage(argc > 0 ? argv[0] : "quiltora");
            return std::nullopt;
        } else if (arg == "--offscreen") {
            options.offscreen = true;
        } else if (arg == "--size") {
            if (!next("a size such as 540x960")) return std::nullopt;
            int w = 0, h = 0;
            if (!ParseSize(value, w, h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error =
                    "--size wants WIDTHxHEIGHT in pixels between 64 and 8192, such as 540x960 (got '" + value + "')";
                return std::nullopt;
            }
            options.width = w;
            options.height = h;
        } else if (arg == "--frames") {
            if (!next("a number of frames")) return std::nullopt;
            int n = 0;
            if (!ParseInt(value, n) || n < 1) {
                error = "--frames wants a whole number of at least 1 (got '" + value + "')";
                return std::nullopt;
            }
            options.frames = n;
        } else if (arg == "--redraw") {
            if (!next("every or demand")) return std::nullopt;
            if (value == "every") {
                options.redraw = AppOptions::Redraw::EveryFrame;
            } else if (value == "demand") {
                options.redraw = AppOptions::Redraw::OnDemand;
            } else {
                error = "--redraw wants every or demand (got '" + value + "')";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!next("a file name for the picture")) return std::nullopt;
            if (value.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshotPath = value;
        } else {
            // Puts an unknown option back together, so "--level=3" reaches `extra` as one entry,
            // just as it was typed.
            if (hasValue) arg += "=" + value;
            options.extra.push_back(arg);
        }
    }
    // Zero frames means no limit, and an offscreen run has no window for anyone to close. Done
    // after the loop so that the order of the options does not matter.
    if (options.offscreen && options.frames == 0) options.frames = 1;
    return options;
}

std::string AppShell::Usage(const std::string& program) {
    return "usage: " + program +
           " [--size WxH] [--offscreen] [--frames N] [--screenshot FILE] [--redraw every|demand]\n"
           "  --size WxH         window size in pixels (default 540x960, portrait)\n"
           "  --offscreen        run without a display (SDL's offscreen driver)\n"
           "  --frames N         stop after N frames (default: until the window closes; 1 with --offscreen)\n"
           "  --screenshot FILE  write the last frame as a PNG before stopping\n"
           "  --redraw MODE      every: draw every frame; demand: only when something changes\n"
           "                     (default: demand in a window, every frame with --offscreen)\n";
}

AppShell::AppShell(AppOptions options) : _options(std::move(options)) {}

AppShell::~AppShell() {
    Shutdown();
}

bool AppShell::Start(std::string& error) {
    Sdl::WindowOptions window;
    window.title = _options.title;
    window.width = _options.width;
    window.height = _options.height;
    window.offscreen = _options.offscreen;
    _window = Sdl::GlWindow::Create(window, &error);
    if (!_window) return false;
    std::string driver = _window->VideoDriver();
    // SDL can fall back to a driver that shows nothing. The window is given up then, and
    // `_noDisplay` tells this failure from a window that could not be created.
    if (!_options.offscreen && (driver == "offscreen" || driver == "dummy")) {
        _window.reset();
        _noDisplay = true;
        error = "no display found; run with --offscreen (and --frames N --screenshot FILE) to draw without one";
        return false;
    }
    Application::SetHeadless(_options.offscreen);
    // The request is kept outside the shell and Run tests it before its first frame, so one left
    // from earlier would end the run at once.
    Application::ClearQuitRequest();
    Log::Info("Graphics: " + GraphicsDevice::Description() + " on the " + _window->VideoDriver() + " video driver");

    Input::SetSource(std::make_shared<SdlInputSource>());
    RuntimeLoop::Install();
    InputLoop::Install();
    EngineLoop::Install();
    // This is a copy, taken after the installs so that it contains their steps; the change takes
    // effect only with SetPlayerLoop below.
    PlayerLoopSystem loop = PlayerLoop::GetCurrentPlayerLoop();
    for (auto& phase : loop.subSystemList) {
        if (phase.type != typeid(PlayerLoopPhase::EarlyUpdate)) continue;
        // Removes a pump left by an earlier Start, so that events are polled once a frame and no
        // step keeps a pointer to another shell.
        std::erase_if(phase.subSystemList,
                      [](const PlayerLoopSystem& n) { return n.type == typeid(AppShell::PollEventsStep); });
        PlayerLoopSystem pump;
        pump.type = typeid(AppShell::PollEventsStep);
        pump.updateDelegate = [this] { PollEvents(); };
        // At the front, so the other EarlyUpdate steps already see this frame's input.
        phase.subSystemList.insert(phase.subSystemList.begin(), std::move(pump));
    }
    PlayerLoop::SetPlayerLoop(loop);

    using Redraw = AppOptions::Redraw;
    // Auto means on demand in a window and every frame offscreen; the other two modes hold for
    // both.
    _onDemand = _options.redraw == Redraw::OnDemand || (_options.redraw == Redraw::Auto && !_options.offscreen);
    FrameRequests::Reset();
    FrameRequests::SetAlwaysDraw(!_onDemand);
    // Tweens and routines can change the picture without any event, so both are registered as
    // activities. The handles are kept for Shutdown to dispose.
    _activities.push_back(
        FrameRequests::AddActivity([] { return Platform::TweenManager::Shared().ActiveCount() > 0; }));
    _activities.push_back(FrameRequests::AddActivity(&RoutineRunner::AnyRunning));
    // A request from a worker wakes the event wait through SDL's queue (SDL_PushEvent is thread-safe).
    FrameRequests::SetWakeHandler([] {
        // Without an event number there is nothing to push, and the idle wait then ends by its
        // timeout instead.
        if (WakeEvent() == static_cast<Uint32>(-1)) return;
        SDL_Event e{};
        e.type = WakeEvent();
        SDL_PushEvent(&e);
    });
    _started = true;
    _nextFrameAt = Now();
    return true;
}

bool AppShell::Resize(int width, int height) {
    if (!_window || width < 1 || height < 1) return false;
    // The offscreen driver keeps its first surface size, so the window rebuilds its surface there.
    const bool resized = _window->Resize(width, height);
    // Asked for even when the resize failed, so the next pass of the loop does not go to sleep
    // first.
    FrameRequests::Request();
    return resized;
}

void AppShell::WaitForWork() {
    if (!_onDemand || FrameRequests::Pending()) return;
    // Nothing asks for a frame: sleep until an event (input, the window, a wake-up) or the tick.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(kIdleTick * 1000));
    // Pacing starts again from here, so the time spent asleep is not taken for lateness.
    _nextFrameAt = Now();
}

void AppShell::PollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Every event may change what is seen (input, the window); a wake-up was asked for already.
        if (e.type == WakeEvent()) continue;
        FrameRequests::Request();
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_DROPFILE:
                if (e.drop.file) {
                    const std::string path(e.drop.file);
                    // SDL2 hands the dropped name over to the receiver, so it is freed here, after
                    // it has been copied.
                    SDL_free(e.drop.file);
                    Application::DropFile(path);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                Application::SetPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                Application::SetPaused(false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocused(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        // An offscreen run is never visible, so a report of being hidden must not
                        // pause it.
                        if (!_options.offscreen) Application::SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        Application::SetPaused(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        _window->RefreshSize();
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        Application::Quit();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

void AppShell::Frame() {
    Time::BeginFrame();
    PlayerLoop::RunFrame();
    // Counts undrawn frames too, so the limit of --frames is on passes of the loop, not on
    // pictures presented.
    ++_framesRun;
    // An undrawn frame is not presented: the back buffer holds nothing new.
    if (!FrameRequests::DrewLastFrame()) return;
    _window->Present();

    // The cap: sleep to the next frame boundary; a frame that ran late starts the count afresh.
    int fps = Application::TargetFrameRate();
    // A paused window runs at no more than 10 frames a second: 60 becomes 10, 5 stays 5, and an
    // unlimited rate (0 or less) also becomes 10.
    if (Application::IsPaused() && !_options.offscreen) fps = fps > 0 ? std::min(fps, 10) : 10;
    if (fps <= 0 || _options.uncapped) return;
    double period = 1.0 / fps;
    // The boundary moves on from the last planned time, not from now, so small sleep errors do not
    // add up. At 50 fps the period is 0.02: a boundary of 1.00 moves to 1.02, and a frame done at
    // 1.015 sleeps 0.005. One done at 1.03 skips the sleep but keeps the schedule, aiming next for
    // 1.04. One done at 1.05 is late by more than a period, so the count restarts there.
    _nextFrameAt += period;
    double now = Now();
    if (_nextFrameAt > now) {
        std::this_thread::sleep_for(std::chrono::duration<double>(_nextFrameAt - now));
    } else if (now - _nextFrameAt > period) {
        _nextFrameAt = now;
    }
}

bool AppShell::WriteScreenshot() {
    std::optional<Image> shot;
    // Requested before Frame, so the callback can copy the picture into `shot` while that frame
    // runs. If `shot` is still empty afterwards, nothing was read back.
    Renderer::RequestScreenshot([&shot](const Image& image) { shot = image; });
    Frame();
    if (!shot) {
        Log::Error("Screenshot: the frame could not be read back");
        return false;
    }
    std::string error;
    auto png = ImageCodec::EncodePng(*shot, &error);
    if (!png) {
        Log::Error("Screenshot: " + error);
        return false;
    }
    if (!WriteFileAtomically(_options.screenshotPath, *png, error)) {
        Log::Error("Screenshot: " + error);
        return false;
    }
    Log::Info("Screenshot: " + std::to_string(shot->width) + "x" + std::to_string(shot->height) + " written to " +
              _options.screenshotPath);
    return true;
}

// Returns the exit code: 1 when Start has not succeeded or the screenshot failed, otherwise 0.
int AppShell::Run() {
    if (!_started) return 1;
    bool shot = !_options.screenshotPath.empty();
    // With a screenshot, the last frame is the one read back.
    int plain = _options.frames > 0 ? _options.frames - (shot ? 1 : 0) : 0;
    while (!Application::IsQuitRequested() && (_options.frames == 0 || _framesRun < plain)) {
        WaitForWork();
        Frame();
    }
    // Also reached after an early quit, so a run ended by closing the window still writes its
    // picture.
    if (shot) return WriteScreenshot() ? 0 : 1;
    return 0;
}

void AppShell::Shutdown() {
    if (!_started) return;
    // Cleared first, so the destructor does nothing after an explicit Shutdown.
    _started = false;
    // The scene is dropped while the window still exists, in case its objects hold graphics
    // resources.
    SceneGraph::Reset();
    // The list is emptied before the handles are disposed, so none can be disposed twice through
    // it.
    for (auto& activity : std::exchange(_activities, {})) activity->Dispose();
    FrameRequests::Reset();
    Input::SetSource(nullptr);
    AudioDevice::Shutdown();
    EngineLoop::Uninstall();
    // Last, so that every step above still runs with the window in place.
    _window.reset();
}

}  // namespace Engine
