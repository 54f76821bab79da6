#pragma once

#include <string>

#include "platform/engine/core/Event.h"

namespace Engine {

// The running application as the game sees it: frame-rate cap, focus and
// pause (window focus, minimise and restore, mobile background), files
// dropped on the window, quitting.
// The app shell feeds it; focus and pause events are raised only on change.
class Application {
public:
    static int TargetFrameRate() { return State().targetFrameRate; }
    // Frames per second the shell waits for; 0 or less runs uncapped.
    static void SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

    static bool IsFocused() { return State().focused; }
    static bool IsPaused() { return State().paused; }
    static Event<bool>& EventFocusChanged() { return State().focusChanged; }
    static Event<bool>& EventPauseChanged() { return State().pauseChanged; }
    // A file dropped on the window, with its path; raised on the main thread.
    static Event<std::string>& EventFileDropped() { return State().fileDropped; }

    // Asks the shell to stop after the current frame.
    static void Quit() { State().quitRequested = true; }
    static bool IsQuitRequested() { return State().quitRequested; }
    // Running on the offscreen driver, without a display.
    static bool IsHeadless() { return State().headless; }

    // The shell's side.
    static void SetFocused(bool focused);
    static void SetPaused(bool paused);
    static void DropFile(const std::string& path) { State().fileDropped.Invoke(path); }
    static void SetHeadless(bool headless) { State().headless = headless; }
    static void ClearQuitRequest() { State().quitRequested = false; }

private:
    struct AppState {
        int targetFrameRate = 60;
        bool focused = true;
        bool paused = false;
        bool quitRequested = false;
        bool headless = false;
        Event<bool> focusChanged;
        Event<bool> pauseChanged;
        Event<std::string> fileDropped;
    };
    static AppState& State();
};

}  // namespace Engine
