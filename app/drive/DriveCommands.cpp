/*
 * Registers the built-in commands and `until` conditions of the drive mode, which let a text
 * script play the game frame by frame. Each command checks its arguments with the helpers here,
 * acts through the DriveSession and returns a JSON answer. Malformed arguments throw DriveError,
 * which DriveMode::Execute turns into an error answer, while a well-formed request that does not
 * work out returns "ok": false itself.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/device/SystemWallClock.h"
#include "app/drive/DriveMode.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/Application.h"
#include "platform/engine/image/Image.h"
#include "platform/engine/input/ScriptedInputSource.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/rx/Observable.h"
#include "platform/tasks/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace Game::Drive {
namespace {

using Args = DriveMode::Args;
using json = nlohmann::json;

constexpr int kDefaultUntilFrames = 1200;
constexpr int kDefaultDragFrames = 10;
// Small enough that the long long from Integer fits an int, so the casts of frame counts below
// lose nothing.
constexpr int kMaxFrames = 1000000;

// Accepts from `least` to `most` arguments, both included. The message leaves out the command's
// name because Execute adds the line number and the usage text.
void Count(const Args& args, std::size_t least, std::size_t most) {
    if (args.size() < least || args.size() > most) {
        throw DriveError{least == most ? "wants " + std::to_string(least) + " argument(s)"
                                       : "wants " + std::to_string(least) + " to " + std::to_string(most) +
                                             " arguments"};
    }
}

long long Integer(const std::string& text, long long low, long long high, const char* what) {
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // A stop before the end of the text refuses "12x", and the empty test is needed because
    // strtoll reads "" as 0 and stops right at the end.
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high) {
        throw DriveError{std::string(what) + " wants a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + " (got '" + text + "')"};
    }
    return v;
}

float Coordinate(const std::string& text, const char* what) {
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // strtof accepts "nan" and "inf" and turns an overflow into infinity, so the finite test is
    // needed besides the syntax test. Fractions and negative values pass.
    if (text.empty() || *end != '\0' || !std::isfinite(v)) {
        throw DriveError{std::string(what) + " wants a number of pixels (got '" + text + "')"};
    }
    return v;
}

bool Flag(const std::string& text) {
    if (text == "0") return false;
    if (text == "1") return true;
    throw DriveError{"wants 0 or 1 (got '" + text + "')"};
}

// The usual success answer. The frame count is read at the time of the call, so commands call it
// after the frames they run.
json Done(DriveSession& s) {
    return {{"ok", true}, {"frame", s.FrameCount()}};
}

// False for anything but an array, so a state without the list counts as not containing the name.
// Items that are not strings are passed over.
bool Contains(const json& list, const std::string& name) {
    if (!list.is_array()) return false;
    for (const auto& item : list)
        if (item.is_string() && item.get<std::string>() == name) return true;
    return false;
}

// `wanted` "A/B/C" against a path "Root/.../A/x/B/C": the last parts are equal and
// every earlier part of `wanted` appears above, in order.
bool PathMatches(const std::string& path, const std::string& wanted) {
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t slash = text.find('/', start);
            // At the last part slash is npos; npos - start is still a huge length, so substr takes
            // everything that is left.
            parts.push_back(text.substr(start, slash - start));
            if (slash == std::string::npos) return parts;
            start = slash + 1;
        }
    };
    const auto have = split(path), want = split(wanted);
    if (want.empty() || have.empty() || have.back() != want.back()) return false;
    // h is the first path part still free to match. For "Panel/List/Button" against
    // "Root/Panel/Row/List/Button", Panel matches at 1 and h becomes 2, then List matches at 3 and
    // h becomes 4. Taking the earliest match leaves the most parts for the rest of `wanted`.
    std::size_t h = 0;
    for (std::size_t w = 0; w + 1 < want.size(); ++w) {
        while (h + 1 < have.size() && have[h] != want[w]) ++h;
        // The last path part is reserved for the last wanted part, so "Button/Button" does not
        // match a path with a single Button.
        if (h + 1 >= have.size()) return false;
        ++h;
    }
    return true;
}

bool Is(const json& value, const std::string& name) {
    return value.is_string() && value.get<std::string>() == name;
}

// "VmRSS:   12345 kB" from /proc/self/status, in kB (-1 where it cannot be read).
long long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Skips the six characters of the label; strtoll then passes the blanks and stops before "
        // kB".
        if (line.rfind("VmRSS:", 0) == 0) return std::strtoll(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

long long OpenDescriptors() {
    std::error_code ec;
    long long count = 0;
    // A failed open or step sets ec and ends the loop, and the partial count is then given up for
    // -1.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) ++count;
    // The iterator's own descriptor is counted too.
    return ec ? -1 : count - 1;
}

// Writes to "<path>.part" first and renames it once written, so the target name does not show a
// half-written picture. On failure it returns false and fills `error`.
bool WritePng(const std::string& path, const Engine::Image& image, std::string& error) {
    auto png = Engine::ImageCodec::EncodePng(image, &error);
    if (!png) return false;
    std::filesystem::path target(path);
    std::error_code ec;
    // The error code is not looked at here: if the folder could not be made, opening the file in
    // it fails and is reported below.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path temp = target;
    temp += ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        // Also catches a file that did not open, since writing to such a stream leaves it failed.
        if (!out) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    // The block above has closed the stream by now, so its buffer is flushed before the file takes
    // its final name.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        error = "cannot move the picture to " + path;
        return false;
    }
    return true;
}

}  // namespace

void AddStrokeCommands(DriveMode& mode);  // StrokeCommands.cpp

void AddBuiltInCommands(DriveMode& mode) {
    // AddCommand lets a later entry replace an earlier one of the same name, so on a clash the
    // commands below win over the stroke commands.
    AddStrokeCommands(mode);

    // --- conditions of `until` ---
    mode.AddCondition("state", [](DriveSession& s, const std::string& v) { return Is(s.State()["state"], v); });
    mode.AddCondition("window", [](DriveSession& s, const std::string& v) {
        // On this non-const copy a missing key reads as null, for which Is answers false.
        json state = s.State();
        return Is(state["window"], v) || Is(state["popup"], v);
    });
    mode.AddCondition("panel", [](DriveSession& s, const std::string& v) { return Contains(s.State()["panels"], v); });
    // Also true for a name that has never been shown, so waiting for "gone" before the window has
    // opened succeeds at once.
    mode.AddCondition("gone", [](DriveSession& s, const std::string& v) {
        json state = s.State();
        return !Is(state["window"], v) && !Is(state["popup"], v) && !Contains(state["panels"], v);
    });
    // Compares the bare object name only; the "Parent/Child" form is understood by `tap` but not
    // here.
    mode.AddCondition("tappable", [](DriveSession& s, const std::string& v) {
        for (const TapTarget& t : s.Targets())
            if (t.Name == v) return true;
        return false;
    });
    // An object that exists but is switched off, itself or through a parent, does not count.
    mode.AddCondition("object", [](DriveSession&, const std::string& v) {
        const Engine::GameObject* go = Engine::GameObject::Find(v);
        return go && go->ActiveInHierarchy();
    });

    // --- commands ---
    mode.AddCommand({"frames", "frames N", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         s.Frames(static_cast<int>(Integer(a[0], 0, kMaxFrames, "frames")));
                         return Done(s);
                     }});

    // Holds a reference to the mode so that it can look up conditions when it runs, which includes
    // any added after this command.
    mode.AddCommand({"until", "until state=|window=|panel=|gone=|object=NAME [MAX]",
                     [&mode](DriveSession& s, const Args& a) {
                         Count(a, 1, 2);
                         auto eq = a[0].find('=');
                         // Both sides of the first '=' must be non-empty; further '=' signs belong
                         // to the value, so "object=a=b" looks for "a=b".
                         if (eq == std::string::npos || eq == 0 || eq + 1 == a[0].size())
                             throw DriveError{"wants a condition KIND=NAME (got '" + a[0] + "')"};
                         const std::string kind = a[0].substr(0, eq), value = a[0].substr(eq + 1);
                         const DriveMode::Condition* condition = mode.FindCondition(kind);
                         if (!condition) throw DriveError{"unknown condition '" + kind + "'"};
                         const int most =
                             a.size() > 1 ? static_cast<int>(Integer(a[1], 0, kMaxFrames, "until"))
                                          : kDefaultUntilFrames;
                         // The condition is tested before each frame and once more after the last.
                         // With a limit of 2 that makes up to three tests and two frames; with 0
                         // it is one test and no frame.
                         for (int i = 0;; ++i) {
                             if ((*condition)(s, value)) return Done(s);
                             if (i >= most) break;
                             s.Frame();
                         }
                         return json{{"ok", false},
                                     {"error", a[0] + " not reached in " + std::to_string(most) + " frames"},
                                     {"frame", s.FrameCount()}};
                     }});

    mode.AddCommand({"tap", "tap NAME|PARENT/NAME", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         // "Parent/Child": the object Child with an ancestor Parent (each part an ancestor of the next).
                         auto matches = [&](const TapTarget& t) {
                             if (a[0].find('/') == std::string::npos) return t.Name == a[0];
                             return PathMatches(t.Path, a[0]);
                         };
                         // The first matching target in the order of Targets is tapped, so when
                         // several share a name, a parent part is the way to pick another one.
                         for (const TapTarget& t : s.Targets()) {
                             if (!matches(t)) continue;
                             s.Input().Tap(s.ToScreen(t.Centre.x, t.Centre.y));
                             s.PlayInput();
                             json answer = Done(s);
                             // The answer gives the centre as Targets reports it, before ToScreen
                             // converts it, with the fraction cut off: 10.9 becomes 10.
                             answer["x"] = static_cast<int>(t.Centre.x);
                             answer["y"] = static_cast<int>(t.Centre.y);
                             return answer;
                         }
                         return json{{"ok", false}, {"error", "no tappable object " + a[0]}};
                     }});

    // No target is looked up, so the answer is ok even where nothing lies under the point.
    mode.AddCommand({"tap-at", "tap-at X Y", [](DriveSession& s, const Args& a) {
                         Count(a, 2, 2);
                         s.Input().Tap(s.ToScreen(Coordinate(a[0], "X"), Coordinate(a[1], "Y")));
                         s.PlayInput();
                         return Done(s);
                     }});

    mode.AddCommand({"drag", "drag X1 Y1 X2 Y2 [FRAMES]", [](DriveSession& s, const Args& a) {
                         Count(a, 4, 5);
                         const int steps =
                             a.size() > 4 ? static_cast<int>(Integer(a[4], 1, 100000, "FRAMES")) : kDefaultDragFrames;
                         // The coordinates are parsed before Drag is called, so a bad one throws
                         // without a drag having been entered.
                         s.Input().Drag(s.ToScreen(Coordinate(a[0], "X1"), Coordinate(a[1], "Y1")),
                                        s.ToScreen(Coordinate(a[2], "X2"), Coordinate(a[3], "Y2")), steps);
                         s.PlayInput();
                         return Done(s);
                     }});

    mode.AddCommand({"hold", "hold X Y FRAMES", [](DriveSession& s, const Args& a) {
                         Count(a, 3, 3);
                         const int frames = static_cast<int>(Integer(a[2], 1, kMaxFrames, "FRAMES"));
                         // A hold is a tap with a frame count of its own, played like the others.
                         s.Input().Tap(s.ToScreen(Coordinate(a[0], "X"), Coordinate(a[1], "Y")), frames);
                         s.PlayInput();
                         return Done(s);
                     }});

    mode.AddCommand({"wheel", "wheel X Y STEPS", [](DriveSession& s, const Args& a) {
                         Count(a, 3, 3);
                         // Steps may be negative to turn the other way. They go into the vertical
                         // part of the scroll; the horizontal part stays 0.
                         const auto steps = static_cast<float>(Integer(a[2], -1000, 1000, "STEPS"));
                         s.Input().Scroll(s.ToScreen(Coordinate(a[0], "X"), Coordinate(a[1], "Y")), {0.0f, steps});
                         s.PlayInput();
                         return Done(s);
                     }});

    mode.AddCommand({"names", "names", [](DriveSession& s, const Args& a) {
                         Count(a, 0, 0);
                         json names = json::array();
                         // This is the same list that `tap` searches, so it shows which names can
                         // be given there at this moment.
                         for (const TapTarget& t : s.Targets())
                             names.push_back({{"name", t.Name}, {"x", t.X}, {"y", t.Y}, {"w", t.W}, {"h", t.H}});
                         return json{{"ok", true}, {"names", names}};
                     }});

    mode.AddCommand({"screenshot", "screenshot FILE", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         std::optional<Engine::Image> shot;
                         // The request has to come before the frame that is to be captured. The
                         // image is copied into `shot`, and if that is still empty after the
                         // frame, the command fails.
                         Engine::Renderer::RequestScreenshot([&shot](const Engine::Image& image) { shot = image; });
                         s.Frame();
                         if (!shot) return json{{"ok", false}, {"error", "the frame could not be read back"}};
                         std::string error;
                         if (!WritePng(a[0], *shot, error)) return json{{"ok", false}, {"error", error}};
                         json answer = Done(s);
                         answer["file"] = a[0];
                         answer["width"] = shot->width;
                         answer["height"] = shot->height;
                         return answer;
                     }});

    mode.AddCommand({"resize", "resize W H", [](DriveSession& s, const Args& a) {
                         Count(a, 2, 2);
                         const int w = static_cast<int>(Integer(a[0], 64, 8192, "W"));
                         const int h = static_cast<int>(Integer(a[1], 64, 8192, "H"));
                         // Both sizes are checked to lie within 64 to 8192 before the window is
                         // touched.
                         if (!s.Shell().Resize(w, h)) return json{{"ok", false}, {"error", "the window cannot be resized"}};
                         s.Frame();
                         json answer = Done(s);
                         // Reports the size Screen holds after a frame, which need not be the size
                         // asked for.
                         answer["width"] = Engine::Screen::Width();
                         answer["height"] = Engine::Screen::Height();
                         return answer;
                     }});

    mode.AddCommand({"clock", "clock +SECONDS", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         // The sign is required and the number after it must be at least 0, so "5"
                         // and "+-5" are both refused and the clock can only be moved forward.
                         if (a[0].empty() || a[0][0] != '+') throw DriveError{"wants +SECONDS (got '" + a[0] + "')"};
                         // The limit is 3153600000 seconds, more than a 32-bit int holds, hence
                         // the LL in the product.
                         s.WallClock().Advance(Integer(a[0].substr(1), 0, 100LL * 365 * 24 * 3600, "SECONDS"));
                         json answer = Done(s);
                         answer["now"] = s.WallClock().LocalNow();
                         return answer;
                     }});

    mode.AddCommand({"realtime", "realtime 0|1", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         s.SetRealTime(Flag(a[0]));
                         return Done(s);
                     }});

    mode.AddCommand({"focus", "focus 0|1", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         Engine::Application::SetFocused(Flag(a[0]));
                         return Done(s);
                     }});

    mode.AddCommand({"pause", "pause 0|1", [](DriveSession& s, const Args& a) {
                         Count(a, 1, 1);
                         Engine::Application::SetPaused(Flag(a[0]));
                         return Done(s);
                     }});

    mode.AddCommand({"state", "state", [](DriveSession& s, const Args& a) {
                         Count(a, 0, 0);
                         json state = s.State();
                         json answer = {{"ok", true}};
                         // Copies the state's entries to the top level of the answer, replacing an
                         // "ok" if the state has one. The frame is set afterwards so that the
                         // session's own count wins.
                         answer.update(state);
                         answer["frame"] = s.FrameCount();
                         return answer;
                     }});

    // Resident memory, open descriptors and the slowest frame (wall time) since the previous `proc`.
    mode.AddCommand({"proc", "proc", [](DriveSession& s, const Args& a) {
                         Count(a, 0, 0);
                         json answer = Done(s);
                         answer["rssKb"] = ResidentKb();
                         answer["fds"] = OpenDescriptors();
                         // Taking the value starts a new measuring period, so two calls in a row
                         // do not report the same slow frame twice.
                         answer["worstFrameMs"] = s.TakeWorstFrameSeconds() * 1000.0;
                         return answer;
                     }});

    // The process's resident memory (kB), threads and open file descriptors, as
    // the kernel reports them, and the tweens, timers and routines alive: how a
    // run of restarts is watched for leaks and for work outliving its scene.
    mode.AddCommand({"process", "process", [](DriveSession&, const Args& a) {
                         Count(a, 0, 0);
                         // Both figures start as null and stay so when the status file cannot be
                         // read or lacks the line, unlike `proc`, which answers -1.
                         json answer = {{"ok", true}, {"rssKb", nullptr}, {"threads", nullptr}};
                         std::ifstream status("/proc/self/status");
                         for (std::string line; std::getline(status, line);) {
                             if (line.rfind("VmRSS:", 0) == 0) answer["rssKb"] = std::atoll(line.c_str() + 6);
                             if (line.rfind("Threads:", 0) == 0) answer["threads"] = std::atoll(line.c_str() + 8);
                         }
                         std::error_code ec;
                         long long fds = 0;
                         for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end;
                              it.increment(ec))
                             ++fds;
                         // With three files open the listing sees four, its own included, and the
                         // answer is 3.
                         answer["fds"] = ec ? json(nullptr) : json(fds - 1);  // less the listing's own
                         // What the frame loop still runs for anyone: tweens, timers, routines.
                         answer["tweens"] = Platform::TweenManager::Shared().ActiveCount();
                         answer["timers"] = Platform::Observable::ActiveCount();
                         answer["routines"] = Engine::RoutineRunner::AnyRunning();
                         return answer;
                     }});

    // A new launch in the same process: the first scene again, as a restart loads it.
    mode.AddCommand({"relaunch", "relaunch", [](DriveSession& s, const Args& a) {
                         Count(a, 0, 0);
                         Engine::SceneManager::LoadScene(0);
                         // One frame is run after the load request, before the answer is given.
                         s.Frame();
                         return Done(s);
                     }});

    // Only asks the mode to stop; the command still returns its answer like the others.
    mode.AddCommand({"quit", "quit", [&mode](DriveSession& s, const Args& a) {
                         Count(a, 0, 0);
                         mode.RequestQuit();
                         return Done(s);
                     }});
}

}  // namespace Game::Drive
