/*
 * Plays a pattern without a window, driven by lines of text. The engine is installed on a clock
 * that stands still, the pattern is opened and frames run until it is counted; then each input
 * line is split into words and passed to Execute, which turns it into a call on one shared
 * controller. After each accepted line Settle finishes the background work, so the next line meets
 * a steady state. The setup order matters: the dispatcher is bound and the loops are installed
 * before the screen opens, and at the end the screen is released before the scene graph is reset.
 */
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/controller/PixelArtController.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/core/PlayerLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/loop/RuntimeLoop.h"
#include "platform/engine/scene/SceneGraph.h"
#include "platform/engine/scenes/EngineLoop.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tools/quiltora-tool/ToolArguments.h"
#include "tools/quiltora-tool/ToolCommand.h"

namespace {

using PixelArtCore::Controllers::PixelArtController;
using PixelArtCore::Play::PlayScreen;
using Tool::ParseFloat;
using Tool::ParseInt;
constexpr const char* kName = "controller";
// Frames the counting job of the opened pattern may take (the workers are waited for each frame).
constexpr int kCountingFrames = 10000;

// Runs what the workers posted back, so every command's effects (a save, the
// completion) are there before the next one.
void Settle() {
    // Waiting comes first: a callback posted after the drain would stay queued until the next one.
    Engine::TaskPool::Shared().WaitIdle();
    Engine::MainThreadDispatcher::Drain();
}

// The JSON is put together by hand, with nothing quoted but the fixed keys. In both lists the
// comma starts empty and becomes "," after the first item, which gives [], [4] or [4,7].
std::string StateLine(const PixelArtController& c) {
    std::ostringstream out;
    out << "{\"percents\":" << c.Percents() << ",\"current\":" << c.CurrentColorId()
        << ",\"selected\":" << c.SelectedColorId() << ",\"booster\":" << static_cast<std::int32_t>(c.Booster())
        << ",\"mistakes\":[";
    const char* comma = "";
    for (const auto& mistake : c.WrongPixelsPositions()) {
        out << comma << mistake.Id;
        comma = ",";
    }
    out << "],\"done\":[";
    comma = "";
    for (const auto& [colorId, state] : c.ColorsStates()) {
        // Unfinished colours are skipped before the comma is touched, so they leave no gap: with 1
        // done, 2 open and 3 done the list is [1,3].
        if (!state.Done) continue;
        out << comma << colorId;
        comma = ",";
    }
    const auto lastMistake = c.LastWrongPixel();
    out << "],\"lastMistake\":[" << lastMistake.X << "," << lastMistake.Y << "],\"lastFly\":";
    // The fly cell is optional and prints null when there is none, while lastMistake is printed as
    // a pair in either case.
    if (const auto fly = c.LastFlyCell())
        out << "[" << fly->X << "," << fly->Y << "]";
    else
        out << "null";
    out << ",\"progressWrites\":" << c.ProgressWrites() << ",\"completed\":" << c.CompletedCount() << "}";
    return out.str();
}

// One line of the command language; false with `error` for a malformed line.
bool Execute(PixelArtController& c, const std::vector<std::string>& words, std::string& error) {
    // The line must hold at least one word: with none, words[0] would be invalid and the unsigned
    // subtraction below would wrap round. RunController skips blank lines for this reason.
    const std::string& verb = words[0];
    const std::size_t arguments = words.size() - 1;
    // Runs the action only when the verb stands alone, so "hint 3" is refused before the
    // controller hears of it.
    auto noArguments = [&](auto action) {
        if (arguments != 0) {
            error = verb + " takes no arguments";
            return false;
        }
        action();
        return true;
    };
    // Reads the two words at `at` and `at + 1`; the caller must have checked that both exist. When
    // only the second fails to parse, p.x may already be set, so p must not be used after a false
    // result.
    auto position = [&](std::size_t at, Engine::Vector2& p) {
        return ParseFloat(words[at], p.x) && ParseFloat(words[at + 1], p.y);
    };

    if (verb == "select") {
        std::int32_t color = 0;
        // The count is tested first so that words[1] is not read when it is missing. The id is not
        // compared with the pattern's colours here; a whole number goes to the controller as it
        // is.
        if (arguments != 1 || !ParseInt(words[1], color)) {
            error = "select needs a colour id (-1 for the eraser)";
            return false;
        }
        c.SetCurrentColor(color);
        return true;
    }
    if (verb == "tap" || verb == "press") {
        Engine::Vector2 p;
        if (arguments != 2 || !position(1, p)) {
            error = verb + " needs a position in cells: X Y";
            return false;
        }
        if (verb == "tap") {
            c.DrawPixel(p);
        } else {
            // A press answers with a line of its own on standard output, so a reader must expect
            // true or false between the state lines.
            std::cout << (c.CheckTapHit(p) ? "true" : "false") << "\n";
        }
        return true;
    }
    if (verb == "drag") {
        // An odd count would make the last pair read one word past the end.
        if (arguments == 0 || arguments % 2 != 0) {
            error = "drag needs one or more positions in cells: X1 Y1 X2 Y2 ...";
            return false;
        }
        // All pairs are parsed before the controller is called, so one bad pair drops the whole
        // drag instead of painting half of it. Pair i sits at words 1 + 2i and 2 + 2i: in "drag 1
        // 2 3 4" the second pair is words 3 and 4.
        std::vector<Engine::Vector2> positions(arguments / 2);
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (!position(1 + 2 * i, positions[i])) {
                error = "drag: \"" + words[1 + 2 * i] + " " + words[2 + 2 * i] + "\" is not a position in cells";
                return false;
            }
        }
        c.DraggingPixels(positions);
        return true;
    }
    if (verb == "bombsize") {
        std::int32_t size = 0;
        if (arguments != 1 || !ParseInt(words[1], size) || size < PlayScreen::kMinBombSize ||
            size > PlayScreen::kMaxBombSize) {
            error = "bombsize needs a whole number from " + std::to_string(PlayScreen::kMinBombSize) + " to " +
                    std::to_string(PlayScreen::kMaxBombSize);
            return false;
        }
        c.SetBombBoosterSize(size);
        return true;
    }
    if (verb == "easy") {
        if (arguments != 1 || (words[1] != "on" && words[1] != "off")) {
            error = "easy needs on or off";
            return false;
        }
        // Only "on" and "off" get this far, so comparing with one of them is enough.
        c.ChangeEasyMode(words[1] == "on");
        return true;
    }
    if (verb == "bomb") return noArguments([&] { c.OnBombBoosterClick(); });
    if (verb == "hint") return noArguments([&] { c.OnHintClick(); });
    if (verb == "eraser") return noArguments([&] { c.OnCleanerBoosterClick(); });
    if (verb == "cleanall") return noArguments([&] { c.OnCleanerAllBoosterClick(); });
    if (verb == "finish") return noArguments([&] { c.OnFinishBoosterClick(); });
    if (verb == "state") return noArguments([&] { std::cout << StateLine(c) << "\n"; });
    error = "unknown command \"" + verb + "\"";
    return false;
}

// Returns 0 once the input has ended, even if some lines were skipped, and 1 when the pattern
// cannot be opened or is not counted in time.
int RunController(const std::vector<std::string>& args) {
    std::string dataDir, idText;
    std::int32_t countingFrames = kCountingFrames;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--id") {
            if (i + 1 >= args.size()) return Tool::UsageError(kName, "--id needs a pattern id");
            idText = args[++i];
        } else if (arg == "--count-frames") {
            // Zero is accepted: no frame is run then, and the commands run only if the pattern is
            // complete as soon as it is opened.
            if (i + 1 >= args.size() || !ParseInt(args[i + 1], countingFrames) || countingFrames < 0)
                return Tool::UsageError(kName, "--count-frames needs a number of frames, 0 or more");
            ++i;
        } else if (arg.starts_with("--")) {
            // Tested before the folder branch, so a mistyped option is reported and not taken for
            // the data folder.
            return Tool::UsageError(kName, "unknown option '" + arg + "'");
        } else if (dataDir.empty()) {
            dataDir = arg;
        } else {
            return Tool::UsageError(kName, "takes one data folder, got also '" + arg + "'");
        }
    }
    std::int32_t id = 0;
    if (dataDir.empty()) return Tool::UsageError(kName, "needs a data folder");
    if (idText.empty()) return Tool::UsageError(kName, "needs --id N");
    if (!ParseInt(idText, id) || id < 0)
        return Tool::UsageError(kName, "--id takes a pattern id, not '" + idText + "'");

    // Frames only to count; the clock stands still, so fly-to moves never advance and
    // the screen centre stays the pattern's centre for every command.
    Engine::Time::UseManualClock();
    Engine::MainThreadDispatcher::BindToCurrentThread();
    Engine::RuntimeLoop::Install();
    Engine::EngineLoop::Install();

    PlayScreen::Settings settings;
    // The folder name is made from the parsed number, not from the text that was given.
    settings.PatternFolder = (std::filesystem::path(dataDir) / "Patterns" / std::to_string(id)).string();
    settings.Screen = PlayScreen::Layout::FieldOnly;
    std::string error;
    auto screen = PlayScreen::Open(settings, &error);
    if (!screen) {
        std::cerr << "quiltora-tool " << kName << ": " << error << "\n";
        Engine::SceneGraph::Reset();
        return 1;
    }
    // The controller is reached through the screen, so this reference must not be used after
    // screen.reset(); the last state line is printed before that.
    PixelArtController& controller = *screen->Controller();
    // The condition is tested before each frame, so a limit of 3 allows at most three frames.
    // Waiting for the workers first lets each frame see finished results, which keeps the number
    // of frames needed independent of the machine's speed.
    for (int frame = 0; frame < countingFrames && !controller.TaskCompleted(); ++frame) {
        Engine::TaskPool::Shared().WaitIdle();
        Engine::Time::BeginFrame();
        Engine::PlayerLoop::RunFrame();
    }
    // Judged on the frames alone, before settling the workers, so the limit means the same on a busy machine.
    if (!controller.TaskCompleted()) {
        // Commands on an uncounted pattern would all be ignored and look like success.
        std::cerr << "quiltora-tool " << kName << ": the pattern was not counted within " << countingFrames
                  << " frames; no command was run\n";
        screen.reset();
        Engine::SceneGraph::Reset();
        return 1;
    }
    // Callbacks still queued after the last counting frame run here, ahead of the first command.
    Settle();

    std::string line;
    int number = 0;
    while (std::getline(std::cin, line)) {
        // Blank lines and comments are counted too, so the number in an error message matches the
        // line in the input.
        ++number;
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string word; words >> word;) parts.push_back(word);
        // A comment may be indented, since the words are already split, but it must have the line
        // to itself: "tap 1 1 # here" is refused for having too many arguments.
        if (parts.empty() || parts[0].starts_with("#")) continue;
        if (!Execute(controller, parts, error)) {
            std::cerr << "quiltora-tool " << kName << ": line " << number << ": " << error << "; skipped\n";
            continue;
        }
        Settle();
        // Flushed after each command so that a program at the other end of a pipe can read the
        // answer before it sends the next line.
        std::cout.flush();
    }
    // The end of the input is the end of the game: what is unsaved is written, as on quitting.
    controller.SaveProgress();
    // Gives the save a chance to finish before the state line reads the number of writes and
    // before the screen is released.
    Settle();
    std::cout << StateLine(controller) << "\n";
    screen.reset();
    Engine::SceneGraph::Reset();
    return 0;
}

// Constructed during static initialization, so the command is registered before main starts.
Tool::Registration registration(
    {kName, "play a pattern headless by commands on standard input",
     "usage: quiltora-tool controller DATA_DIR --id N [--count-frames F]\n"
     "\n"
     "Runs the coloring controller on DATA_DIR/Patterns/N, the field laid out at its\n"
     "first zoom (the screen centre is the pattern's centre), once the pattern has\n"
     "been counted (within F frames, default 10000; if not, it stops with an error).\n"
     "Reads commands from standard input, one a line; positions are\n"
     "in cells (x from the left, y from the bottom, 0.5 is a cell's centre):\n"
     "\n"
     "  select C                   select colour C (-1: the eraser)\n"
     "  tap X Y                    a quick tap\n"
     "  press X Y                  a held press: prints whether it starts painting\n"
     "  drag X1 Y1 X2 Y2 ...       one drag event over those positions\n"
     "  bombsize S                 the bomb's size, 1 to 9\n"
     "  bomb | hint | eraser | cleanall | finish\n"
     "  easy on|off\n"
     "  state                      print the state line\n"
     "\n"
     "The state line, printed for `state` and at the end of input, is one JSON object:\n"
     "{\"percents\":P,\"current\":C,\"selected\":S,\"booster\":B,\"mistakes\":[cell ids],\n"
     "\"done\":[colour ids],\"lastMistake\":[x,y],\"lastFly\":[x,y],\"progressWrites\":K,\n"
     "\"completed\":E}. Progress is saved as the game saves it, into the pattern's folder:\n"
     "every 20 changed cells, at completion and, for what is left, at the end of input.\n"
     "A malformed line is reported on standard error and skipped; lines starting with #\n"
     "are comments.\n",
     &RunController});

}  // namespace
