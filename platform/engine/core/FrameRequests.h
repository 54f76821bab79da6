#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/core/Disposable.h"

namespace Engine {

// Whether a frame needs drawing. A shell that draws on demand (a window on a desktop)
// draws a frame only when something asks: input or a window event (the shell), a new
// texture upload, a change to the scene since the last drawn frame (the render step
// compares the scene's generation), or a registered activity that is busy (playing
// tweens, running routines). Otherwise it skips drawing and waits for events.
//
// Headless runs, tests and the drive mode draw every frame (AlwaysDraw, the default),
// so that they step deterministically.
//
// Request and Wake are safe from any thread; the rest is main thread only.
class FrameRequests {
public:
    // Asks for the next frame to be drawn, and wakes a shell waiting for events.
    static void Request();
    // A busy test polled every frame, such as "a tween is playing"; kept until disposed.
    // It only looks: it must not add or remove activities.
    [[nodiscard]] static DisposablePtr AddActivity(std::function<bool()> busy);
    // The shell's wake-up (it pushes an event into its own queue); empty to remove.
    static void SetWakeHandler(std::function<void()> wake);

    static void SetAlwaysDraw(bool always);
    static bool AlwaysDraw();

    // Something asks for a frame soon: a request, a busy activity, or the last frame
    // drew (what changed may go on changing). The shell waits for events when false.
    static bool Pending();
    // The render step's decision for this frame, given the scene's generation now.
    static bool ShouldDraw(std::uint64_t sceneGeneration);
    // The render step drew: requests are answered up to here.
    static void Drawn(std::uint64_t sceneGeneration);
    // A frame ran without drawing.
    static void Skipped();

    // Frames drawn since the start, and whether the latest frame drew.
    static std::int64_t DrawnFrames();
    static bool DrewLastFrame();

    // Forgets requests and activities, back to AlwaysDraw (tests, shutdown).
    static void Reset();
};

}  // namespace Engine
