#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppContext.h"
#include "platform/engine/scene/Math.h"

namespace Engine {
class AppShell;
class ManualClock;
class ScriptedInputSource;
}  // namespace Engine

namespace Game::Device {
class ScriptedWallClock;
}

namespace Game::Drive {

// A bad command line; the drive mode answers {"ok":false,"error":"line N: <what>"}.
struct DriveError {
    std::string What;
};

// One tappable object on screen: its name and its rectangle in window
// pixels, origin at the top-left as on a screenshot.
struct TapTarget {
    std::string Name;
    std::string Path;  // the names from the scene root down, joined by "/"
    int X = 0, Y = 0, W = 0, H = 0;
    Engine::Vector2 Centre;  // window pixels, top-left origin
};

// What a drive command works with: frames on the manual clock (exactly
// 1/60 s each), the scripted input source, the wall clock, the app's state
// line. Main thread only.
class DriveSession {
public:
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    // Installs the manual clock and the scripted input, and a wall clock that
    // starts at `localStart` (IWallClock::LocalNow), bound into the context.
    DriveSession(Engine::AppShell& shell, AppContext context, std::int64_t localStart);
    ~DriveSession();

    // Runs one frame: the clock moves on by 1/60 s, then the shell's frame.
    void Frame();
    void Frames(int count);
    // Runs frames until the scripted input has played out (and one more for the last release).
    void PlayInput();
    std::int64_t FrameCount() const;
    // The longest wall time one Frame() took since the last call (seconds); starts a new window.
    double TakeWorstFrameSeconds();
    // On: each frame moves the clock on by the wall time since the previous one, at most 60 a
    // second, as a player's run does (for timing start-up); off: exactly 1/60 s a frame.
    void SetRealTime(bool on);

    Engine::ScriptedInputSource& Input() { return *_input; }
    Engine::AppShell& Shell() { return _shell; }
    Device::ScriptedWallClock& WallClock() { return *_wallClock; }
    const AppContext& Context() const { return _context; }

    // The `state` answer without "ok": the defaults, then every reporter's part.
    nlohmann::json State() const;

    // The tappable objects on screen, topmost first.
    std::vector<TapTarget> Targets() const;

    // Window pixels (top-left origin) to input's screen pixels (bottom-left origin).
    Engine::Vector2 ToScreen(float x, float y) const;

private:
    Engine::AppShell& _shell;
    AppContext _context;
    std::shared_ptr<Device::ScriptedWallClock> _wallClock;
    std::shared_ptr<Engine::ManualClock> _clock;
    std::shared_ptr<Engine::ScriptedInputSource> _input;
    double _worstFrameSeconds = 0.0;
    bool _realTime = false;
    std::chrono::steady_clock::time_point _lastFrame{};
};

}  // namespace Game::Drive
