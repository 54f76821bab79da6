#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/Disposable.h"

namespace Engine {

namespace Sdl {
class GlWindow;
}

struct AppOptions {
    // When frames are drawn: Auto draws on demand in a window and every frame offscreen
    // (headless runs step deterministically); the others force one way.
    enum class Redraw { Auto, EveryFrame, OnDemand };

    std::string title = "Quiltora";
    int width = 540;  // portrait by default
    int height = 960;
    bool offscreen = false;          // SDL's offscreen driver, no display needed
    int frames = 0;                  // stop after this many frames; 0: until the window closes (1 when offscreen)
    std::string screenshotPath;      // PNG of the last frame, written before exit
    bool uncapped = false;           // frames run back to back (a scripted run on a manual clock)
    std::vector<std::string> extra;  // arguments the shell does not know, for the game
    Redraw redraw = Redraw::Auto;
};

// The SDL app shell: one resizable window with a GL ES 3 context, the frame
// loop driven once per frame (Time::BeginFrame, then PlayerLoop::RunFrame,
// then the swap), a frame-rate cap (Application::TargetFrameRate, 60 by
// default), focus and pause from window events, and the headless mode
// (--offscreen --frames N --screenshot FILE).
//
// Start installs, in this order, the runtime's steps (RuntimeLoop), input
// (InputLoop), the engine's nodes (EngineLoop) and the shell's event pump at
// the very front of EarlyUpdate (marker AppShell::PollEventsStep).
//
// Drawing on demand (a window, by default): a frame is drawn only when FrameRequests
// asks (an event, a playing tween, a running routine, an upload, a changed scene);
// with nothing asked the shell sleeps in SDL's event wait, running an undrawn frame
// every kIdleTick seconds so that timers and posted work still move on. A window
// close or SDL's quit event ends Run.
class AppShell {
public:
    struct PollEventsStep {};
    // The longest idle wait between two (undrawn) frames when drawing on demand.
    static constexpr double kIdleTick = 0.1;

    // --size WxH, --offscreen, --frames N, --screenshot FILE; --help gives an
    // empty result with the usage in `error`. Unknown arguments go to `extra`.
    static std::optional<AppOptions> ParseArguments(int argc, const char* const* argv, std::string& error);
    static std::string Usage(const std::string& program);

    explicit AppShell(AppOptions options);
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Opens the window and installs the frame loop; false with a reason.
    // A windowed start on a machine without a display fails too (SDL would
    // otherwise fall back to its invisible offscreen driver); NoDisplay tells.
    bool Start(std::string& error);
    bool NoDisplay() const { return _noDisplay; }
    // Runs frames until a quit or the frame count; 0 on success, 1 when the screenshot could not be written.
    int Run();
    // One frame, capped; presented only when it drew.
    void Frame();
    // Changes the window's size as a player dragging its edge would (the layout
    // follows on the next frame); false when SDL refuses.
    bool Resize(int width, int height);
    bool DrawsOnDemand() const { return _onDemand; }
    // Stops everything: destroys all objects, closes audio, the window and SDL.
    void Shutdown();

    const AppOptions& Options() const { return _options; }
    int FramesRun() const { return _framesRun; }
    Sdl::GlWindow* Window() const { return _window.get(); }

private:
    void PollEvents();
    bool WriteScreenshot();

    AppOptions _options;
    std::unique_ptr<Sdl::GlWindow> _window;
    void WaitForWork();

    int _framesRun = 0;
    double _nextFrameAt = 0;
    bool _started = false;
    bool _noDisplay = false;
    bool _onDemand = false;
    std::vector<DisposablePtr> _activities;
};

}  // namespace Engine
