#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

namespace Sdl {
class GlWindow;
}

struct AppOptions {
    std::string title = "Quiltora";
    int width = 540;  // portrait by default
    int height = 960;
    bool offscreen = false;          // SDL's offscreen driver, no display needed
    int frames = 0;                  // stop after this many frames; 0: until the window closes (1 when offscreen)
    std::string screenshotPath;      // PNG of the last frame, written before exit
    bool uncapped = false;           // frames run back to back (a scripted run on a manual clock)
    std::vector<std::string> extra;  // arguments the shell does not know, for the game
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
class AppShell {
public:
    struct PollEventsStep {};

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
    // One frame, capped.
    void Frame();
    // Changes the window's size as a player dragging its edge would; false when SDL refuses.
    bool Resize(int width, int height);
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
    int _framesRun = 0;
    double _nextFrameAt = 0;
    bool _started = false;
    bool _noDisplay = false;
};

}  // namespace Engine
