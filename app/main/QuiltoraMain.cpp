/*
 * Turns the command line into one of several runs on a shared engine shell: a pattern on the
 * field, a demo, the scripted drive or the normal game. Arguments pass through a chain of parsers,
 * each taking its own out of one list, and clashing choices are refused before the shell starts.
 * Once the shell is up, the first matching mode runs and its result becomes the exit code. The
 * game's context is filled only after the pattern and demo modes have had their chance to return.
 */
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <optional>
#include <string>

#include "app/AppArguments.h"
#include "app/AppContext.h"
#include "app/device/RecordingLinkOpener.h"
#include "platform/device/DesktopLinkOpener.h"
#include "app/device/SystemWallClock.h"
#include "app/drive/DriveRun.h"
#include "app/scene/AppScenes.h"
#include "app/scene/ScreenTable.h"
#include "core/demo/FieldDemo.h"
#include "core/play/PlayScreen.h"
#include "platform/engine/app/AppShell.h"
#include "platform/engine/app/EngineDemo.h"
#include "platform/engine/scenes/SceneManager.h"
#include "platform/engine/ui/FontLibrary.h"
#include "storage/DataFolder.h"

#ifndef QUILTORA_DEV_BUILD
// Used when the build does not define it; any nonzero value turns on IsDevBuild in the context.
#define QUILTORA_DEV_BUILD 0
#endif

// The game: the consent gate, then the game scene. --drive runs it scripted,
// --demo shows the engine's demo, --play-pattern and --field-demo open a
// pattern on the field alone.
// Exit codes: 0 done, 1 failure, 2 bad arguments, 3 no display for a window.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // The C library gives each worker thread a heap of its own and keeps their freed pages;
    // over hours of play with many short jobs that grows to gigabytes. A few shared heaps serve.
    mallopt(M_ARENA_MAX, 2);
#endif
    std::string error;
    auto options = Engine::AppShell::ParseArguments(argc, argv, error);
    if (!options) {
        // A request for help also comes back as a failed parse, told apart by its "usage:" prefix.
        // It goes to standard output with exit code 0; a real error goes to standard error with
        // the program's name in front and gives 2.
        bool help = error.rfind("usage:", 0) == 0;
        std::fprintf(help ? stdout : stderr, "%s%s", help ? "" : "quiltora: ", error.c_str());
        if (!help) std::fprintf(stderr, "\n%s", Engine::AppShell::Usage(argv[0]).c_str());
        if (help) std::fputs(Game::AppArguments::kUsage, stdout);
        if (help) std::fputs(PixelArtCore::Play::PlayScreen::kUsage, stdout);
        if (help) std::fputs(PixelArtCore::Demo::FieldDemo::kUsage, stdout);
        if (help) std::fputs(Engine::EngineDemo::kUsage, stdout);
        return help ? 0 : 2;
    }
    auto bad = [](const std::string& message) {
        std::fprintf(stderr, "quiltora: %s\n", message.c_str());
        return 2;
    };
    Game::AppArguments app;
    // Each parser from here on removes the arguments it knows from `extra`, so whatever is left
    // after the last one is unknown to all of them.
    if (!Game::AppArguments::Take(options->extra, app, error)) return bad(error);
    std::optional<PixelArtCore::Play::PlayScreen::Settings> play;
    if (!PixelArtCore::Play::PlayScreen::TakeArguments(options->extra, play, error)) return bad(error);
    std::optional<PixelArtCore::Demo::FieldDemo::Settings> fieldDemo;
    if (!PixelArtCore::Demo::FieldDemo::TakeArguments(options->extra, fieldDemo, error)) return bad(error);
    Engine::EngineDemo::Options demo;
    demo.title = "Quiltora";
    demo.subtitle = "a calm sampler of the engine";
    const std::size_t before = options->extra.size();
    if (!Engine::EngineDemo::TakeArguments(options->extra, demo, error)) return bad(error);
    // A shorter list means the engine demo's parser took something, which selects the demo even
    // without --demo.
    const bool demoPage = options->extra.size() != before;
    if ((play || fieldDemo) && (demoPage || app.Demo)) return bad("--demo and --demo-page go with the engine demo, not with a pattern");
    if (app.Drive && (play || fieldDemo || app.Demo || demoPage)) return bad("--drive runs the game, not a demo or a pattern");
    if (!options->extra.empty()) {
        std::fprintf(stderr, "quiltora: unknown argument '%s'\n%s", options->extra.front().c_str(),
                     Engine::AppShell::Usage(argv[0]).c_str());
        return 2;
    }
    // Set before the shell starts and any scene is built, so that storage opened later uses this
    // folder.
    if (app.DataDir) MetaEngine::StorageData::DataFolder::Set(*app.DataDir);
    // Has to be set before the shell is built from the options. The drive session does its own
    // pacing: it sleeps between frames only in real-time mode and otherwise runs them back to
    // back.
    if (app.Drive) options->uncapped = true;

    Engine::AppShell shell(*options);
    if (!shell.Start(error)) {
        std::fprintf(stderr, "quiltora: %s\n", error.c_str());
        return shell.NoDisplay() ? 3 : 1;
    }
    // A missing font is reported but does not stop the run.
    if (!Engine::UI::FontLibrary::CheckInstalled(&error)) {
        std::fprintf(stderr, "quiltora: %s; run scripts/setup.sh to install it\n", error.c_str());
    }
    if (play) return PixelArtCore::Play::PlayScreen::Run(shell, *play);
    if (fieldDemo) return PixelArtCore::Demo::FieldDemo::Run(shell, *fieldDemo);
    if (app.Demo || demoPage) {
        Engine::SceneManager::AddToBuild(0, "Demo",
                                         [demo](Engine::Scene& scene) { Engine::EngineDemo::Build(scene, demo); });
        Engine::SceneManager::LoadSceneImmediate(0);
        return shell.Run();
    }

    Game::ScreenTable::RegisterContent();
    Game::AppContext context;
    context.IsDevBuild = QUILTORA_DEV_BUILD != 0;
    // A player's links go to the desktop's handler; the drive mode records them instead.
    if (app.Drive) {
        context.LinkOpener = std::make_shared<Game::Device::RecordingLinkOpener>();
    } else {
        context.LinkOpener = std::make_shared<Platform::DesktopLinkOpener>();
    }
    // Leaves before a wall clock is chosen, because the drive session makes its own from the same
    // optional time.
    if (app.Drive) return Game::Drive::RunDriveMode(shell, context, app.LocalNow);

    // A given local time works outside the drive mode too: the normal game then runs on a scripted
    // wall clock that starts there.
    if (app.LocalNow) {
        context.WallClock = std::make_shared<Game::Device::ScriptedWallClock>(*app.LocalNow);
    } else {
        context.WallClock = std::make_shared<Game::Device::SystemWallClock>();
    }
    Game::AppScenes::Register(context);
    Engine::SceneManager::LoadSceneImmediate(Game::AppScenes::kStartScene);
    return shell.Run();
}
