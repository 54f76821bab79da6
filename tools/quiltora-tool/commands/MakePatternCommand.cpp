/*
 * Makes a pattern folder from a picture in stages: options are collected as text, parsed into
 * settings, the picture is loaded and checked, and only then is the pattern made and written. A
 * failing stage returns at once, so a bad argument or picture is caught before Make is called.
 * Saving goes on in the background with callbacks on this thread, so the command keeps waiting and
 * draining until the pattern is reported as made or no work is left.
 */
#include <iostream>
#include <string>
#include <vector>

#include "core/patterns/FileUtil.h"
#include "core/patterns/PatternFolder.h"
#include "import/PatternMaker.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/image/Image.h"
#include "platform/tasks/MainThreadDispatcher.h"
#include "platform/tasks/TaskPool.h"
#include "tools/quiltora-tool/ToolArguments.h"
#include "tools/quiltora-tool/ToolCommand.h"
#include "tools/quiltora-tool/ToolText.h"

namespace {

using ImageQuantization::PatternMaker;
using Tool::ParseFloat;
using Tool::ParseInt;
using Tool::Shown;
constexpr const char* kName = "make-pattern";

int RunMakePattern(const std::vector<std::string>& args) {
    // The options stay text at first so that an empty string can mean "not given". Contrast starts
    // as "0" and goes through the same parsing whether it was given or not.
    std::string imagePath, idText, sizeText, colorsText, contrastText = "0", dataDir;
    bool replace = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option with a value only chooses where that value goes; the shared code at the end of
        // the loop body fetches it. The branches that leave target null continue or return before
        // reaching that code.
        std::string* target = nullptr;
        if (arg == "--id")
            target = &idText;
        else if (arg == "--size")
            target = &sizeText;
        else if (arg == "--colors")
            target = &colorsText;
        else if (arg == "--contrast")
            target = &contrastText;
        else if (arg == "--data-dir")
            target = &dataDir;
        else if (arg == "--replace") {
            replace = true;
            continue;
        } else if (arg.starts_with("--")) {
            return Tool::UsageError(kName, "unknown option '" + Shown(arg) + "'");
        } else if (imagePath.empty()) {
            imagePath = arg;
            continue;
        } else {
            return Tool::UsageError(kName, "takes one picture, got also '" + Shown(arg) + "'");
        }
        // The next argument is taken as the value whatever it looks like, so a negative contrast
        // works, and "--size --id" fails later because "--id" is not a number. A repeated option
        // keeps its last value.
        if (i + 1 >= args.size()) return Tool::UsageError(kName, Shown(arg) + " needs a value");
        *target = args[++i];
    }
    if (imagePath.empty()) return Tool::UsageError(kName, "which picture? Give IMAGE");
    for (auto [text, option] : {std::pair{&idText, "--id"}, std::pair{&sizeText, "--size"},
                                std::pair{&colorsText, "--colors"}, std::pair{&dataDir, "--data-dir"}}) {
        // A value given as an empty string counts as missing too. The options are tested in a
        // fixed order, and the first one missing is the one reported.
        if (text->empty()) return Tool::UsageError(kName, std::string(option) + " is required");
    }

    ImageQuantization::PatternSettings settings;
    if (!ParseInt(idText, settings.PatternId)) {
        return Tool::UsageError(kName, "--id must be a whole number, not '" + Shown(idText) + "'");
    }
    if (!ParseInt(sizeText, settings.Size)) {
        return Tool::UsageError(kName, "--size must be a whole number, not '" + Shown(sizeText) + "'");
    }
    if (!ParseInt(colorsText, settings.Colors)) {
        return Tool::UsageError(kName, "--colors must be a whole number, not '" + Shown(colorsText) + "'");
    }
    // Here the values only have to be numbers; whether they are acceptable is asked of Check once
    // the picture is loaded.
    if (!ParseFloat(contrastText, settings.Contrast)) {
        return Tool::UsageError(kName, "--contrast must be a number, not '" + Shown(contrastText) + "'");
    }

    std::string error;
    // A large photo is decoded only as finely as the grid needs.
    const auto picture = PatternMaker::LoadPicture(imagePath, settings.Size, &error);
    if (!picture) {
        std::cerr << "quiltora-tool " << kName << ": cannot read " << Shown(imagePath) << ": " << Shown(error, 1000)
                  << "\n";
        return 1;
    }
    // An empty reason means the settings fit. The picture is needed for this because the grid's
    // height follows its shape: 200 by 100 pixels at size 50 means about 50 by 25, or 1250 cells,
    // to hold against the limit.
    if (std::string reason = PatternMaker::Check(*picture, settings); !reason.empty()) {
        std::cerr << "quiltora-tool " << kName << ": " << reason << "\n";
        return 1;
    }

    // Must come before IsStarted and Make, which are given a pattern id or settings but no data
    // folder.
    PixelArtCore::FileUtil::SetPersistentDataPath(dataDir);
    // A pattern that exists but has not been started is made again without --replace, as it has no
    // progress to lose.
    if (!replace && PixelArtCore::PatternFolder::IsStarted(settings.PatternId)) {
        std::cerr << "quiltora-tool " << kName << ": pattern " << settings.PatternId << " is already started in "
                  << Shown(dataDir) << "; add --replace to make it again and lose its progress\n";
        return 1;
    }

    Engine::MainThreadDispatcher::BindToCurrentThread();
    bool saved = false;
    std::string size;
    // The callback writes to locals of this function, which therefore must not return while the
    // callback can still run. The size is copied into a string because `made` is only relied on
    // during the call.
    PatternMaker::Make(*picture, settings, [&](const ImageQuantization::MadePattern& made) {
        saved = true;
        size = std::to_string(made.Meta->Width) + "x" + std::to_string(made.Meta->Height);
    });
    // Each write calls back through the dispatcher and starts the next one;
    // when nothing is left to run and no call came, a write failed (and logged why).
    while (!saved) {
        // The order matters: once the workers are idle, their callbacks are queued, so an empty
        // drain means nothing is left. Draining first could find an empty queue while a write was
        // still running and give up too early.
        Engine::TaskPool::Shared().WaitIdle();
        if (Engine::MainThreadDispatcher::Drain() == 0) break;
    }
    if (!saved) {
        std::cerr << "quiltora-tool " << kName << ": the pattern could not be written to "
                  << Shown(PatternMaker::Folder(settings.PatternId)) << "\n";
        return 1;
    }
    // The grid size is the only thing printed on standard output, so a script can capture it
    // directly; errors go to standard error.
    std::cout << size << "\n";
    return 0;
}

std::string Usage() {
    // The limits come from PatternMaker's constants, so the help text follows when they change.
    // The contrast limits are cast to int by the caller because std::to_string writes a float with
    // six decimals, 1 as "1.000000"; a fractional limit would lose its fraction here.
    auto range = [](auto low, auto high) { return std::to_string(low) + " to " + std::to_string(high); };
    return "usage: quiltora-tool make-pattern IMAGE --id N --size W --colors C [--contrast X] --data-dir DIR "
           "[--replace]\n\n"
           "Scales the picture (PNG or JPEG) to a grid W cells wide, its height following the\n"
           "picture's shape, reduces it to at most C colours and writes DIR/Patterns/N/ with\n"
           "PreviewQ.png, Meta.json, Data.json and Progress.json. Prints the grid as WxH.\n\n"
           "  --size W       " +
           range(PatternMaker::kMinSize, PatternMaker::kMaxSize) + "; the grid may hold at most " +
           std::to_string(PatternMaker::kMaxCells) +
           " cells\n"
           "  --colors C     " +
           range(PatternMaker::kMinColors, PatternMaker::kMaxColors) +
           "\n"
           "  --contrast X   " +
           range(static_cast<int>(PatternMaker::kMinContrast), static_cast<int>(PatternMaker::kMaxContrast)) +
           " (default 0); changes only PreviewQ.png\n"
           "  --replace      make a pattern that is already started again, losing its progress;\n"
           "                 the folder is replaced as a whole, so an interruption leaves the\n"
           "                 old pattern or the new one\n\n"
           "Nothing is written when the picture cannot be read or a value is out of range.\n";
}

// Usage() runs during static initialization, so the constants it reads must have their values at
// compile time.
Tool::Registration registration({kName, "make a pattern from a picture, as the pattern settings' play button does",
                                 Usage(), &RunMakePattern});

}  // namespace
